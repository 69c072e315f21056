#include "tests/engine/reference_stamp.h"

#include <cstddef>

namespace {

// One quadrant (sx, sz = +-1); Checked: the footprint reaches outside the grid.
template <bool Checked, bool Collisions> void Quadrant(StampCells& c, int sx, int sz) {
    for (int i = 0; i < c.N; ++i) {
        const int cx = c.ix + sx * i;
        if (Checked && (cx < 0 || cx >= c.cellsX)) continue;
        float* T = c.top + size_t(cx) * size_t(c.cellsZ);
        float* B = c.bottom + size_t(cx) * size_t(c.cellsZ);
        const float* row = c.map + size_t(i) * size_t(c.N);
        for (int j = 0; j < c.N; ++j) {
            const float v = row[j];
            if (v < 0) continue; // no tool here; further out there may be more
            ++c.visits;
            const int cz = c.iz + sz * j;
            if (Checked && (cz < 0 || cz >= c.cellsZ)) continue;
            const float P = c.tip + v;
            const float Q = T[cz];
            if (Collisions && c.nonCutting && c.nonCutting[size_t(i) * size_t(c.N) + size_t(j)]) {
                if (Q != 0 && Q - P > kStampTouch) c.collision = 1;
                continue;
            }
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
    }
}

template <bool Checked> void Quadrants(StampCells& c) {
    static const int signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int q = 0; q < 4; ++q) {
        if (!c.quadrant[q]) continue;
        if (c.collisions)
            Quadrant<Checked, true>(c, signs[q][0], signs[q][1]);
        else
            Quadrant<Checked, false>(c, signs[q][0], signs[q][1]);
    }
}

} // namespace

void ReferenceStampCells(StampCells& c) {
    const int N = c.N;
    const bool inside =
        c.ix - (N - 1) >= 0 && c.ix + (N - 1) < c.cellsX && c.iz - (N - 1) >= 0 && c.iz + (N - 1) < c.cellsZ;
    if (inside)
        Quadrants<false>(c);
    else
        Quadrants<true>(c);
}
