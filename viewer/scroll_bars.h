// The viewer's own scroll bars along the right and bottom edges of its window: geometry, hit
// testing and drawing. Range 0..2000, page 10, as the camera's scroll offsets expect.
#pragma once

#include "viewer/camera.h"

#include <X11/Xlib.h>

constexpr int kScrollBarSize = 16; // pixels

enum class ScrollAxis { Horizontal, Vertical };

struct ScrollHit {
    bool hit = false;
    ScrollAxis axis = ScrollAxis::Horizontal;
    ScrollRequest request = ScrollRequest::Other;
    bool onThumb = false;
    int grabOffset = 0; // pointer position within the thumb
};

// Largest position the thumb can take (range minus page plus one).
constexpr int kScrollTop = kScrollMax - kScrollPage + 1;

// Thumb start and length along a bar of `length` pixels for position `pos`.
void ThumbExtent(int length, int pos, int& start, int& size);
// What a press at (x, y) of a window of w x h hits, with the bars at the given positions.
ScrollHit HitScrollBars(int w, int h, int x, int y, int posH, int posV);
// Position for a thumb dragged to pointer coordinate `pointer` along its bar.
int ThumbTrackPosition(int w, int h, ScrollAxis axis, int pointer, int grabOffset);

void DrawScrollBars(Display* d, Window win, GC gc, int w, int h, int posH, int posV);
