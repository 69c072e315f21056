// Polygon sets and the Boolean operations on them (scanbeam clipper).
#pragma once

#include <vector>

namespace turning {

// A point of the plane; units are whatever the caller uses (mm for turning).
struct Vertex {
    double x;
    double y;
};

// A closed ring: the last vertex connects back to the first.
struct Contour {
    std::vector<Vertex> vertices;
};

// Contours with one hole flag each (1 = hole, 0 = outer boundary). Inside-ness is the even-odd
// rule over all contours; the flags are filled in results and ignored on input, where they may be
// left empty. The orientation of result contours is not normalised: holes are told by the flags.
struct PolygonSet {
    std::vector<Contour> contours;
    std::vector<int> holeFlags;
};

enum class ClipOperation : int {
    Difference = 0, // subject minus clip
    Intersection = 1,
    ExclusiveOr = 2,
    Union = 3,
};

// Returns a new set with the result of `subject op clip`. Has no state between calls and never
// fails: a contour lying at one height contributes nothing, a contour holding a non-finite
// coordinate is left out, result fragments of two vertices or fewer are dropped.
// With `work`, adds what the call cost: eight units for every edge it set up and one for every
// edge on every beam it scanned (a count, the same on every machine).
PolygonSet ClipPolygons(ClipOperation operation, const PolygonSet& subject, const PolygonSet& clip,
                        double* work = nullptr);

} // namespace turning
