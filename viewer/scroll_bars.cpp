/*
 * Geometry, hit testing and drawing of two scroll bars along the right and bottom edges of a
 * window. Each bar is an S-pixel strip with an arrow square at each end and a thumb in the trough
 * between them. ThumbExtent is the single mapping from a position in 0..kScrollTop to thumb
 * pixels, and HitBar, ThumbTrackPosition and DrawScrollBars all go through it, so a press lands on
 * the thumb where it was drawn and a drag inverts the same mapping. Each bar's length is the
 * window side less S, which leaves the bottom-right corner square out of both bars.
 */
#include "viewer/scroll_bars.h"

#include <algorithm>

namespace {

constexpr int S = kScrollBarSize;
// Smallest thumb in pixels, so a thumb for a small page over a long range can still be grabbed; a
// trough shorter than this still caps it.
constexpr int kMinThumb = 10;

// Positions outside the range are pinned, so the thumb never leaves the trough.
int Clamp(int pos) {
    return std::clamp(pos, 0, kScrollTop);
}

// The window side less the corner square; 0 for a window no wider than a bar.
int BarLength(int w, int h, ScrollAxis axis) {
    return std::max(0, (axis == ScrollAxis::Horizontal ? w : h) - S);
}

// Hit along one bar: `along` is the pointer coordinate along the bar.
ScrollHit HitBar(ScrollAxis axis, int length, int along, int pos) {
    ScrollHit r;
    r.hit = true;
    r.axis = axis;
    // The arrow squares at the first and last S pixels are tested before the thumb, so they win
    // even where a thin trough leaves the thumb overlapping them.
    if (along < S) {
        r.request = ScrollRequest::LineUp;
    } else if (along >= length - S) {
        r.request = ScrollRequest::LineDown;
    } else {
        int start, size;
        ThumbExtent(length, pos, start, size);
        if (along < start) {
            r.request = ScrollRequest::PageUp;
        } else if (along >= start + size) {
            r.request = ScrollRequest::PageDown;
        } else {
            r.request = ScrollRequest::ThumbTrack;
            r.onThumb = true;
            // Kept so that a drag moves the thumb by the pointer's motion instead of jumping its
            // start to the pointer.
            r.grabOffset = along - start;
        }
    }
    return r;
}

void Arrow(Display* d, Window win, GC gc, int x, int y, int dir) {
    // dir: 0 left, 1 right, 2 up, 3 down
    const int c = S / 2, a = S / 4;
    XPoint p[3];
    switch (dir) {
    case 0:
        p[0] = {short(x + a), short(y + c)}, p[1] = {short(x + S - a), short(y + a)},
        p[2] = {short(x + S - a), short(y + S - a)};
        break;
    case 1:
        p[0] = {short(x + S - a), short(y + c)}, p[1] = {short(x + a), short(y + a)},
        p[2] = {short(x + a), short(y + S - a)};
        break;
    case 2:
        p[0] = {short(x + c), short(y + a)}, p[1] = {short(x + a), short(y + S - a)},
        p[2] = {short(x + S - a), short(y + S - a)};
        break;
    default:
        p[0] = {short(x + c), short(y + S - a)}, p[1] = {short(x + a), short(y + a)},
        p[2] = {short(x + S - a), short(y + a)};
        break;
    }
    XFillPolygon(d, win, gc, p, 3, Convex, CoordModeOrigin);
}

} // namespace

// The trough is the bar between its two arrow squares; the thumb's size is the page's share of the
// range, at least kMinThumb and at most the trough. With a range of 0..2000, a page of 10 and a
// 516-pixel bar: trough 484, share 484 * 10 / 2001 = 2, so size 10, and position kScrollTop puts
// the start at 16 + 474 = 490.
void ThumbExtent(int length, int pos, int& start, int& size) {
    const int trough = std::max(0, length - 2 * S);
    size = std::min(trough, std::max(kMinThumb, trough * kScrollPage / (kScrollMax + 1)));
    // The product is taken in 64 bits, since trough pixels times the position can exceed an int on
    // a large window.
    start = S + int((long long)(trough - size) * Clamp(pos) / kScrollTop);
}

// The right strip above the corner belongs to the vertical bar, the bottom strip left of the
// corner to the horizontal one; the corner square and anything outside the window hit nothing.
ScrollHit HitScrollBars(int w, int h, int x, int y, int posH, int posV) {
    if (x >= w - S && y < h - S && x < w)
        return HitBar(ScrollAxis::Vertical, BarLength(w, h, ScrollAxis::Vertical), y, posV);
    if (y >= h - S && x < w - S && y < h)
        return HitBar(ScrollAxis::Horizontal, BarLength(w, h, ScrollAxis::Horizontal), x, posH);
    return {};
}

int ThumbTrackPosition(int w, int h, ScrollAxis axis, int pointer, int grabOffset) {
    const int length = BarLength(w, h, axis);
    int start, size;
    // The thumb's size does not depend on the position, so position 0 is enough to learn it.
    ThumbExtent(length, 0, start, size);
    // At least 1, so a thumb that fills the whole trough divides by 1 instead of 0.
    const int travel = std::max(1, length - 2 * S - size);
    // Inverts ThumbExtent's start formula: the thumb's start in pixels past the first arrow,
    // scaled from the travel to 0..kScrollTop, then clamped for a pointer beyond either end.
    return Clamp(int((long long)(pointer - grabOffset - S) * kScrollTop / travel));
}

void DrawScrollBars(Display* d, Window win, GC gc, int w, int h, int posH, int posV) {
    // A window no larger than a bar has no room for either bar.
    if (w <= S || h <= S) return;
    const unsigned long trough = 0xE0E0E0, face = 0xC0C0C0, dark = 0x404040;
    XSetForeground(d, gc, trough);
    XFillRectangle(d, win, gc, w - S, 0, S, h);
    XFillRectangle(d, win, gc, 0, h - S, w, S);
    const int lv = BarLength(w, h, ScrollAxis::Vertical), lh = BarLength(w, h, ScrollAxis::Horizontal);
    int start, size;
    XSetForeground(d, gc, face);
    ThumbExtent(lv, posV, start, size);
    XFillRectangle(d, win, gc, w - S + 1, start, S - 2, size);
    ThumbExtent(lh, posH, start, size);
    XFillRectangle(d, win, gc, start, h - S + 1, size, S - 2);
    // The four arrow squares are painted over the trough in the face colour, then the arrows in
    // the dark colour on top.
    XFillRectangle(d, win, gc, w - S, 0, S, S);
    XFillRectangle(d, win, gc, w - S, lv - S, S, S);
    XFillRectangle(d, win, gc, 0, h - S, S, S);
    XFillRectangle(d, win, gc, lh - S, h - S, S, S);
    XSetForeground(d, gc, dark);
    Arrow(d, win, gc, w - S, 0, 2);
    Arrow(d, win, gc, w - S, lv - S, 3);
    Arrow(d, win, gc, 0, h - S, 0);
    Arrow(d, win, gc, lh - S, h - S, 1);
}
