// Used when the library is built without a viewer: every instance is headless.
#include "engine/viewer_link.h"

std::unique_ptr<ViewerLink> ViewerOpen(void*, unsigned long, SimInstance*) {
    return nullptr;
}

bool ViewerRenderPictures(SimInstance&, const int*, int, int, int, unsigned char*) {
    return false;
}
