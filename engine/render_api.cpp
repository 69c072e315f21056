// Pictures of the scene without a window.
#include "engine/fraxion.h"
#include "engine/instance.h"
#include "engine/viewer_link.h"

namespace {
constexpr int kMaxSide = 8192;
constexpr int kMaxPictures = 64;
} // namespace

extern "C" {

int FraxionRenderViews(SimInstance* instance, const int* views, int count, int width, int height,
                       unsigned char* rgb) {
    if (!instance || !views || !rgb || count < 1 || count > kMaxPictures || width < 1 || height < 1 ||
        width > kMaxSide || height > kMaxSide)
        return 0;
    for (int k = 0; k < count; ++k)
        if (views[k] < -1 || views[k] > 6) return 0;
    return ViewerRenderPictures(*instance, views, count, width, height, rgb) ? 1 : 0;
}

} // extern "C"
