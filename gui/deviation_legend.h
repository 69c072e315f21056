#pragma once
// The legend of the deviation view (status bar): gouges red, within the tolerance green, remaining
// stock from light blue at the tolerance to dark blue at the thickest stock.

#include <QWidget>

class QLabel;

namespace kavrion::gui {

class DeviationLegend : public QWidget {
    Q_OBJECT
  public:
    explicit DeviationLegend(QWidget* parent);
    // The tolerance and the thickness at which the blue is darkest, mm.
    void SetScale(double tolerance, double stockScale);

  private:
    QLabel* within_ = nullptr;
    QLabel* stock_ = nullptr;
};

} // namespace kavrion::gui
