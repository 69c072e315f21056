#pragma once
// Where the three panes of the frame go and how the dividers move; plain numbers, no widgets.
// DividerV is the width of the right-hand column (position pane above listing pane), DividerH the
// height of the position pane; both in pixels, never below 10. The vertical divider is the gap at
// x = w - DividerV, the horizontal one the gap at y = DividerH (in the pane area's coordinates).

namespace kavrion {

struct PaneRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PaneRect&) const = default;
};

struct PaneRects {
    PaneRect view, position, listing;
};

inline constexpr int kDividerVDefault = 250;
inline constexpr int kDividerHDefault = 310;
inline constexpr int kDividerMin = 10;

enum class DragKind { None, Vertical, Horizontal };

struct PaneLayout {
    int dividerV = kDividerVDefault;
    int dividerH = kDividerHDefault;
    DragKind drag = DragKind::None;

    PaneRects Rects(int w, int h) const;
    // Left button down at (x, y) in an area of width w: the nearer divider starts dragging.
    void BeginDrag(int x, int y, int w);
    // Mouse move while dragging; true when a divider moved (the panes need a new layout).
    bool DragTo(int x, int y, int w);
    // Left button up; true when a drag ended.
    bool EndDrag();
};

} // namespace kavrion
