// Shared set-up of the engine benchmarks: a headless instance on a vertical milling machine.
#pragma once

#include "engine/fraxion.h"
#include "engine/instance.h"

#include <cstdlib>

inline SimInstance* OpenMill() {
    setenv("FRAXION_HEADLESS", "1", 1);
    SimInstance* in = FraxionOpen(nullptr, 0, nullptr, nullptr);
    const double lo[3] = {0, 0, 0}, hi[3] = {2000, 1000, 500};
    FraxionMachine(in, 0, 0, 0, lo, hi, 60, 100);
    return in;
}

inline void ClampBlock(SimInstance* in, double sx, double sy, double sz, double resolution) {
    const double size[3] = {sx, sy, sz}, pos[3] = {100, 100, 0}, rot[3] = {0, 0, 0};
    FraxionClampPart(in, nullptr, 0, size, pos, rot, resolution);
}

// Parametric end mill: ball nose when `ball`, free length 40 (tip = reference Z - 40).
inline void ClampEndMill(SimInstance* in, double D, bool ball) {
    ToolShape s{};
    s.mill.FluteDiameter = D;
    s.mill.TipDiameter = ball ? 0 : D;
    s.mill.ShankDiameter = D;
    s.mill.TotalLength = 70;
    s.mill.FreeLength = 40;
    s.mill.FluteLength = 35;
    s.mill.CuttingLength = 30;
    FraxionClampTool(in, &s, 1);
}

inline void Move(SimInstance* in, double x, double y, double z, double* length, double* volume) {
    const double p[3] = {x, y, z};
    double section;
    int collision;
    FraxionMoveLin(in, p, 1000, nullptr, nullptr, 0, length, volume, &section, &collision, 0, 0);
}

inline void Jump(SimInstance* in, double x, double y, double z) {
    const double p[3] = {x, y, z};
    FraxionMoveSkip(in, p);
}

// Ball-nose zig-zag finishing over the 100 x 100 block at (100, 100): passes along X, 0.5 mm apart,
// tip 1 mm below the top (top at z = 20). Returns the path length in mm.
inline double ZigZag(SimInstance* in, double stepOver = 0.5) {
    double total = 0, length = 0, volume = 0;
    const double z = 40 + 19;
    Jump(in, 95, 100, z);
    bool forward = true;
    for (double y = 100; y <= 200 + 1e-9; y += stepOver) {
        Move(in, forward ? 205 : 95, y, z, &length, &volume);
        total += length;
        if (y + stepOver <= 200 + 1e-9) {
            Move(in, forward ? 205 : 95, y + stepOver, z, &length, &volume);
            total += length;
        }
        forward = !forward;
    }
    return total;
}
