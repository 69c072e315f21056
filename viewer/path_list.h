// The recorded tool paths as line strips: only the current tool's moves, joined to the previous
// tool's last point; rapid moves yellow, arcs red, feed lines blue.
#pragma once

#include "engine/paths.h"

#include <cstddef>
#include <vector>

struct Vec3 {
    double x, y, z;
};

// Points of an arc from `start` to `end` about `centre` in model coordinates, without the start
// and with the end itself; plane 0/1/2 and the direction flag as recorded.
std::vector<Vec3> ArcPoints(const Vec3& start, const Vec3& end, const Vec3& centre, int plane, int direction);

// Index of the first segment drawn: the start of the tail's run of one tool, one earlier to join
// the previous tool's last point.
std::size_t FirstDrawnSegment(const std::vector<PathSegment>& segments);

// One line strip of the paths: its colour and its points in drawing order.
struct PathStrip {
    float colour[3];
    std::vector<Vec3> points;
};

// The strips the paths are drawn as (caller holds LibraryLock).
std::vector<PathStrip> PathStrips(const std::vector<PathSegment>& segments);

// The points of `strip` that a line within `tolerance` of every dropped point keeps: the first and
// the last always. The strip is thinned in pieces of a bounded number of points, so the cost grows
// linearly with its length whatever its shape.
std::vector<Vec3> ThinStrip(const std::vector<Vec3>& strip, double tolerance);

// Sends the strips to GL (into an open list); with `tolerance` > 0 each thinned to it first.
void DrawPathStrips(const std::vector<PathStrip>& strips, double tolerance = 0);

// Compiles the strips (caller holds LibraryLock and opened the list).
void DrawPaths(const std::vector<PathSegment>& segments);
