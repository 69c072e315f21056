/*
 * Computes the three pane rectangles from the two divider sizes and moves the dividers under mouse
 * drags. BeginDrag picks a divider, DragTo moves it, and EndDrag clears the drag state.
 */
#include "gui/pane_layout.h"

#include <algorithm>
#include <cstdlib>

namespace kavrion {

namespace {
PaneRect Clipped(int x, int y, int w, int h) {
    return {x, y, std::max(0, w), std::max(0, h)};
}
} // namespace

PaneRects PaneLayout::Rects(int w, int h) const {
    // Example: w 800, h 600, dividerV 250 and dividerH 310 give a view 549 wide, a position pane
    // at x 551 and 309 high, and a listing from y 311 and 289 high. This leaves one-pixel gaps at
    // x 550 and y 310.
    const int column = w - dividerV + 1;
    return {Clipped(0, 0, w - dividerV - 1, h), Clipped(column, 0, dividerV - 1, dividerH - 1),
            Clipped(column, dividerH + 1, dividerV - 1, h - dividerH - 1)};
}

void PaneLayout::BeginDrag(int x, int y, int w) {
    const int toVertical = std::abs(x - (w - dividerV));
    const int toHorizontal = std::abs(y - dividerH);
    // Equal distances pick the horizontal divider.
    drag = toVertical < toHorizontal ? DragKind::Vertical : DragKind::Horizontal;
}

bool PaneLayout::DragTo(int x, int y, int w) {
    if (drag == DragKind::Vertical) {
        // Returns false when the divider would land where it already is, so no relayout follows.
        if (w - x == dividerV) return false;
        dividerV = std::max(kDividerMin, w - x);
        return true;
    }
    if (drag == DragKind::Horizontal) {
        if (y == dividerH) return false;
        dividerH = std::max(kDividerMin, y);
        return true;
    }
    return false;
}

bool PaneLayout::EndDrag() {
    const bool was = drag != DragKind::None;
    drag = DragKind::None;
    return was;
}

} // namespace kavrion
