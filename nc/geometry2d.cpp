#include "nc/geometry2d.h"

#include <algorithm>
#include <array>

namespace kavrion::geo {

namespace {

double Angle(P2 p, P2 c) {
    double a = std::atan2(p.y - c.y, p.x - c.x);
    if (a < 0) a += kFullTurn;
    return a;
}

double Wrap(double a) {
    a = std::fmod(a, kFullTurn);
    return a < 0 ? a + kFullTurn : a;
}

// Angle travelled from the arc's start to point p in the arc's direction, 0 .. 2π.
double SweepTo(const Element& arc, P2 p) {
    const double from = Angle(arc.a, arc.c), to = Angle(p, arc.c);
    return arc.ccw ? Wrap(to - from) : Wrap(from - to);
}

bool OnSweep(const Element& arc, P2 p) {
    double sweep = SweepTo(arc, arc.b);
    if (sweep == 0) sweep = kFullTurn; // start and end together: the full circle
    return SweepTo(arc, p) <= sweep;
}

} // namespace

double Sweep(P2 from, P2 to, P2 c, bool ccw) {
    if (from == to) return kFullTurn;
    const Element e{from, to, true, ccw, c};
    return SweepTo(e, to);
}

Element LineOffset(P2 a, P2 b, int comp, double r) {
    const P2 v = b - a;
    const double len = Length(v);
    const P2 d = len > 0 ? (1.0 / len) * v : P2{};
    const double angle = comp == 42 ? -kQuarterTurn : kQuarterTurn;
    const double c = std::cos(angle), s = std::sin(angle);
    const P2 n{d.x * c - d.y * s, d.x * s + d.y * c};
    return {a + r * n, b + r * n};
}

P2 ArcPointOffset(P2 p, P2 c, int comp, bool ccw, double r) {
    const P2 v = p - c;
    const double len = Length(v);
    P2 u = len > 0 ? (1.0 / len) * v : P2{};
    if (comp == 42) u = -1.0 * u;
    if (ccw) u = -1.0 * u;
    return p + r * u;
}

std::optional<P2> IntersectSegments(const Element& a, const Element& b) {
    if (a.b == b.a) return std::nullopt;
    const P2 da = a.b - a.a, db = b.b - b.a;
    const double den = Cross(da, db);
    if (den == 0) return std::nullopt;
    const P2 w = b.a - a.a;
    const double t = Cross(w, db) / den;
    const double s = Cross(w, da) / den;
    if (!(t >= 0 && t < 1 && s >= 0 && s < 1)) return std::nullopt;
    return a.a + t * da;
}

std::optional<P2> IntersectSegmentArc(const Element& seg, const Element& arc) {
    const P2 d = seg.b - seg.a, f = seg.a - arc.c;
    const double radius = Length(arc.a - arc.c);
    const double A = Dot(d, d), B = 2 * Dot(f, d), C = Dot(f, f) - radius * radius;
    const double disc = B * B - 4 * A * C;
    if (!(A > 0) || !(disc > 0)) return std::nullopt;
    const double root = std::sqrt(disc);
    std::array<P2, 2> inT{}, valid{};
    int nInT = 0, nValid = 0;
    for (double t : {(-B - root) / (2 * A), (-B + root) / (2 * A)}) {
        if (!(t >= 0 && t < 1)) continue;
        const P2 p = seg.a + t * d;
        inT[static_cast<std::size_t>(nInT++)] = p;
        if (OnSweep(arc, p)) valid[static_cast<std::size_t>(nValid++)] = p;
    }
    if (nValid == 2 && !(valid[0] == valid[1]))
        return Length(valid[0] - seg.a) <= Length(valid[1] - seg.a) ? valid[0] : valid[1];
    if (nValid >= 1) return valid[0];
    // Off the sweep only a single crossing counts: of two, neither is where the corner meets the arc,
    // and taking one turns a short arc into a near-full circle.
    if (!(seg.a == arc.b) && nInT == 1) return inT[0];
    return std::nullopt;
}

std::optional<P2> IntersectArcs(const Element& first, const Element& second) {
    const double r1 = Length(first.a - first.c), r2 = Length(second.a - second.c);
    const P2 dc = second.c - first.c;
    const double d = Length(dc);
    if (!(d > 0) || !(std::fabs(r1 - r2) <= d && d < r1 + r2)) return std::nullopt;
    const double along = (d * d + r1 * r1 - r2 * r2) / (2 * d);
    const double h = std::sqrt(std::max(0.0, r1 * r1 - along * along));
    const P2 mid = first.c + (along / d) * dc;
    const P2 perp{-dc.y / d, dc.x / d};
    std::optional<P2> best;
    double bestSweep = 0;
    for (P2 p : {mid + h * perp, mid - h * perp}) {
        if (!OnSweep(first, p) || !OnSweep(second, p)) continue;
        const double sweep = SweepTo(first, p);
        if (!best || sweep < bestSweep) {
            best = p;
            bestSweep = sweep;
        }
    }
    return best;
}

} // namespace kavrion::geo
