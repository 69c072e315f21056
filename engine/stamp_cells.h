// The cell work of one stamp, as a job record: the tool's height map pressed into the grid in the
// chosen quadrants. Benchmarks and tests hand the same jobs to a plain per-cell version to compare.
#pragma once

#include <cstdint>

// mm: a non-cutting part resting on material (rounding of the heights) does not collide yet.
constexpr float kStampTouch = 1e-3f;

struct StampCells {
    float* top;
    float* bottom;
    int cellsX, cellsZ;
    const float* map;          // [j + i * N]: height above the tip, -1 = none
    const uint8_t* nonCutting; // [j + i * N] with collisions: the elements that do not cut; may be null
    int N;
    int ix, iz; // cell of the tool axis
    float tip, effectiveCutting;
    bool inner;       // the tool has a central bore
    bool collisions;  // CheckCollisions
    bool quadrant[4]; // (+X, +Z), (+X, -Z), (-X, +Z), (-X, -Z)
    // Results.
    double raw = 0;      // removed column heights, mm
    uint64_t visits = 0; // tool-map elements looked at
    int collision = 0;
    bool changedTop = false, changedBottom = false;
};

// Replaces the library's cell work of every stamp of an instance (SimInstance::stampCellsOverride).
using StampCellsFn = void (*)(StampCells& job);
