#pragma once
// Information dialog (115 milling, 201 turning: "Informationen"): ranges and counts of the
// program for the chosen tools; with a design model the comparison's figures and gouging lines.

#include <QDialog>
#include <QGroupBox>
#include <QListWidget>
#include <memory>
#include <vector>

#include "nc/information.h"

namespace Ui {
class InformationDialog;
}

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

class InformationDialog : public QDialog {
    Q_OBJECT
  public:
    InformationDialog(Session& s, QWidget* parent = nullptr);
    ~InformationDialog() override;

    // Recomputes with the selected tools and shows the results (also rebuilds the tool list).
    void Refresh();

  private:
    void Recompute();
    void Show();
    void ShowDesign();

    Session& s_;
    std::unique_ptr<Ui::InformationDialog> ui_;
    std::vector<ToolListEntry> tools_;
    // The comparison with the design model, shown while one is loaded.
    QGroupBox* design_ = nullptr;
    QListWidget* designFigures_ = nullptr;
};

} // namespace kavrion::gui
