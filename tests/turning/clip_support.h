// Shared helpers of the clipper tests and benchmarks: random contours, areas, the peer library.
#pragma once

#include "turning/polygon.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace cliptest {

using turning::ClipOperation;
using turning::Contour;
using turning::PolygonSet;
using turning::Vertex;

inline double SignedArea(const std::vector<Vertex>& v) {
    double a = 0;
    for (size_t i = 0, n = v.size(); i < n; ++i) {
        const Vertex& p = v[i];
        const Vertex& q = v[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

// Area of a result told by its hole flags: outer contours count, holes are taken off.
inline double FlaggedArea(const PolygonSet& set) {
    double a = 0;
    for (size_t i = 0; i < set.contours.size(); ++i) {
        const double ai = std::fabs(SignedArea(set.contours[i].vertices));
        a += set.holeFlags.at(i) ? -ai : ai;
    }
    return a;
}

inline double Perimeter(const PolygonSet& set) {
    double p = 0;
    for (const auto& c : set.contours)
        for (size_t i = 0, n = c.vertices.size(); i < n; ++i)
            p += std::hypot(c.vertices[(i + 1) % n].x - c.vertices[i].x,
                            c.vertices[(i + 1) % n].y - c.vertices[i].y);
    return p;
}

inline bool Apply(ClipOperation op, bool s, bool c) {
    switch (op) {
    case ClipOperation::Difference:
        return s && !c;
    case ClipOperation::Intersection:
        return s && c;
    case ClipOperation::ExclusiveOr:
        return s != c;
    default:
        return s || c;
    }
}

// Exact area of `subject op clip` under the even-odd rule, by vertical slabs bounded at every
// vertex and every crossing: inside a slab no two edges cross, so the bands between them are
// trapezoids. Quadratic in the edge count; meant for small cases that two clippers dispute.
inline double ReferenceArea(ClipOperation op, const PolygonSet& subject, const PolygonSet& clip) {
    struct Seg {
        Vertex a, b;
        int set;
    };
    std::vector<Seg> segs;
    for (int s = 0; s < 2; ++s)
        for (const auto& c : (s == 0 ? subject : clip).contours)
            for (size_t i = 0, n = c.vertices.size(); i < n; ++i) {
                Vertex a = c.vertices[i], b = c.vertices[(i + 1) % n];
                if (a.x == b.x) continue;
                if (a.x > b.x) std::swap(a, b);
                segs.push_back({a, b, s});
            }
    std::vector<double> xs;
    for (const auto& g : segs) {
        xs.push_back(g.a.x);
        xs.push_back(g.b.x);
    }
    for (size_t i = 0; i < segs.size(); ++i)
        for (size_t j = i + 1; j < segs.size(); ++j) {
            const Vertex p = segs[i].a, r = {segs[i].b.x - p.x, segs[i].b.y - p.y};
            const Vertex q = segs[j].a, s = {segs[j].b.x - q.x, segs[j].b.y - q.y};
            const double den = r.x * s.y - r.y * s.x;
            if (den == 0) continue;
            const double t = ((q.x - p.x) * s.y - (q.y - p.y) * s.x) / den;
            const double u = ((q.x - p.x) * r.y - (q.y - p.y) * r.x) / den;
            if (t > 0 && t < 1 && u > 0 && u < 1) xs.push_back(p.x + t * r.x);
        }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    auto yAt = [](const Seg& g, double x) { return g.a.y + (g.b.y - g.a.y) * (x - g.a.x) / (g.b.x - g.a.x); };
    double area = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        const double x0 = xs[k], x1 = xs[k + 1], xm = (x0 + x1) / 2;
        std::vector<const Seg*> span;
        for (const auto& g : segs)
            if (g.a.x < xm && g.b.x > xm) span.push_back(&g);
        std::sort(span.begin(), span.end(),
                  [&](const Seg* a, const Seg* b) { return yAt(*a, xm) < yAt(*b, xm); });
        bool in[2] = {false, false};
        for (size_t i = 0; i + 1 < span.size(); ++i) {
            in[span[i]->set] = !in[span[i]->set];
            if (!Apply(op, in[0], in[1])) continue;
            const double h0 = yAt(*span[i + 1], x0) - yAt(*span[i], x0);
            const double h1 = yAt(*span[i + 1], x1) - yAt(*span[i], x1);
            area += (h0 + h1) / 2 * (x1 - x0);
        }
    }
    return area;
}

// The peer library works on an integer grid; this scale puts coordinates of up to 1000 on it
// with 1e-9 resolution and keeps their products well inside its range.
inline constexpr double kPeerScale = 1e9;

inline ClipperLib::Paths ToPeer(const PolygonSet& set) {
    ClipperLib::Paths paths;
    for (const auto& c : set.contours) {
        ClipperLib::Path path;
        for (const Vertex& v : c.vertices)
            path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(v.x * kPeerScale)),
                              static_cast<ClipperLib::cInt>(std::llround(v.y * kPeerScale)));
        paths.push_back(std::move(path));
    }
    return paths;
}

inline ClipperLib::ClipType PeerOperation(ClipOperation op) {
    switch (op) {
    case ClipOperation::Difference:
        return ClipperLib::ctDifference;
    case ClipOperation::Intersection:
        return ClipperLib::ctIntersection;
    case ClipOperation::ExclusiveOr:
        return ClipperLib::ctXor;
    default:
        return ClipperLib::ctUnion;
    }
}

inline ClipperLib::Paths PeerClip(ClipOperation op, const ClipperLib::Paths& subject,
                                  const ClipperLib::Paths& clip) {
    ClipperLib::Clipper c;
    c.AddPaths(subject, ClipperLib::ptSubject, true);
    c.AddPaths(clip, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    c.Execute(PeerOperation(op), out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return out;
}

// The peer's results are oriented: outer contours positive, holes negative.
inline double PeerArea(const ClipperLib::Paths& paths) {
    double a = 0;
    for (const auto& p : paths)
        a += ClipperLib::Area(p);
    return a / (kPeerScale * kPeerScale);
}

inline PolygonSet FromPeer(const ClipperLib::Paths& paths) {
    PolygonSet set;
    for (const auto& p : paths) {
        Contour c;
        for (const auto& v : p)
            c.vertices.push_back({v.X / kPeerScale, v.Y / kPeerScale});
        set.contours.push_back(std::move(c));
    }
    return set;
}

// Random contours. Grid variants put every vertex on small integers, which makes shared and
// touching edges, vertices on edges and collinear runs common.
class ContourMaker {
  public:
    explicit ContourMaker(unsigned seed) : rng_(seed) {}

    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // Star-shaped, hence simple.
    Contour Star(Vertex centre, double rMin, double rMax, int n) {
        std::vector<double> angles(n);
        for (double& a : angles)
            a = Real(0, 2 * std::numbers::pi);
        std::sort(angles.begin(), angles.end());
        Contour c;
        for (double a : angles) {
            const double r = Real(rMin, rMax);
            c.vertices.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
        }
        return MaybeReversed(std::move(c));
    }

    // Random points in a box: self-intersecting in general.
    Contour Scribble(double lo, double hi, int n) {
        Contour c;
        for (int i = 0; i < n; ++i)
            c.vertices.push_back({Real(lo, hi), Real(lo, hi)});
        return c;
    }

    Contour GridScribble(int lo, int hi, int n) {
        Contour c;
        for (int i = 0; i < n; ++i)
            c.vertices.push_back({double(Int(lo, hi)), double(Int(lo, hi))});
        return c;
    }

    Contour GridRectangle(int lo, int hi) {
        const int x0 = Int(lo, hi - 1), y0 = Int(lo, hi - 1);
        const int x1 = Int(x0 + 1, hi), y1 = Int(y0 + 1, hi);
        Contour c{{{double(x0), double(y0)},
                   {double(x1), double(y0)},
                   {double(x1), double(y1)},
                   {double(x0), double(y1)}}};
        return MaybeReversed(std::move(c));
    }

    // Inserts points in the middle of edges: collinear runs.
    Contour WithCollinearRuns(Contour c) {
        Contour out;
        const size_t n = c.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            const Vertex a = c.vertices[i], b = c.vertices[(i + 1) % n];
            out.vertices.push_back(a);
            const int extra = Int(0, 2);
            for (int k = 1; k <= extra; ++k)
                out.vertices.push_back(
                    {a.x + (b.x - a.x) * k / (extra + 1), a.y + (b.y - a.y) * k / (extra + 1)});
        }
        return out;
    }

    Contour MaybeReversed(Contour c) {
        if (Int(0, 1)) std::reverse(c.vertices.begin(), c.vertices.end());
        return c;
    }

  private:
    std::mt19937 rng_;
};

} // namespace cliptest
