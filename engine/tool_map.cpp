// Height maps of milling tools: one quadrant of the tool's underside on the grid's cell raster.
#include "engine/instance.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// A map side beyond this many cells is refused: 64 M elements (320 MB with the collision flags), a
// tool of 3.2 m at 0.2 mm. Every stamp of such a tool touches millions of cells; a larger one
// would take minutes per move and gigabytes before the first.
constexpr double kMaxMapSide = 8192;

// Map size for a covered radius; 0 (the tool cannot be mapped and cuts nothing) when the map would
// be absurdly large or does not fit into memory.
int MapSize(double radius, double r) {
    double n = std::trunc(radius / r);
    if (!(n >= 1) || n > kMaxMapSide || !MemoryAvailable(n * n * (sizeof(float) + 1))) return 0;
    return int(n);
}

// True when the underside never falls going outwards along a row or a column and has no gap inside:
// a cell the trailing side of a sideways step reaches was then cut as deep already.
bool UnderSideRises(const std::vector<float>& map, int N) {
    constexpr float kFlat = 1e-3f; // mm: rounding in a flat face is no hollow
    auto at = [&](int i, int j) { return map[size_t(j) + size_t(i) * size_t(N)]; };
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const float v = at(i, j);
            if (v < 0) continue;
            if (i > 0 && !(at(i - 1, j) >= 0 && at(i - 1, j) <= v + kFlat)) return false;
            if (j > 0 && !(at(i, j - 1) >= 0 && at(i, j - 1) <= v + kFlat)) return false;
        }
    return true;
}

// `nonCuttingAt(rho, v)`: the tool offers material there but does not cut with it; only asked with
// CheckCollisions (`c`), when such parts are in the map at all.
template <class F, class G> void FillMap(ToolModel& t, double r, bool c, F valueAt, G nonCuttingAt) {
    const int N = t.mapSize;
    t.heightMap.assign(size_t(N) * size_t(N), -1.0f);
    t.nonCutting.assign(c ? size_t(N) * size_t(N) : 0, 0);
    t.mapHighest = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double rho = r * std::sqrt(double(i * i + j * j));
            const double v = valueAt(rho);
            t.heightMap[size_t(j) + size_t(i) * N] = float(v);
            if (v >= 0) t.mapHighest = std::max(t.mapHighest, double(float(v)));
            if (c && v >= 0) t.nonCutting[size_t(j) + size_t(i) * N] = nonCuttingAt(rho, v) ? 1 : 0;
        }
    t.underSideRises = UnderSideRises(t.heightMap, N);
    BuildStampRows(t);
}

} // namespace

void ParametricHeightMap(ToolModel& t, double r, bool c) {
    const ToolMillShape& m = t.shape.mill;
    const double D = m.FluteDiameter, F = m.TipDiameter, I = m.InnerDiameter, S = m.ShankDiameter,
                 a = m.Angle, Lf = m.FluteLength, Ch = m.BevelLength, Lc = m.CuttingLength;
    t.effectiveDiameter = D;
    t.effectiveInner = I;
    t.referenceOffset = m.FreeLength;
    t.effectiveCutting = Lc;
    t.mapSize = MapSize((c && S >= D) ? S / 2 : D / 2, r);
    const double w0 = F / 2, k = (D - F) / 2, ta = std::tan(a * kDeg);
    auto nonCutting = [&](double rho, double v) { return rho < I / 2 || rho >= D / 2 || v > Lc; };
    FillMap(
        t, r, c,
        [&](double rho) -> double {
            if (rho < I / 2) return c ? Lc : -1;
            if (rho < w0) return 0;
            if (rho < D / 2) {
                double v =
                    a != 0 ? ta * (rho - w0) : k - std::sqrt(std::max(0.0, k * k - (rho - w0) * (rho - w0)));
                return (!c && v > Lc) ? -1 : v;
            }
            if (c && rho < S / 2) return Lf + Ch * (rho - D / 2) / ((S - D) / 2);
            return -1;
        },
        nonCutting);
}

void FreeFormHeightMap(ToolModel& t, double r, bool c) {
    const ToolFreeShape& f = t.shape.freeForm;
    t.effectiveDiameter = f.FluteDiameter;
    t.effectiveInner = 0;
    t.referenceOffset = f.FreeLength;
    t.effectiveCutting = f.CuttingLength;
    t.mapSize = 0;
    t.heightMap.clear();
    t.nonCutting.clear();
    std::vector<ProfilePoint> o;
    if (!FreeFormOutline(t.shape, o)) return;
    const double Lc = f.CuttingLength;
    double dmax = 0, hmax = 0, eff = 0;
    for (const ProfilePoint& p : o) {
        dmax = std::max(dmax, 2 * p.x);
        hmax = std::max(hmax, p.y);
        if (p.y == Lc) eff = std::max(eff, 2 * p.x);
    }
    t.effectiveDiameter = eff;
    t.mapSize = MapSize((c ? dmax : eff) / 2, r);
    auto nonCutting = [&](double, double v) { return v > Lc; };
    FillMap(
        t, r, c,
        [&](double rho) -> double {
            // Vertical segment (rho, -1) -> (rho, hmax) against every outline edge; both parameters in [0,
            // 1).
            const double ax = rho, ay = -1, bx = 0, by = hmax + 1; // direction of the vertical segment
            double best = HUGE_VAL;
            for (size_t k = 0; k + 1 < o.size(); ++k) {
                double px = o[k].x, py = o[k].y, qx = o[k + 1].x - px, qy = o[k + 1].y - py;
                double den = bx * qy - by * qx;
                if (den == 0) continue;
                double s = ((px - ax) * qy - (py - ay) * qx) / den;
                double u = ((px - ax) * by - (py - ay) * bx) / den;
                if (s < 0 || s >= 1 || u < 0 || u >= 1) continue;
                double h = ay + s * by;
                if ((c || h <= Lc) && h < best) best = h;
            }
            return best == HUGE_VAL ? -1 : best;
        },
        nonCutting);
}

void RebuildToolMap(SimInstance& in) {
    if (!in.tool || in.Turning) return;
    ToolModel& t = *in.tool;
    if (t.shape.free)
        FreeFormHeightMap(t, in.resolution, in.CheckCollisions != 0);
    else
        ParametricHeightMap(t, in.resolution, in.CheckCollisions != 0);
}
