#include "viewer/window_capture.h"

#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Position and width of a colour mask, to scale its value to 8 bits.
void MaskShape(unsigned long mask, int& shift, int& bits) {
    shift = bits = 0;
    if (!mask) return;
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

bool WritePng(const std::string& path, const CapturedImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != size_t(image.width) * size_t(image.height) * 3)
        return false;
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // volatile: set again after libpng's longjmp, so it must not live in a register across setjmp.
    volatile bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) ok = false; // libpng reports write errors by longjmp
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, &image.rgb[size_t(y) * size_t(image.width) * 3]);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}
