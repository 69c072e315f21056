// What an X11 window shows, read back from the server, and written as an 8-bit RGB PNG file.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct CapturedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // row-major, top row first, 3 bytes per pixel
};

// False when the window cannot be read (gone, not viewable).
bool CaptureWindow(Display* display, Window window, CapturedImage& out);

// Writes through a temporary file renamed over `path`, so a failed write leaves any old file.
bool WritePng(const std::string& path, const CapturedImage& image);
