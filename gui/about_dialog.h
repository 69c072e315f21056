#pragma once
// Dialog 179 "Info": product, version, a notice and whom to contact. A new one each time it is chosen.

#include <QDialog>

namespace kavrion::gui {

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent);
};

} // namespace kavrion::gui
