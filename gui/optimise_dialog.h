#pragma once
// Optimisation dialog (114 "Optimierung", milling only): target rate, overshoot and feed limits,
// the tools that take part, the chart of feed and removal rates, and writing the optimised program.

#include <QDialog>
#include <QWidget>
#include <memory>
#include <vector>

#include "nc/information.h"

namespace Ui {
class OptimiseDialog;
}

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

// Paints the chart the core lays out (nc/optimise_chart.h).
class OptimiseChart : public QWidget {
    Q_OBJECT
  public:
    OptimiseChart(const Session& s, QWidget* parent);
    void SetScroll(int pos);
    int Scroll() const { return scroll_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    const Session& s_;
    int scroll_ = 0;
};

class OptimiseDialog : public QDialog {
    Q_OBJECT
  public:
    OptimiseDialog(Session& s, QWidget* parent = nullptr);
    ~OptimiseDialog() override;

    // Tool list and chart from the core (after a program or tool change).
    void Refresh();
    // Reads the dialog into the settings and optimises ("Übernehmen").
    bool Apply(); // false when the values are refused
    OptimiseChart* Chart() const { return chart_; }

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    void Fill();
    void ReadOptions();
    void Redraw();
    void UpdateScrollBar();

    Session& s_;
    std::unique_ptr<Ui::OptimiseDialog> ui_;
    OptimiseChart* chart_ = nullptr;
    std::vector<ToolListEntry> tools_;
};

} // namespace kavrion::gui
