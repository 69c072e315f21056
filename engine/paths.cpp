#include "engine/paths.h"

#include "engine/instance.h"

void RecordPathSegment(SimInstance& in, const double end[3], const double centre[3], int rapid, int arc,
                       int direction, int plane, int jump, int toolId) {
    LibraryGuard guard(LibraryLock());
    auto& list = in.paths.segments;
    in.paths.dirty = true;
    if (jump && !list.empty() && list.back().jump) {
        PathSegment& tail = list.back();
        for (int k = 0; k < 3; ++k)
            tail.end[k] = end[k];
        tail.toolId = toolId;
        return;
    }
    PathSegment s{};
    for (int k = 0; k < 3; ++k) {
        s.end[k] = end[k];
        s.centre[k] = centre ? centre[k] : 0.0;
    }
    s.rapid = rapid;
    s.arc = arc;
    s.direction = direction;
    s.jump = jump;
    s.toolId = toolId;
    s.plane = plane;
    list.push_back(s);
}

void ClearPaths(SimInstance& in) {
    LibraryGuard guard(LibraryLock());
    in.paths.segments.clear();
    in.paths.dirty = true;
}
