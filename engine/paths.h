// Recorded tool paths: appended by the engine after each move, drawn by the viewer. Both sides
// touch the list only under LibraryLock.
#pragma once

#include <vector>

struct PathSegment {
    double end[3];    // tool tip + half a cell, model frame (grid-relative while a part is clamped)
    double centre[3]; // arc centre, model frame
    int rapid;
    int arc;
    int direction; // arcs: 1 counter-clockwise about the positive model axis normal to the plane
    int jump;      // no line leads to this point
    int toolId;
    int plane;
};

struct PathList {
    std::vector<PathSegment> segments;
    bool dirty = true; // the viewer must recompile its path list
};

struct SimInstance;

// Appends a segment; a jump following a jump replaces it (consecutive skips collapse).
void RecordPathSegment(SimInstance& in, const double end[3], const double centre[3], int rapid, int arc,
                       int direction, int plane, int jump, int toolId);
// Empties the list and marks it dirty.
void ClearPaths(SimInstance& in);
