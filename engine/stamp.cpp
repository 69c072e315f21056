// One tool placement: the tool's height map pressed into the grid in the chosen quadrants.
#include "engine/cut.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"

#include <algorithm>
#include <cmath>

namespace {

// mm: a non-cutting part resting on material (rounding of the heights) does not collide yet.
constexpr float kTouch = 1e-3f;

struct StampContext {
    float* top;
    float* bottom;
    const float* map;
    const uint8_t* nonCutting; // with collisions: the map's elements that do not cut
    int N, cellsX, cellsZ, ix, iz;
    float tip, effectiveCutting;
    bool inner, collisions;
    double raw = 0;
    uint64_t visits = 0;
    int collision = 0;
    bool changedTop = false, changedBottom = false;
};

// Cuts one quadrant (sx, sz = +-1). Checked: the footprint reaches outside the grid.
template <bool Checked, bool Collisions> void StampQuadrant(StampContext& c, int sx, int sz) {
    for (int i = 0; i < c.N; ++i) {
        const int cx = c.ix + sx * i;
        if (Checked && (cx < 0 || cx >= c.cellsX)) continue;
        float* T = c.top + size_t(cx) * size_t(c.cellsZ);
        float* B = c.bottom + size_t(cx) * size_t(c.cellsZ);
        const float* row = c.map + size_t(i) * size_t(c.N);
        int j = 0;
        for (; j < c.N; ++j) {
            const float v = row[j];
            if (v < 0) {
                if (c.inner) continue;
                break; // beyond the first gap a row has nothing more
            }
            const int cz = c.iz + sz * j;
            if (Checked && (cz < 0 || cz >= c.cellsZ)) {
                if ((sz > 0) == (cz >= c.cellsZ)) break; // past the grid's far edge: only further out
                continue;                                // not yet reached the grid
            }
            const float P = c.tip + v;
            const float Q = T[cz];
            if (Collisions && c.nonCutting && c.nonCutting[size_t(i) * size_t(c.N) + size_t(j)]) {
                // Shank, cone or bore ceiling: material above its underside is a collision and stays.
                if (Q != 0 && Q - P > kTouch) c.collision = 1;
                continue;
            }
            // Only material can collide: an empty column (Q == 0) beside the part is free space.
            if (Collisions && Q != 0 && Q - P > c.effectiveCutting) c.collision = 1;
            const float Bv = B[cz];
            if (P <= Bv) {
                if (Q != 0 || Bv != 0) {
                    c.raw += double(Q - Bv);
                    T[cz] = 0;
                    B[cz] = 0;
                    c.changedTop = c.changedBottom = true;
                }
            } else if (P < Q) {
                c.raw += double(Q - P);
                T[cz] = P;
                c.changedTop = true;
            }
        }
        c.visits += uint64_t(j);
    }
}

template <bool Checked> void StampQuadrants(StampContext& c, const bool quadrant[4]) {
    static const int signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int q = 0; q < 4; ++q) {
        if (!quadrant[q]) continue;
        if (c.collisions)
            StampQuadrant<Checked, true>(c, signs[q][0], signs[q][1]);
        else
            StampQuadrant<Checked, false>(c, signs[q][0], signs[q][1]);
    }
}

// The spindle nose sits at the reference point: a disc of the spindle's diameter at height y, the
// body above it. Any material above the disc is a collision; the spindle removes nothing. Tiles whose
// tops all lie below the nose are passed over whole.
bool SpindleTouches(const SimInstance& in, PartGrid& g, int ix, int iz, float y) {
    const double r = in.resolution;
    if (!(in.SpindleDiameter > 0) || g.tileSize <= 0 || !(y < float(g.height) + 2 * kHeightBase))
        return false;
    // Cells covered: never more than the grid has, however large the spindle.
    const double rs = std::min(in.SpindleDiameter / 2 / r, double(g.cellsX) + double(g.cellsZ));
    const int R = int(rs);
    const int x1 = std::max(ix - R, 0), x2 = std::min(ix + R, g.cellsX - 1);
    const int z1 = std::max(iz - R, 0), z2 = std::min(iz + R, g.cellsZ - 1);
    if (x1 > x2 || z1 > z2) return false;
    if (g.tileTopBound.size() != size_t(g.tilesX) * size_t(g.tilesZ))
        g.tileTopBound.assign(size_t(g.tilesX) * size_t(g.tilesZ), HUGE_VALF);
    const int ts = g.tileSize;
    for (int tx = x1 / ts; tx <= x2 / ts; ++tx)
        for (int tz = z1 / ts; tz <= z2 / ts; ++tz) {
            float& bound = g.tileTopBound[size_t(tz) + size_t(tx) * size_t(g.tilesZ)];
            if (bound - y <= kTouch) continue;
            const int ax = tx * ts, bx = std::min(ax + ts, g.cellsX) - 1;
            const int az = tz * ts, bz = std::min(az + ts, g.cellsZ) - 1;
            float highest = 0;
            bool hit = false;
            for (int cx = ax; cx <= bx; ++cx) {
                const double dx = double(cx - ix);
                const double w2 = rs * rs - dx * dx;
                const int half = w2 >= 0 ? int(std::sqrt(w2)) : -1;
                for (int cz = az; cz <= bz; ++cz) {
                    const float Q = g.top[g.Index(cx, cz)];
                    highest = std::max(highest, Q);
                    if (!hit && half >= 0 && std::abs(cz - iz) <= half && Q != 0 && Q - y > kTouch)
                        hit = true;
                }
            }
            bound = highest; // exact now; cuts can only lower it further
            if (hit) return true;
        }
    return false;
}

void CutGrid(SimInstance& in, PartGrid& g, const ToolModel& t, int ix, int iz, double y, double& rawVolume,
             int& collision) {
    bool quadrant[4] = {true, true, true, true};
    if (in.lastStampValid && t.underSideRises) {
        const int lx = in.lastStampCell[0], lz = in.lastStampCell[1];
        const double ly = in.lastStampHeight;
        const bool down = y < ly;
        quadrant[0] = lx < ix || lz < iz || down; // (+X, +Z)
        quadrant[1] = lx < ix || iz < lz || down; // (+X, -Z)
        quadrant[2] = ix < lx || lz < iz || down; // (-X, +Z)
        quadrant[3] = ix < lx || iz < lz || down; // (-X, -Z)
    }
    StampContext c{g.top.data(),
                   g.bottom.data(),
                   t.heightMap.data(),
                   t.nonCutting.empty() ? nullptr : t.nonCutting.data(),
                   t.mapSize,
                   g.cellsX,
                   g.cellsZ,
                   ix,
                   iz,
                   float(y - t.referenceOffset),
                   float(t.effectiveCutting),
                   t.effectiveInner > 0,
                   in.CheckCollisions != 0};
    const int N = t.mapSize;
    const bool inside =
        ix - (N - 1) >= 0 && ix + (N - 1) < g.cellsX && iz - (N - 1) >= 0 && iz + (N - 1) < g.cellsZ;
    if (inside)
        StampQuadrants<false>(c, quadrant);
    else
        StampQuadrants<true>(c, quadrant);
    rawVolume += c.raw;
    in.cellVisits += c.visits;
    if (c.collision) collision = 1;
    if (in.CheckCollisions && !collision && SpindleTouches(in, g, ix, iz, float(y))) collision = 1;
    if (c.changedTop || c.changedBottom)
        MarkTiles(g, std::max(ix - N + 1, 0), std::min(ix + N - 1, g.cellsX - 1), std::max(iz - N + 1, 0),
                  std::min(iz + N - 1, g.cellsZ - 1), c.changedTop, c.changedBottom);
}

void WidenEnvelope(SimInstance& in, const MoveReport& rep) {
    const double a = in.tool ? in.tool->referenceOffset : 0;
    const double rho = in.tool ? in.tool->effectiveDiameter / 2 : 0;
    double m[3];
    ModelToMachine(in, in.toolPos, m);
    double lo[3], hi[3];
    if (in.Orientation == 1) {
        lo[0] = m[0] - rho, hi[0] = m[0] + rho;
        lo[1] = hi[1] = m[1] - a;
        lo[2] = m[2] - rho, hi[2] = m[2] + rho;
    } else {
        lo[0] = m[0] - rho, hi[0] = m[0] + rho;
        lo[1] = m[1] - rho, hi[1] = m[1] + rho;
        lo[2] = hi[2] = m[2] - a;
    }
    for (int k = 0; k < 3; ++k) {
        if (rep.envMin) rep.envMin[k] = std::min(rep.envMin[k], lo[k]);
        if (rep.envMax) rep.envMax[k] = std::max(rep.envMax[k], hi[k]);
    }
}

} // namespace

void Stamp(SimInstance& in, int ix, int iz, double y, const MoveReport& rep, double& rawVolume,
           int& collision) {
    LibraryGuard guard(LibraryLock());
    if (!rep.envelopeOnly && in.part && in.tool && in.tool->mapSize > 0 && !in.part->top.empty())
        CutGrid(in, *in.part, *in.tool, ix, iz, y, rawVolume, collision);
    in.lastStampCell[0] = ix;
    in.lastStampCell[1] = iz;
    in.lastStampHeight = y;
    in.lastStampValid = 1;
    in.toolPos[0] = ix * in.resolution;
    in.toolPos[1] = y;
    in.toolPos[2] = iz * in.resolution;
    if (rep.envMin || rep.envMax) WidenEnvelope(in, rep);
}
