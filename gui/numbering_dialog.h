#pragma once
// Dialog 189 "Numerieren": start number, step and digits for renumbering the editor's lines.

#include <QDialog>

#include "app/editor_text.h"

class QLineEdit;

namespace kavrion::gui {

class NumberingDialog : public QDialog {
    Q_OBJECT
  public:
    NumberingDialog(const Numbering& values, QWidget* parent);
    // The fields as unsigned whole numbers (what does not read as one counts as 0; digits at most 10).
    Numbering Values() const;

  signals:
    void Number(const kavrion::Numbering& values);

  private:
    QLineEdit* start_;
    QLineEdit* step_;
    QLineEdit* digits_;
};

} // namespace kavrion::gui
