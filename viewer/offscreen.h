// The viewer's scene drawn without a window: an EGL context on Mesa (the surfaceless platform, or
// the default display) with a pbuffer, software-rendered where there is no GPU. The same display
// lists and paint as the viewer window, read back as RGB.
#pragma once

#include <cstdint>

struct SimInstance;

// Camera of an off-screen picture: the standard views 0..5 of FraxionSetAspect, the viewer's
// initial view, or an isometric view from front, right and above.
constexpr int kOffscreenInitialView = -1;
constexpr int kOffscreenIsometric = 6;

// Draws `instance` once per entry of `views`, each zoomed to fit, into `rgb` (count pictures of
// width × height × 3 bytes one after the other, top row first). False when no off-screen GL can be
// made; `rgb` is then untouched. Runs on the caller's thread; a live viewer of the instance
// recompiles its lists afterwards. `reference` draws the part as before the tile buffers, to compare.
bool RenderOffscreen(SimInstance& instance, const int* views, int count, int width, int height, uint8_t* rgb,
                     bool reference = false);
