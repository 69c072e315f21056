#pragma once
// Program dialog (113 milling, 200 turning: "Programm"): the program file, its dialect, units,
// arc-centre mode, zero reference and the zero offsets G54..G59.

#include <QDialog>
#include <QLineEdit>
#include <array>
#include <memory>

#include "nc/program.h"

namespace Ui {
class ProgramDialog;
}

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

class ProgramDialog : public QDialog {
    Q_OBJECT
  public:
    ProgramDialog(Session& s, QWidget* parent = nullptr);
    ~ProgramDialog() override;

    void Fill();
    // Reads the controls into a program record (numbers shown back as read).
    ProgramRecord Read();
    bool Apply();

  private:
    void Browse();
    void UpdateControlStates();
    void ShowStock(); // which stock the program starts from
    std::array<QLineEdit*, 18> OffsetFields() const;

    Session& s_;
    std::unique_ptr<Ui::ProgramDialog> ui_;
    int fileType_ = FileDin;
};

} // namespace kavrion::gui
