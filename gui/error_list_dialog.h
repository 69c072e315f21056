#pragma once
// Error-list dialog (109 milling, 196 turning: "Fehlerliste"): where each error condition begins;
// choosing an entry jumps to its block.

#include <QCheckBox>
#include <QDialog>
#include <array>
#include <memory>

#include "nc/analysis_state.h"

namespace Ui {
class ErrorListDialog;
}

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

class ErrorListDialog : public QDialog {
    Q_OBJECT
  public:
    ErrorListDialog(Session& s, QWidget* parent = nullptr);
    ~ErrorListDialog() override;

    // The entries of the core's error list.
    void Refresh();
    // Which filter checkboxes can be used (machine checks) and whether entries can be chosen.
    void RefreshControlStates();

  private:
    std::array<QCheckBox*, kConditionCount> FilterChecks() const;
    void Rebuild();

    Session& s_;
    std::unique_ptr<Ui::ErrorListDialog> ui_;
};

} // namespace kavrion::gui
