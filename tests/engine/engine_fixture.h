// A headless instance on a vertical-spindle milling machine, with helpers to clamp blocks and
// tools and to move in machine coordinates.
#pragma once

#include "engine/cut.h"
#include "engine/fraxion.h"
#include "engine/instance.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

constexpr double kPi = 3.14159265358979323846;

// Each output starts at -1, so a test can tell a value the engine wrote from one it left alone.
struct MoveResult {
    double pathLength = -1, removedVolume = -1, cutSection = -1;
    int collision = -1;
};

// Tip diameter equal to flute and shank diameters makes a flat end; total length is the free
// length plus 20, and flute length is the cutting length plus 5.
inline ToolShape FlatEndMill(double D, double freeLength = 40, double cutting = 25) {
    ToolShape s{};
    s.mill.FluteDiameter = D;
    s.mill.TipDiameter = D;
    s.mill.ShankDiameter = D;
    s.mill.TotalLength = freeLength + 20;
    s.mill.FreeLength = freeLength;
    s.mill.FluteLength = cutting + 5;
    s.mill.CuttingLength = cutting;
    return s;
}

// Differs from FlatEndMill only in its zero tip diameter.
inline ToolShape BallNose(double D, double freeLength = 40, double cutting = 25) {
    ToolShape s = FlatEndMill(D, freeLength, cutting);
    s.mill.TipDiameter = 0;
    return s;
}

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before FraxionOpen, so that the instance opens without a window.
        setenv("FRAXION_HEADLESS", "1", 1);
        in = FraxionOpen(nullptr, 0, nullptr, nullptr);
        const double lo[3] = {0, 0, 0}, hi[3] = {500, 400, 300};
        // The first argument 0 selects the milling machine; LatheTest passes 1. Travel is 0..500
        // by 0..400 by 0..300.
        FraxionMachine(in, 0, 0, 0, lo, hi, 50, 100);
    }
    void TearDown() override { FraxionClose(in); }

    // Block with its minimum corner at (x, y, z) in machine coordinates.
    void ClampBlock(double sx, double sy, double sz, double resolution, double x = 100, double y = 100,
                    double z = 0) {
        const double size[3] = {sx, sy, sz}, pos[3] = {x, y, z}, rot[3] = {0, 0, 0};
        // No mesh is given (null, 0), so the part is a block of the given size, unrotated.
        FraxionClampPart(in, nullptr, 0, size, pos, rot, resolution);
    }
    void ClampTool(const ToolShape& s, int number = 1) { FraxionClampTool(in, &s, number); }
    void Skip(double x, double y, double z) {
        const double p[3] = {x, y, z};
        FraxionMoveSkip(in, p);
    }
    MoveResult Line(double x, double y, double z, double feed = 1000, int stopOnCollision = 0) {
        const double p[3] = {x, y, z};
        MoveResult r;
        FraxionMoveLin(in, p, feed, nullptr, nullptr, 0, &r.pathLength, &r.removedVolume, &r.cutSection,
                       &r.collision, stopOnCollision, 0);
        return r;
    }
    MoveResult Arc(double x, double y, double z, double cx, double cy, double cz, int ccw, int plane = 0) {
        const double e[3] = {x, y, z}, c[3] = {cx, cy, cz};
        MoveResult r;
        FraxionMoveArc(in, e, c, ccw, plane, 1000, nullptr, nullptr, 0, &r.pathLength, &r.removedVolume,
                       &r.cutSection, &r.collision, 0);
        return r;
    }
    // toolPos is kept in the model frame and is converted back to machine axes here.
    void ToolMachinePos(double out[3]) const { ModelToMachine(*in, in->toolPos, out); }
    // Material volume of the current grid in mm^3 (each cell stands for resolution^2 of area).
    double GridVolume() const {
        const PartGrid& g = *in->part;
        double sum = 0;
        for (size_t k = 0; k < g.top.size(); ++k)
            sum += double(g.top[k]) - double(g.bottom[k]);
        return sum * in->resolution * in->resolution;
    }

    SimInstance* in = nullptr;
};
