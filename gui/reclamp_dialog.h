#pragma once
// Reclamp dialog (108 milling, 195 turning: "Werkstück umspannen"): the machined part moved to a
// new position and turned over for a second setup.

#include <QDialog>
#include <memory>

namespace Ui {
class ReclampDialog;
}

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

class ReclampDialog : public QDialog {
    Q_OBJECT
  public:
    ReclampDialog(Session& s, QWidget* parent = nullptr);
    ~ReclampDialog() override;

    void Apply();

  private:
    Session& s_;
    std::unique_ptr<Ui::ReclampDialog> ui_;
};

} // namespace kavrion::gui
