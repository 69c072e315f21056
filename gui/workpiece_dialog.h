#pragma once
// Workpiece dialog (112 milling, 199 turning: "Werkstück"): block, automatic block or STL model,
// its size, position and rotation, the allowances of the automatic block, resolution and scale.

#include <QDialog>
#include <memory>

namespace Ui {
class WorkpieceDialog;
}

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

class WorkpieceDialog : public QDialog {
    Q_OBJECT
  public:
    WorkpieceDialog(Session& s, QWidget* parent = nullptr);
    ~WorkpieceDialog() override;

    void Fill();
    // False (message 264, nothing applied) when the resolution is below 0.02 mm.
    bool Apply();

  protected:
    void done(int result) override;

  private:
    void Browse();
    void UpdateControlStates();

    Session& s_;
    std::unique_ptr<Ui::WorkpieceDialog> ui_;
};

} // namespace kavrion::gui
