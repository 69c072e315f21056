#pragma once
// Plane geometry of cutter radius compensation: offsets of lines and arcs and their intersections.

#include <cmath>
#include <optional>

namespace kavrion::geo {

struct P2 {
    double x = 0, y = 0;
};
inline P2 operator+(P2 a, P2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline P2 operator-(P2 a, P2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline P2 operator*(double k, P2 a) {
    return {k * a.x, k * a.y};
}
inline bool operator==(P2 a, P2 b) {
    return a.x == b.x && a.y == b.y;
}
inline double Cross(P2 a, P2 b) {
    return a.x * b.y - a.y * b.x;
}
inline double Dot(P2 a, P2 b) {
    return a.x * b.x + a.y * b.y;
}
inline double Length(P2 a) {
    return std::sqrt(Dot(a, a));
}

constexpr double kQuarterTurn = 1.57079632675; // the rotation angle of the line offset
constexpr double kFullTurn = 6.283185307;
constexpr double kSamePoint = 0.01; // mm: two points closer than this in both axes are one

inline bool SamePoint(P2 a, P2 b) {
    return std::fabs(a.x - b.x) < kSamePoint && std::fabs(a.y - b.y) < kSamePoint;
}

// An offset element: a segment, or an arc from `a` to `b` about `c`.
struct Element {
    P2 a, b;
    bool arc = false;
    bool ccw = false;
    P2 c;
};

// Angle travelled about c from `from` to `to` in the arc's direction, 0 .. 2π; the full turn when
// the two points are the same.
double Sweep(P2 from, P2 to, P2 c, bool ccw);

// Offset of the segment A→B by r to the left (41) or right (42).
Element LineOffset(P2 a, P2 b, int comp, double r);
// Offset of point p on an arc about c: outside of a clockwise arc with 41.
P2 ArcPointOffset(P2 p, P2 c, int comp, bool ccw, double r);

std::optional<P2> IntersectSegments(const Element& a, const Element& b);
std::optional<P2> IntersectSegmentArc(const Element& seg, const Element& arc);
std::optional<P2> IntersectArcs(const Element& first, const Element& second);

} // namespace kavrion::geo
