#pragma once
// A DIN/ISO program of the kind CAM systems write: N words, G0/G1/G2/G3 with X Y Z I J F, comments.

#include <cmath>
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
        case 0:
            std::fprintf(f, "N%ld G0 X%.3f Y%.3f Z2.000\n", i, x, y);
            break;
        case 1:
            std::fprintf(f, "N%ld G1 Z-1.500 F300\n", i);
            break;
        case 2:
            std::fprintf(f, "N%ld G2 X%.3f Y%.3f I2.500 J0.000 F900\n", i, x, y);
            break;
        case 3:
            std::fprintf(f, "N%ld G3 X%.3f Y%.3f I-2.500 J1.250\n", i, x, y);
            break;
        case 4:
            std::fprintf(f, "N%ld (finishing pass %ld)\n", i, i);
            break;
        default:
            std::fprintf(f, "N%ld G1 X%.3f Y%.3f Z-1.500\n", i, x, y);
            break;
        }
    }
    return std::fclose(f) == 0;
}

// A surfacing program of about `lines` lines in zig-zag rows over 100 x 100 mm (written once into
// `dir`), and a setup for it on a small milling machine at `resolution`; returns the setup's path.
inline std::string WriteSurfacingSetup(const std::string& dir, long lines, double resolution) {
    const std::string program = dir + "/surface.nc", setup = dir + "/surface.ini";
    if (std::FILE* exists = std::fopen(program.c_str(), "rb")) {
        std::fclose(exists);
    } else if (std::FILE* f = std::fopen(program.c_str(), "wb")) {
        std::fprintf(f, "T1 M6\nS12000 M3 M8\nG0 X0 Y0 Z5\nG1 Z0 F2000\n");
        const long perRow = 250, rows = lines / perRow;
        for (long r = 0; r < rows; ++r) {
            const double y = 100.0 * double(r) / double(rows);
            for (long i = 0; i <= perRow; ++i) {
                const double x = double(r % 2 ? perRow - i : i) * 100.0 / double(perRow);
                const double z = -1.5 - 1.5 * std::sin(x / 8) * std::cos(y / 11);
                std::fprintf(f, "G1 X%.3f Y%.3f Z%.3f\n", x, y, z);
            }
        }
        std::fprintf(f, "G0 Z20\nM30\n");
        std::fclose(f);
    }
    if (std::FILE* f = std::fopen(setup.c_str(), "wb")) {
        std::fprintf(
            f,
            "[Machine]\nMinPosX=-50\nMinPosY=-50\nMinPosZ=-50\nMaxPosX=200\nMaxPosY=200\nMaxPosZ=200\n"
            "[Tool1]\nFluteDiameter=6\nTipDiameter=0\nAngle=0\nShankDiameter=6\nTotalLength=60\nFreeLength="
            "40\n"
            "FluteLength=25\nCuttingLength=20\n"
            "[Part]\nType=0\nRes=%g\nSizeX=100\nSizeY=100\nSizeZ=30\n"
            "[Program]\nName=%s\nTool=1\nZero=2\n",
            resolution, program.c_str());
        std::fclose(f);
    }
    return setup;
}

} // namespace kavrion::bench
