// The viewer's own scroll bars: what a press hits and where a dragged thumb puts the position.
#include <gtest/gtest.h> // before the X11 headers, whose macros clash with its names

#include "viewer/scroll_bars.h"

namespace {

constexpr int W = 500, H = 400, S = kScrollBarSize;

} // namespace

TEST(ScrollBars, PressesHitArrowsTroughAndThumb) {
    int start, size;
    ThumbExtent(H - S, 1000, start, size); // vertical bar, centred thumb
    struct Case {
        int x, y;
        ScrollAxis axis;
        ScrollRequest request;
    } cases[] = {
        {W - S / 2, 3, ScrollAxis::Vertical, ScrollRequest::LineUp},
        {W - S / 2, H - S - 3, ScrollAxis::Vertical, ScrollRequest::LineDown},
        {W - S / 2, S + 5, ScrollAxis::Vertical, ScrollRequest::PageUp},
        {W - S / 2, H - 2 * S - 5, ScrollAxis::Vertical, ScrollRequest::PageDown},
        {W - S / 2, start + size / 2, ScrollAxis::Vertical, ScrollRequest::ThumbTrack},
        {3, H - S / 2, ScrollAxis::Horizontal, ScrollRequest::LineUp},
        {W - S - 3, H - S / 2, ScrollAxis::Horizontal, ScrollRequest::LineDown},
    };
    for (const Case& c : cases) {
        const ScrollHit hit = HitScrollBars(W, H, c.x, c.y, 1000, 1000);
        ASSERT_TRUE(hit.hit) << c.x << "," << c.y;
        EXPECT_EQ(hit.axis, c.axis) << c.x << "," << c.y;
        EXPECT_EQ(hit.request, c.request) << c.x << "," << c.y;
    }
    EXPECT_FALSE(HitScrollBars(W, H, 100, 100, 1000, 1000).hit) << "the drawing area";
    EXPECT_FALSE(HitScrollBars(W, H, W - 2, H - 2, 1000, 1000).hit) << "the corner square";
}

TEST(ScrollBars, DraggedThumbFollowsThePointerOverTheWholeRange) {
    int start, size;
    ThumbExtent(W - S, 0, start, size);
    EXPECT_EQ(start, S);
    EXPECT_EQ(ThumbTrackPosition(W, H, ScrollAxis::Horizontal, S, 0), 0);
    EXPECT_EQ(ThumbTrackPosition(W, H, ScrollAxis::Horizontal, W, 0), kScrollTop) << "clamped at the end";
    for (int pos : {0, 500, 1000, 1991}) {
        ThumbExtent(W - S, pos, start, size);
        EXPECT_NEAR(ThumbTrackPosition(W, H, ScrollAxis::Horizontal, start, 0), pos, 5) << pos;
    }
    ThumbExtent(W - S, 5000, start, size); // offsets are not clamped; the thumb is
    EXPECT_EQ(start + size, W - 2 * S);
}
