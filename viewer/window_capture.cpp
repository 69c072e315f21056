/*
 * Reads the pixels of a viewable window from the X server, scales each colour channel to 8 bits
 * and encodes the result as a PNG with libpng's simplified API. CaptureWindow fills a
 * CapturedImage, EncodePng turns it into PNG bytes, and WritePng chains the two and then
 * WriteFileAtomic.
 */
#include "viewer/window_capture.h"

#include <X11/Xutil.h>
#include <png.h>

#include <string>

#include "platform/file_io.h"

namespace {

// Position and width of a colour mask, to scale its value to 8 bits.
void MaskShape(unsigned long mask, int& shift, int& bits) {
    shift = bits = 0;
    if (!mask) return;
    // The zero check above keeps these loops finite; for mask 0xF800, shift becomes 11 and bits
    // becomes 5.
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++bits;
    }
}

uint8_t Channel(unsigned long pixel, int shift, int bits) {
    if (bits == 0) return 0;
    const unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
    // The value is stretched to the full 0..255 range, so for 5 bits, 31 becomes 255 and 16
    // becomes 131.
    return uint8_t(v * 255 / ((1ul << bits) - 1));
}

} // namespace

bool CaptureWindow(Display* d, Window w, CapturedImage& out) {
    XWindowAttributes wa;
    if (!XGetWindowAttributes(d, w, &wa) || wa.map_state != IsViewable || wa.width <= 0 || wa.height <= 0)
        return false;
    XImage* image = XGetImage(d, w, 0, 0, unsigned(wa.width), unsigned(wa.height), AllPlanes, ZPixmap);
    if (!image) return false;
    int rs, rb, gs, gb, bs, bb;
    // When the image reports no mask for a channel, the mask from the window's visual is used
    // instead.
    MaskShape(image->red_mask ? image->red_mask : wa.visual->red_mask, rs, rb);
    MaskShape(image->green_mask ? image->green_mask : wa.visual->green_mask, gs, gb);
    MaskShape(image->blue_mask ? image->blue_mask : wa.visual->blue_mask, bs, bb);
    out.width = wa.width;
    out.height = wa.height;
    out.rgb.assign(size_t(wa.width) * size_t(wa.height) * 3, 0);
    for (int y = 0; y < wa.height; ++y)
        for (int x = 0; x < wa.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* o = &out.rgb[(size_t(y) * size_t(wa.width) + size_t(x)) * 3];
            o[0] = Channel(p, rs, rb);
            o[1] = Channel(p, gs, gb);
            o[2] = Channel(p, bs, bb);
        }
    XDestroyImage(image);
    return true;
}

bool EncodePng(const CapturedImage& image, std::string& out) {
    out.clear();
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != size_t(image.width) * size_t(image.height) * 3)
        return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // This first call has no buffer and only reports the size needed; the second call writes into
    // the buffer, and the final resize trims it to the size actually written.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr)) return false;
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgb.data(), 0, nullptr)) return false;
    out.resize(size);
    return true;
}

bool WritePng(const std::string& path, const CapturedImage& image) {
    std::string bytes;
    return EncodePng(image, bytes) && kavrion::WriteFileAtomic(path, bytes);
}
