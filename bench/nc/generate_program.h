#pragma once
// A DIN/ISO program of the kind CAM systems write: N words, G0/G1/G2/G3 with X Y Z I J F, comments.

#include <cstdio>
#include <string>

namespace kavrion::bench {

inline bool WriteBenchProgram(const std::string& path, long lines) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "%%\n(generated contour program)\nN1 G90 G17 G71 G94\nN2 T1 M6\nN3 S8000 M3\n");
    double x = 0, y = 0;
    for (long i = 4; i <= lines; ++i) {
        const int kind = static_cast<int>(i % 8);
        x = static_cast<double>(i % 997) * 0.125;
        y = static_cast<double>(i % 613) * 0.0625;
        switch (kind) {
        case 0: std::fprintf(f, "N%ld G0 X%.3f Y%.3f Z2.000\n", i, x, y); break;
        case 1: std::fprintf(f, "N%ld G1 Z-1.500 F300\n", i); break;
        case 2: std::fprintf(f, "N%ld G2 X%.3f Y%.3f I2.500 J0.000 F900\n", i, x, y); break;
        case 3: std::fprintf(f, "N%ld G3 X%.3f Y%.3f I-2.500 J1.250\n", i, x, y); break;
        case 4: std::fprintf(f, "N%ld (finishing pass %ld)\n", i, i); break;
        default: std::fprintf(f, "N%ld G1 X%.3f Y%.3f Z-1.500\n", i, x, y); break;
        }
    }
    return std::fclose(f) == 0;
}

} // namespace kavrion::bench
