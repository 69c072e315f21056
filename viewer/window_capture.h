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

// The image as PNG file bytes; false when it is empty or cannot be encoded.
bool EncodePng(const CapturedImage& image, std::string& out);
// Writes the PNG through a fresh temporary file renamed over `path` (WriteFileAtomic), so a failed
// write leaves any old file and no other file is touched.
bool WritePng(const std::string& path, const CapturedImage& image);
