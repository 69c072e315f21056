#pragma once
// Machine dialog (180 "Maschine"): machine type, axis layout, travel limits, feeds and spindle.

#include <QDialog>
#include <memory>

namespace Ui {
class MachineDialog;
}

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

class MachineDialog : public QDialog {
    Q_OBJECT
  public:
    MachineDialog(Session& s, QWidget* parent = nullptr);
    ~MachineDialog() override;

    void Fill();
    void Apply();

  private:
    void UpdateControlStates();

    Session& s_;
    std::unique_ptr<Ui::MachineDialog> ui_;
};

} // namespace kavrion::gui
