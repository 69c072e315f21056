// A headless lathe driven only through the library interface: the host program's view.
#pragma once

#include "engine/fraxion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

constexpr double kPi = 3.14159265358979323846;

struct MoveResult {
    double pathLength = -1, removedVolume = -1, cutSection = -1;
    int collision = -1;
};

// An insert whose left edge rises straight from the tip and whose bottom runs 5 mm to the right:
// its tip cuts a sharp shoulder going towards the chuck and a flat face going down.
inline ToolShape CornerTool(double width = 5) {
    ToolShape s;
    std::memset(&s, 0, sizeof s);
    s.turn.AngleL2 = 90, s.turn.LengthL2 = 5;
    s.turn.AngleR2 = 0, s.turn.LengthR2 = width;
    return s;
}

// A parting blade `width` wide with the tip at its left corner.
inline ToolShape PartingTool(double width) {
    ToolShape s = CornerTool(width);
    s.turn.AngleR1 = 90, s.turn.LengthR1 = 5;
    return s;
}

// A 60-degree threading insert, 3 mm flanks.
inline ToolShape ThreadTool() {
    ToolShape s;
    std::memset(&s, 0, sizeof s);
    s.turn.AngleL2 = 60, s.turn.LengthL2 = 3;
    s.turn.AngleR2 = 60, s.turn.LengthR2 = 3;
    return s;
}

inline ToolShape DrillTool(double diameter, double pointAngle, double length) {
    ToolShape s;
    std::memset(&s, 0, sizeof s);
    s.turn.drill = 1;
    s.turn.AngleL1 = pointAngle;
    s.turn.LengthL1 = length;
    s.turn.Height = diameter;
    return s;
}

class LatheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("FRAXION_HEADLESS", "1", 1);
        in = FraxionOpen(nullptr, 0, nullptr, nullptr);
        ASSERT_NE(in, nullptr);
        const double lo[3] = {0, 0, 0}, hi[3] = {200, 0, 300};
        FraxionMachine(in, 1, 0, 0, lo, hi, 60, 80);
    }
    void TearDown() override { FraxionClose(in); }

    // Bar or tube with its chuck end at machine Z `z`.
    void ClampBar(double D, double d, double L, double resolution = 0.05, double z = 0) {
        const double size[3] = {D, d, L}, pos[3] = {0, 0, z}, rot[3] = {0, 0, 0};
        FraxionClampPart(in, nullptr, 0, size, pos, rot, resolution);
    }
    void ClampTool(const ToolShape& s) { FraxionClampTool(in, &s, 1); }
    // Machine positions: X is a diameter.
    void Skip(double X, double Z) {
        const double p[3] = {X, 0, Z};
        FraxionMoveSkip(in, p);
    }
    MoveResult Lin(double X, double Z, double feed = 200) {
        MoveResult r;
        const double p[3] = {X, 0, Z};
        FraxionMoveLin(in, p, feed, envMin, envMax, 0, &r.pathLength, &r.removedVolume, &r.cutSection,
                       &r.collision, 1, 0);
        return r;
    }
    MoveResult Arc(double X, double Z, double cX, double cZ, int ccw, double feed = 200) {
        MoveResult r;
        const double e[3] = {X, 0, Z}, c[3] = {cX, 0, cZ};
        FraxionMoveArc(in, e, c, ccw, 0, feed, envMin, envMax, 0, &r.pathLength, &r.removedVolume,
                       &r.cutSection, &r.collision, 1);
        return r;
    }

    // The current (or saved) profile from the part-data block: point count at 344, points at 348.
    std::vector<ProfilePoint> Profile(int fromSaved = 0) {
        void* data = nullptr;
        int size = 0;
        std::vector<ProfilePoint> out;
        if (!FraxionGetPartData(in, &data, &size, fromSaved)) return out;
        int32_t k = 0;
        if (size >= 348) std::memcpy(&k, static_cast<char*>(data) + 344, 4);
        if (k > 0 && size >= 348 + 16 * k) {
            out.resize(size_t(k));
            std::memcpy(out.data(), static_cast<char*>(data) + 348, 16 * size_t(k));
        }
        FraxionDisposeMem(data);
        return out;
    }

    static double Volume(const std::vector<ProfilePoint>& p) {
        double v = 0;
        for (size_t i = 0, n = p.size(); i < n; ++i) {
            const ProfilePoint a = p[i], b = p[(i + 1) % n];
            v += (b.x - a.x) * kPi * (a.y * a.y + a.y * b.y + b.y * b.y) / 3;
        }
        return std::fabs(v);
    }
    static double MaxX(const std::vector<ProfilePoint>& p) {
        double m = -1e300;
        for (const auto& q : p)
            m = std::max(m, q.x);
        return m;
    }

    SimInstance* in = nullptr;
    double envMin[3] = {1e9, 1e9, 1e9}, envMax[3] = {-1e9, -1e9, -1e9};
};
