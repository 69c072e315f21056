// Local minimum and scanbeam tables of the clipper.
#include "turning/clip_internal.h"

#include <algorithm>
#include <cmath>

namespace turning::clip {
namespace {

bool AllFinite(const Contour& contour) {
    return std::all_of(contour.vertices.begin(), contour.vertices.end(),
                       [](const Vertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); });
}

// Drops vertices inside horizontal runs; records every kept height as a beam boundary.
std::vector<Vertex> WorkingRing(const Contour& contour, std::vector<double>& beams) {
    // A vertex is dropped only when both of its ring neighbours share its height, so a run of
    // heights 0,2,2,2,5 keeps just the first and last 2. Beam heights are pushed with duplicates;
    // BuildClipTables sorts and dedups them afterwards.
    const auto& v = contour.vertices;
    const size_t n = v.size();
    std::vector<Vertex> ring;
    ring.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const double yp = v[i == 0 ? n - 1 : i - 1].y;
        const double yn = v[i + 1 == n ? 0 : i + 1].y;
        if (yp == v[i].y && yn == v[i].y) continue;
        ring.push_back(v[i]);
        beams.push_back(v[i].y);
    }
    return ring;
}

class TableBuilder {
  public:
    TableBuilder(ClipTables& tables, int clipSide) : tables_(tables), clipSide_(clipSide) {}

    void AddContour(const std::vector<Vertex>& ring, int type) {
        const size_t n = ring.size();
        if (n == 0) return;
        for (size_t m = 0; m < n; ++m) {
            // At a flat minimum, the pair a,b at height 1 with higher neighbours on both sides, b
            // sees yp == y and adds only its forward bound, while a sees yn == y and adds only its
            // backward bound. Each side of the flat therefore gets exactly one bound.
            const double yp = ring[m == 0 ? n - 1 : m - 1].y, y = ring[m].y,
                         yn = ring[m + 1 == n ? 0 : m + 1].y;
            // Bound rising forward from a minimum.
            if (yp >= y && yn > y) AddBound(ring, m, +1, type);
            // Bound rising backward from a minimum.
            if (yp > y && yn >= y) AddBound(ring, m, -1, type);
        }
    }

    // Bounds by height of their minimum, then by bottom x, then by slope; a bound made later goes
    // after the ones it ties with.
    void Finish() {
        auto& bounds = tables_.bounds;
        std::stable_sort(bounds.begin(), bounds.end(), [](const ClipEdge* a, const ClipEdge* b) {
            if (a->bottom.y != b->bottom.y) return a->bottom.y < b->bottom.y;
            return a->bottom.x < b->bottom.x || (a->bottom.x == b->bottom.x && a->dx < b->dx);
        });
        // Each run of sorted bounds sharing one bottom height becomes one minimum holding a
        // half-open index range. Bottom heights 0,0,3 give {0,0,2} and {3,2,3}.
        for (size_t i = 0; i < bounds.size();) {
            size_t j = i + 1;
            while (j < bounds.size() && bounds[j]->bottom.y == bounds[i]->bottom.y)
                ++j;
            tables_.minima.push_back({bounds[i]->bottom.y, i, j});
            i = j;
        }
    }

  private:
    // AddBound is only called where the next vertex in the step direction is strictly higher, so
    // the loop runs at least once and first is never null.
    void AddBound(const std::vector<Vertex>& ring, size_t m, int step, int type) {
        const size_t n = ring.size();
        auto at = [&](size_t i, int k) {
            return k > 0 ? (i + 1 == n ? 0 : i + 1) : (i == 0 ? n - 1 : i - 1);
        };
        ClipEdge* first = nullptr;
        ClipEdge* last = nullptr;
        // Walking stops at the first vertex that is not strictly higher, so every edge has top.y >
        // bottom.y.
        for (size_t v = m; ring[at(v, step)].y > ring[v].y; v = at(v, step)) {
            ClipEdge& e = tables_.edges.emplace_back();
            e.bottom = ring[v];
            e.top = ring[at(v, step)];
            e.xb = e.bottom.x;
            // dx is the x change per unit of y, and its denominator is never zero. For bottom
            // (0,0) and top (2,4), dx is 0.5.
            e.dx = (e.top.x - e.bottom.x) / (e.top.y - e.bottom.y);
            e.type = type;
            e.side[kClip] = clipSide_;
            e.side[kSubject] = 0;
            // The edges of one bound are chained bottom to top through successor.
            if (last)
                last->successor = &e;
            else
                first = &e;
            last = &e;
        }
        tables_.bounds.push_back(first);
    }

    ClipTables& tables_;
    int clipSide_;
};

size_t VertexCount(const PolygonSet& set) {
    size_t n = 0;
    for (const auto& c : set.contours)
        n += c.vertices.size();
    return n;
}

} // namespace

void BuildClipTables(const PolygonSet& subject, const std::vector<char>& useSubject, const PolygonSet& clip,
                     const std::vector<char>& useClip, int clipSide, ClipTables& tables) {
    // Every ring edge belongs to at most one bound: this capacity is never exceeded.
    tables.edges.clear();
    // The successor links and the bounds entries point into edges, so a reallocation would leave
    // them dangling.
    tables.edges.reserve(VertexCount(subject) + VertexCount(clip));
    TableBuilder builder(tables, clipSide);
    auto add = [&](const PolygonSet& set, const std::vector<char>& use, int type) {
        for (size_t i = 0; i < set.contours.size(); ++i) {
            // Both use vectors need an entry for every contour of their set.
            if (!use[i] || !AllFinite(set.contours[i])) continue;
            builder.AddContour(WorkingRing(set.contours[i], tables.beams), type);
        }
    };
    add(subject, useSubject, kSubject);
    add(clip, useClip, kClip);
    builder.Finish();
    // Once sorted and deduplicated, each kept vertex height appears exactly once, in ascending
    // order.
    std::sort(tables.beams.begin(), tables.beams.end());
    tables.beams.erase(std::unique(tables.beams.begin(), tables.beams.end()), tables.beams.end());
}

} // namespace turning::clip
