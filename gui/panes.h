#pragma once
// The frame's pane area: the 3D view on the left, the position display above the listing on the
// right, and the gaps between them as draggable dividers (PaneLayout).

#include <functional>

#include <QWidget>

#include "gui/pane_layout.h"

namespace kavrion {

// A native child window: the library's viewer thread makes its own X window inside it.
class ViewPane : public QWidget {
    Q_OBJECT
  public:
    explicit ViewPane(QWidget* parent);
    std::function<void()> onResize;

  protected:
    void resizeEvent(QResizeEvent*) override;
};

class PaneArea : public QWidget {
    Q_OBJECT
  public:
    PaneArea(QWidget* view, QWidget* position, QWidget* listing, QWidget* parent);
    PaneLayout& Layout() { return layout_; }
    void Relayout();
    std::function<void()> onLayout; // after every layout
    std::function<void()> onPress;  // left button in a gap (closes the splash)

  protected:
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    QWidget* view_;
    QWidget* position_;
    QWidget* listing_;
    PaneLayout layout_;
};

} // namespace kavrion
