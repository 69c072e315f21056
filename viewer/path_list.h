// The recorded tool paths as line strips: only the current tool's moves, joined to the previous
// tool's last point; rapid moves yellow, arcs red, feed lines blue.
#pragma once

#include "engine/paths.h"

#include <cstddef>
#include <functional>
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

// Calls `strip` with the colour and the points of each strip the paths are drawn as, in drawing
// order, one strip at a time (caller holds LibraryLock).
void ForEachPathStrip(const std::vector<PathSegment>& segments,
                      const std::function<void(const float* colour, const std::vector<Vec3>& points)>& strip);
// The same strips collected.
std::vector<PathStrip> PathStrips(const std::vector<PathSegment>& segments);

// The points of `strip` that a line within `tolerance` of every dropped point keeps: the first and
// the last always. The strip is thinned in pieces of a bounded number of points, so the cost grows
// linearly with its length whatever its shape.
std::vector<Vec3> ThinStrip(const std::vector<Vec3>& strip, double tolerance);

// Sends the strips to GL (into an open list; caller holds LibraryLock); with `tolerance` > 0 each
// thinned to it first.
void DrawPaths(const std::vector<PathSegment>& segments, double tolerance = 0);
