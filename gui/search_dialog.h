#pragma once
// Search dialog (110 milling, 197 turning: "Suchen"): a criterion with its fields, the direction,
// and the jumps to either end of the program.

#include <QDialog>
#include <QRadioButton>
#include <memory>
#include <vector>

#include "nc/analysis_state.h"

namespace Ui {
class SearchDialog;
}

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

class SearchDialog : public QDialog {
    Q_OBJECT
  public:
    SearchDialog(Session& s, QWidget* parent = nullptr);
    ~SearchDialog() override;

    // The dialog's fields as search settings (numbers shown back as read).
    SearchSettings Read();
    // Enables the chosen criterion's fields; "Suchen", "Anfang" and "Ende" only while stopped.
    void RefreshControlStates();

  private:
    void Fill(const SearchSettings& q);
    std::vector<QRadioButton*> CriterionButtons() const;
    std::vector<QWidget*> CriterionFields(int criterion) const;

    Session& s_;
    std::unique_ptr<Ui::SearchDialog> ui_;
};

} // namespace kavrion::gui
