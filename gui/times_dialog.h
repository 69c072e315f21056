#pragma once
// Machining-times dialog (116 milling, 202 turning: "Bearbeitungszeiten"): rapid, cutting, empty
// and tool-change times before and after optimisation for the chosen tools.

#include <QDialog>
#include <memory>
#include <vector>

#include "nc/information.h"

namespace Ui {
class TimesDialog;
}

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

class TimesDialog : public QDialog {
    Q_OBJECT
  public:
    TimesDialog(Session& s, QWidget* parent = nullptr);
    ~TimesDialog() override;

    void Refresh();

  private:
    void Recompute();
    void Show();

    Session& s_;
    std::unique_ptr<Ui::TimesDialog> ui_;
    std::vector<ToolListEntry> tools_;
};

} // namespace kavrion::gui
