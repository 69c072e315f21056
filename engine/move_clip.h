// Where a milling stamp can matter: moves skip the stretches of air far from the part instead of
// walking them cell by cell. Skipping is exact: a skipped stamp could neither cut nor collide.
#pragma once

#include "engine/cut.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// Stamp positions (grid cells along model X and Z, reference height along model Y, all
// grid-relative) at which a stamp can change the grid or meet material: the grid grown by the
// tool's map (and the spindle with collisions) on each side, below the part's highest top plus the
// tool's reach. Empty when nothing can be cut (no part, no tool map, an envelope-only move).
// Under heightBottom the tool's whole map and the spindle's nose lie below every bottom: a stamp
// there takes all the material its footprint meets and finds every collision the spindle can
// have at that cell, so further stamps under it at the same cell change nothing.
struct StampRegion {
    bool empty = true;
    double r = 1;
    double cellLo[2] = {}, cellHi[2] = {}; // X, Z
    double heightTop = 0;
    double heightBottom = -HUGE_VAL;
};
StampRegion ReachableRegion(SimInstance& in, const MoveReport& rep);

// Steps of a vertical walk at one cell (each of the resolution r, from `from` towards `to`) that can be
// passed over without a stamp: air above the region, and, once a stamp at this cell went under heightBottom
// (`floored`), the stamps under it. At most all but the last two steps, so that the walk still
// ends as it would.
long PassableSteps(const StampRegion& reg, bool skipping, double r, double from, double to, bool floored);

// Whether air may be skipped for a move of `steps` steps: always without live update; with it the
// tool is seen travelling, so only moves too long to watch are shortened.
bool SkipAir(const SimInstance& in, double steps);

// Steps [first, last] of a digital line (major axis `major` cells long, minor axis `minor`) whose
// stamps may lie in the region; first > last when none. Cells of step n: start + e * n along the
// major axis and start + e * MinorSteps(n) along the minor one; heights y0 + n * u.
struct LineSteps {
    long first = 0, last = -1;
};
LineSteps LineStepsInRegion(const StampRegion& reg, bool majorIsX, long major, long minor, int startMajor,
                            int eMajor, int startMinor, int eMinor, double y0, double u, double r);
// Minor-axis steps taken before step n of a Bresenham walk starting with error 2 minor - major.
inline long MinorSteps(long n, long major, long minor) {
    return (2 * minor * n + major) / (2 * major);
}
// `y` after n additions of u, as the walk accumulates it.
double Accumulate(double y, double u, long n);

// The plane geometry of an arc as CutArc walks it: step n lies at angle n * delta from the start
// vector (vu, vw) about (cu, cw), turned in sense k; its axial coordinate starts at qStart and
// grows by axialStep per step.
struct ArcGeometry {
    int plane;
    double cu, cw, vu, vw, k, delta, R, qStart, axialStep;
    void At(long n, double& u, double& w, double& q) const;
};

// Arc steps 1 .. last that may stamp in the region, as ascending closed ranges.
using StepRanges = std::vector<std::pair<long, long>>;
StepRanges ArcStepsInRegion(const StampRegion& reg, const ArcGeometry& a, long last);

// The arc walk passes over steps n1 .. n2 without stamping: the envelope is widened by what their
// stamps would have reached (the ends and the circle's extreme points between them, at most a cell
// more than the stamps), q is advanced as the walk would have, and the previous cell becomes that
// of step n2.
void SkipArcSteps(SimInstance& in, const MoveReport& rep, const ArcGeometry& a, long n1, long n2, double& q,
                  int& lastCu, int& lastCw);

// Widens the envelope by a stamp at (ix, iz, y) without cutting; the last-stamp record is
// invalidated (the next stamp is not the neighbour of the previous one).
void WidenOnly(SimInstance& in, const MoveReport& rep, int ix, int iz, double y);
