// Milling moves: straight lines along a digital line of cells, arcs in angle steps of half a cell,
// and the jump without cutting.
#include "engine/cut.h"
#include "engine/move_clip.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"
#include "engine/turning_link.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Coordinates beyond this many cells from the grid origin cannot be real travel; such a move
// is ignored instead of being walked cell by cell.
constexpr double kMaxCells = 1e9;
// Stamps passed over as air still take their section samples where the walk would have stamped; a
// pass longer than this (6.5 m at 0.1 mm) is far air, sampled once and then from its end.
constexpr long kSampledSteps = 1L << 16;

double Distance(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

bool WithinCells(const double p[3], double r) {
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(p[k] / r) < kMaxCells)) return false;
    return true;
}

void ResetOutputs(const MoveReport& rep) {
    *rep.pathLength = 0;
    *rep.removedVolume = 0;
    *rep.cutSection = 0;
    *rep.collision = 0;
}

bool OutputsValid(const MoveReport& rep) {
    return rep.envelopeOnly || (rep.pathLength && rep.removedVolume && rep.cutSection && rep.collision);
}

// Stamp plus the per-stamp reporting of a straight move; returns false when the move must end.
struct LineWalker {
    SimInstance& in;
    const MoveReport& rep;
    MoveState& st;
    double feed;

    // Section sampling after a stamp at `pos`: 1 mm from the last sample, a new one.
    bool Sample(const double pos[3]) {
        const double d = Distance(st.samplePos, pos);
        if (!(d >= 1)) return false;
        st.rawSection = std::max(st.rawSection, (st.rawVolume - st.sampleVolume) / d);
        std::copy(pos, pos + 3, st.samplePos);
        st.sampleVolume = st.rawVolume;
        return true;
    }

    // A stamp passed over as air at (cx, cz, y) still takes its sample.
    void SampleOnly(int cx, int cz, double y) {
        if (rep.envelopeOnly) return;
        const double r = in.resolution;
        const double p[3] = {cx * r, y, cz * r};
        Sample(p);
    }

    bool StampAt(int cx, int cz, double y) {
        Stamp(in, cx, cz, y, rep, st.rawVolume, st.collision);
        if (rep.envelopeOnly) return true;
        Sample(in.toolPos);
        RedrawDuringMove(in);
        PaceTo(in, Distance(st.start, in.toolPos) / feed * 60);
        if (st.collision && rep.stopOnCollision) {
            st.stopped = true;
            return false;
        }
        return true;
    }

    // The `steps` stamps (each `step` in height) after the one at height `from` at cell (cx, cz) are
    // passed over: they would remove nothing, but each takes its sample as in the walk. Very long
    // passes (far air) go on from their end after the first sample.
    void PassOver(int cx, int cz, double from, double step, long steps) {
        if (rep.envelopeOnly) return;
        const double r = in.resolution;
        const double end[3] = {cx * r, from + double(steps) * step, cz * r};
        if (Distance(st.samplePos, end) < 1) return;
        double p[3] = {cx * r, from, cz * r};
        for (long k = 0; k < steps; ++k) {
            p[1] += step;
            if (Sample(p) && steps > kSampledSteps) {
                std::copy(end, end + 3, st.samplePos);
                return;
            }
        }
    }
};

// Section sampling by arc length after an arc step that stamps (half a cell of arc).
void SampleArcStep(MoveState& st, double r) {
    st.arcAccumulated += r / 2;
    if (st.arcAccumulated >= 1) {
        st.rawSection = std::max(st.rawSection, (st.rawVolume - st.sampleVolume) / st.arcAccumulated);
        st.sampleVolume = st.rawVolume;
        st.arcAccumulated = 0;
    }
}

// Height after `steps` steps of `step`: added one by one as the walk adds them, so the stamps after a
// pass lie where the walk puts them; far air in one product.
double AdvanceBySteps(double h, double step, long steps) {
    if (steps > kSampledSteps) return h + double(steps) * step;
    for (long k = 0; k < steps; ++k)
        h += step;
    return h;
}

int Cell(double v, double r) {
    return int(std::trunc(v / r));
}

} // namespace

void RecordPath(SimInstance& in, const double end[3], const double* centre, int rapid, int arc, int direction,
                int plane, int jump) {
    const double r = in.resolution;
    const double lower = in.tool ? in.tool->referenceOffset - r / 2 : -r / 2;
    double e[3] = {end[0], end[1] - lower, end[2]};
    double c[3] = {0, 0, 0};
    if (centre) c[0] = centre[0], c[1] = centre[1] - lower, c[2] = centre[2];
    RecordPathSegment(in, e, c, rapid, arc, direction, plane, jump, in.tool ? in.tool->toolNumber : -1);
}

double ReferenceOffset(const SimInstance& in) {
    return in.tool ? in.tool->referenceOffset : 0;
}

void FinishMove(SimInstance& in, MoveState& st, const MoveReport& rep) {
    if (*rep.pathLength > 0) st.rawSection = std::max(st.rawSection, st.rawVolume / *rep.pathLength);
    const double r = in.resolution, factor = r * r / 1000.0, least = std::pow(0.1 * r, 3);
    double volume = st.rawVolume * factor, section = st.rawSection * factor;
    *rep.removedVolume = volume < least ? 0 : volume;
    *rep.cutSection = section < least ? 0 : section;
    *rep.collision = st.collision;
}

bool CutLine(SimInstance& in, const double target[3], double feed, const MoveReport& rep, int rapid) {
    const double r = in.resolution;
    double t[3];
    MachineToModel(in, target, t);
    if (!WithinCells(t, r) || !WithinCells(in.toolPos, r)) {
        in.moveLimits |= FRAXION_MOVE_NOT_MADE;
        return false;
    }
    if (!OutputsValid(rep)) return false;
    in.moveStartTick = in.clock.now();
    MoveState st;
    std::copy(in.toolPos, in.toolPos + 3, st.start);
    std::copy(in.toolPos, in.toolPos + 3, st.samplePos);
    const double* s = st.start;
    if (!rep.envelopeOnly) {
        RecordPath(in, t, nullptr, rapid, 0, 0, 0, 0);
        ResetOutputs(rep);
        *rep.pathLength = Distance(t, s);
    }
    const int sx = Cell(s[0], r), sz = Cell(s[2], r), tx = Cell(t[0], r), tz = Cell(t[2], r);
    const int dx = std::abs(tx - sx), dz = std::abs(tz - sz);
    const int ex = tx < sx ? -1 : 1, ez = tz < sz ? -1 : 1;
    const double e = s[1] > t[1] ? -r : r;
    double y = s[1], h = s[1];
    LineWalker walk{in, rep, st, feed};
    // Air far from the part is passed over (move_clip.h): the steps before and after the region are
    // not walked, and stamps above it only where the move ends.
    const bool skipping = SkipAir(in, double(std::max(dx, dz)) + std::fabs(t[1] - s[1]) / r);
    const StampRegion region = skipping ? ReachableRegion(in, rep) : StampRegion{};
    auto air = [&](double height) {
        const bool passOver = skipping && (region.empty || height > region.heightTop);
        if (!passOver) ++in.moveSteps;
        return passOver;
    };
    // Steps the walk makes without stamping where air is passed over: each still takes its section
    // sample where the walk would have stamped (the cells of the digital line and the stamps every
    // cell size in height between them). Advances the walk's state as the walk does.
    auto sampleSteps = [&](bool majorIsX, int& cMajor, int& cMinor, int eMajor, int eMinor, long& error,
                           long major, long minor, double yy, double hh, double u, long count) {
        for (long i = 0; i < count; ++i) {
            const double next = yy + u;
            const int cx = majorIsX ? cMajor : cMinor, cz = majorIsX ? cMinor : cMajor;
            walk.SampleOnly(cx, cz, yy);
            while (std::fabs(next - hh) > r) {
                hh += e;
                yy = hh;
                walk.SampleOnly(cx, cz, yy);
            }
            if (error >= 0) error -= 2 * major, cMinor += eMinor;
            cMajor += eMajor;
            error += 2 * minor;
            yy = hh = next;
        }
        y = h = yy;
    };
    // Steps of the major axis to walk; jumps over the ones before the region.
    auto enter = [&](long major, long minor, int& cMajor, int& cMinor, int eMajor, int eMinor, long& error,
                     double u, bool majorIsX) {
        LineSteps walkSteps{0, major - 1};
        if (skipping) {
            walkSteps =
                LineStepsInRegion(region, majorIsX, major, minor, cMajor, eMajor, cMinor, eMinor, s[1], u, r);
            if (walkSteps.first > walkSteps.last) walkSteps = {major, major - 1};
        }
        in.moveSteps += uint64_t(std::max(0L, walkSteps.last - walkSteps.first + 1));
        if (const long n = walkSteps.first; n > 0) {
            WidenOnly(in, rep, sx, sz, s[1]);
            if (n <= kSampledSteps) {
                sampleSteps(majorIsX, cMajor, cMinor, eMajor, eMinor, error, major, minor, s[1], s[1], u, n);
                return walkSteps; // the walk's own state after n steps
            }
            const long k = MinorSteps(n, major, minor);
            cMajor += eMajor * int(n);
            cMinor += eMinor * int(k);
            error = 2 * minor * (n + 1) - major - 2 * major * k;
            y = h = Accumulate(s[1], u, n);
            st.samplePos[0] = (majorIsX ? cMajor : cMinor) * r, st.samplePos[1] = y;
            st.samplePos[2] = (majorIsX ? cMinor : cMajor) * r;
        }
        return walkSteps;
    };
    // Past the region: the rest of the line is air up to its end.
    auto leave = [&](bool majorIsX, int cMajor, int cMinor, int eMajor, int eMinor, long error, long major,
                     long minor, long n, double u) {
        if (major - n <= kSampledSteps)
            sampleSteps(majorIsX, cMajor, cMinor, eMajor, eMinor, error, major, minor, y, h, u, major - n);
        else
            y = h = Accumulate(y, u, major - n);
        in.lastStampValid = 0;
    };
    // Air above the region and the repeats under it are passed over in one step (move_clip.h);
    // `floored`: a stamp at this cell went under the region.
    auto pass = [&](int cx, int cz, double to, bool floored) {
        if (const long k = PassableSteps(region, skipping, r, h, to, floored); k > 0) {
            walk.PassOver(cx, cz, h, e, k);
            h = AdvanceBySteps(h, e, k);
        }
    };
    auto under = [&](double height) { return height < region.heightBottom; };
    // Stamps at one cell: at y, then every cell size in height towards `next`.
    auto cellStamps = [&](int cx, int cz, double next) {
        if (!walk.StampAt(cx, cz, y)) return false;
        bool floored = under(y);
        while (std::fabs(next - h) > r) {
            pass(cx, cz, next, floored);
            h += e;
            y = h;
            if (air(y)) {
                walk.SampleOnly(cx, cz, y);
                continue;
            }
            if (!walk.StampAt(cx, cz, y)) return false;
            floored = floored || under(y);
        }
        return true;
    };
    int cx = sx, cz = sz;
    bool running = true;
    if (dx >= dz && dx > 0) {
        const double u = (t[1] - s[1]) / dx;
        long error = 2L * dz - dx;
        const LineSteps steps = enter(dx, dz, cx, cz, ex, ez, error, u, true);
        long n = steps.first;
        while (running && cx != tx) {
            if (n > steps.last) {
                leave(true, cx, cz, ex, ez, error, dx, dz, n, u);
                break;
            }
            ++n;
            double next = y + u;
            if (!(running = cellStamps(cx, cz, next))) break;
            if (error >= 0) error -= 2L * dx, cz += ez;
            cx += ex;
            error += 2L * dz;
            y = h = next;
        }
    } else if (dz > dx) {
        const double u = (t[1] - s[1]) / dz;
        long error = 2L * dx - dz;
        const LineSteps steps = enter(dz, dx, cz, cx, ez, ex, error, u, false);
        long n = steps.first;
        while (running && cz != tz) {
            if (n > steps.last) {
                leave(false, cz, cx, ez, ex, error, dz, dx, n, u);
                break;
            }
            ++n;
            double next = y + u;
            if (!(running = cellStamps(cx, cz, next))) break;
            if (error >= 0) error -= 2L * dz, cx += ex;
            cz += ez;
            error += 2L * dx;
            y = h = next;
        }
    }
    if (running && walk.StampAt(tx, tz, y)) {
        bool floored = under(y);
        for (;;) {
            pass(tx, tz, t[1], floored);
            if (std::fabs(t[1] - h) > r)
                h += e;
            else if (std::fabs(t[1] - h) > 0)
                h = t[1];
            else
                break;
            if (h != t[1] && air(h)) {
                walk.SampleOnly(tx, tz, h);
                continue;
            }
            if (!walk.StampAt(tx, tz, h)) break;
            floored = floored || under(h);
        }
    }
    if (!st.stopped) std::copy(t, t + 3, in.toolPos);
    if (rep.envelopeOnly) return true;
    if (!st.stopped) {
        RedrawDuringMove(in);
        PaceTo(in, Distance(t, s) / feed * 60);
    }
    FinishMove(in, st, rep);
    return true;
}

bool CutArc(SimInstance& in, const double end[3], const double centre[3], int ccw, int plane, double feed,
            const MoveReport& rep) {
    const double r = in.resolution;
    double e[3], c[3];
    MachineToModel(in, end, e);
    MachineToModel(in, centre, c);
    if (!WithinCells(e, r) || !WithinCells(c, r) || !WithinCells(in.toolPos, r)) {
        in.moveLimits |= FRAXION_MOVE_NOT_MADE;
        return false;
    }
    if (!OutputsValid(rep)) return false;
    if (plane != 1 && plane != 2) plane = 0;
    // The sense is the machine's (seen from the positive machine axis); the model's third axis is machine
    // -Y with a vertical tool and machine -Z with a horizontal one, its first machine -X with a horizontal
    // tool. Below, ccw turns about the positive model axis.
    const bool axisReversed = plane == 1 || (plane == 2 && in.Orientation == 1);
    if (axisReversed) ccw = ccw ? 0 : 1;
    in.moveStartTick = in.clock.now();
    MoveState st;
    std::copy(in.toolPos, in.toolPos + 3, st.start);
    const double s[3] = {in.toolPos[0], in.toolPos[1], in.toolPos[2]};
    if (!rep.envelopeOnly) {
        RecordPath(in, e, c, 0, 1, ccw, plane, 0);
        ResetOutputs(rep);
    }
    // Plane coordinates (u, w) and axis a of a model point.
    auto U = [plane](const double* p) { return plane == 2 ? -p[1] : p[0]; };
    auto W = [plane](const double* p) { return plane == 1 ? -p[1] : p[2]; };
    auto A = [plane](const double* p) { return plane == 0 ? p[1] : plane == 1 ? p[2] : p[0]; };
    const double vu = U(s) - U(c), vw = W(s) - W(c);
    const double R = std::hypot(vu, vw);
    const double m = A(e) - A(s);
    double T = 0;
    bool stopped = false;
    if (R > 0) {
        double sweep;
        double k;
        if (U(s) == U(e) && W(s) == W(e)) {
            sweep = kTwoPi;
            k = ccw ? -1 : 1;
        } else {
            auto theta = [](double pu, double pw) {
                double a = std::atan2(pu, pw);
                return a < 0 ? a + kTwoPi : a;
            };
            double d = theta(U(e) - U(c), W(e) - W(c)) - theta(vu, vw);
            if (d < 0) d += kTwoPi;
            sweep = ccw ? d : kTwoPi - d;
            k = ccw ? -1 : 1;
        }
        const double delta = r / (2 * R);
        const double L = R * sweep;
        if (!rep.envelopeOnly) *rep.pathLength = L;
        T = L / feed * 60;
        const double axialStep = m * delta / sweep;
        // Very large radii at fine resolutions give absurd step counts; such an arc is ignored.
        if (!(sweep / delta < 1e9)) return false;
        double q = A(s);
        int lastCu = 0, lastCw = 0;
        bool havePrev = false;
        const long steps = long(std::ceil(sweep / delta));
        // Air far from the part is passed over (move_clip.h): only the ranges of steps that may
        // stamp in the region are walked.
        const ArcGeometry geo{plane, U(c), W(c), vu, vw, k, delta, R, A(s), axialStep};
        const long inside = double(steps) * delta < sweep ? steps : steps - 1;
        const bool skipping = SkipAir(in, double(inside));
        const StepRanges ranges =
            skipping ? ArcStepsInRegion(ReachableRegion(in, rep), geo, inside) : StepRanges{{1, inside}};
        for (const auto& [first, last] : ranges)
            in.moveSteps += uint64_t(last - first + 1);
        size_t range = 0;
        for (long n = 1; n < steps + 1; ++n) {
            if (skipping && n <= inside) {
                while (range < ranges.size() && ranges[range].second < n)
                    ++range;
                const long gapEnd = range < ranges.size() ? ranges[range].first - 1 : inside;
                if (n <= gapEnd) {
                    // The steps of the gap that would have stamped still take their section samples.
                    if (!rep.envelopeOnly && gapEnd - n < kSampledSteps)
                        for (long g = n; g <= gapEnd; ++g) {
                            const double phi = double(g) * delta;
                            if (!(phi < sweep)) break;
                            const double ca = std::cos(k * phi), sa = std::sin(k * phi);
                            const int cu = Cell(U(c) + vu * ca - vw * sa, r);
                            const int cw = Cell(W(c) + vu * sa + vw * ca, r);
                            if (havePrev && cu == lastCu && cw == lastCw) continue;
                            havePrev = true;
                            lastCu = cu, lastCw = cw;
                            SampleArcStep(st, r);
                        }
                    SkipArcSteps(in, rep, geo, n, gapEnd, q, lastCu, lastCw);
                    havePrev = true;
                    n = gapEnd;
                    continue;
                }
            }
            const double phi = n * delta;
            if (!(phi < sweep)) break;
            const double ca = std::cos(k * phi), sa = std::sin(k * phi);
            const double pu = U(c) + vu * ca - vw * sa, pw = W(c) + vu * sa + vw * ca;
            const int cu = Cell(pu, r), cw = Cell(pw, r);
            if (!havePrev || cu != lastCu || cw != lastCw) {
                havePrev = true;
                lastCu = cu, lastCw = cw;
                if (plane == 0)
                    Stamp(in, cu, cw, q, rep, st.rawVolume, st.collision);
                else if (plane == 1)
                    Stamp(in, cu, Cell(q, r), -pw, rep, st.rawVolume, st.collision);
                else
                    Stamp(in, Cell(q, r), cw, -pu, rep, st.rawVolume, st.collision);
                if (!rep.envelopeOnly) {
                    RedrawDuringMove(in);
                    PaceTo(in, T * phi / sweep);
                    SampleArcStep(st, r);
                    if (st.collision && rep.stopOnCollision) {
                        stopped = true;
                        break;
                    }
                }
            }
            q += axialStep;
        }
    }
    if (!stopped) {
        Stamp(in, Cell(e[0], r), Cell(e[2], r), e[1], rep, st.rawVolume, st.collision);
        std::copy(e, e + 3, in.toolPos);
    }
    if (rep.envelopeOnly) return true;
    if (!stopped) {
        RedrawDuringMove(in);
        PaceTo(in, T);
    }
    FinishMove(in, st, rep);
    return true;
}

extern "C" {

void FraxionMoveSkip(SimInstance* instance, const double* position) {
    Shield([&] {
        if (!instance || !Finite3(position)) return;
        SimInstance& in = *instance;
        MachineToModel(in, position, in.toolPos);
        in.lastStampValid = 0;
        RecordPath(in, in.toolPos, nullptr, 0, 0, 0, 0, 1);
        if (in.liveUpdate && (in.redrawPending || !in.stopRequested || in.speed == 0)) {
            RequestRedraw(in, 0, in.redrawPending ? 1 : 0, in.redrawPending ? 0 : 1);
            in.redrawPending = 0;
        }
    });
}

void FraxionMoveLin(SimInstance* instance, const double* target, double feed, double* envMin, double* envMax,
                    int envelopeOnly, double* pathLength, double* removedVolume, double* cutSection,
                    int* collision, int stopOnCollision, int rapid) {
    Shield([&] {
        if (!instance || !Finite3(target) || !std::isfinite(feed)) return;
        instance->stopRequested = 0;
        const MoveReport rep{envMin,        envMax,     envelopeOnly, pathLength,
                             removedVolume, cutSection, collision,    stopOnCollision};
        if (instance->Turning) {
            TurningMoveLin(*instance, target, feed, rep, rapid);
        } else {
            double t[3];
            MachineToModel(*instance, target, t);
            const DesignMoveFloor floor(*instance,
                                        std::min(t[1], instance->toolPos[1]) - ReferenceOffset(*instance));
            CutLine(*instance, target, feed, rep, rapid);
        }
    });
}

void FraxionMoveArc(SimInstance* instance, const double* end, const double* centre, int ccw, int plane,
                    double feed, double* envMin, double* envMax, int envelopeOnly, double* pathLength,
                    double* removedVolume, double* cutSection, int* collision, int stopOnCollision) {
    Shield([&] {
        if (!instance || !Finite3(end) || !Finite3(centre) || !std::isfinite(feed)) return;
        instance->stopRequested = 0;
        const MoveReport rep{envMin,        envMax,     envelopeOnly, pathLength,
                             removedVolume, cutSection, collision,    stopOnCollision};
        if (instance->Turning) {
            TurningMoveArc(*instance, end, centre, ccw, feed, rep);
        } else {
            // Below the lower end, and for an arc standing upright below its centre by its radius.
            double e[3], c[3];
            MachineToModel(*instance, end, e);
            MachineToModel(*instance, centre, c);
            const double* s = instance->toolPos;
            const double r = std::sqrt((s[0] - c[0]) * (s[0] - c[0]) + (s[1] - c[1]) * (s[1] - c[1]) +
                                       (s[2] - c[2]) * (s[2] - c[2]));
            const double low = std::min({s[1], e[1], plane == 0 ? s[1] : c[1] - r});
            const DesignMoveFloor floor(*instance, low - ReferenceOffset(*instance));
            CutArc(*instance, end, centre, ccw, plane, feed, rep);
        }
    });
}

int FraxionMoveLimits(SimInstance* instance) {
    return Shield(0, [&]() -> int { return instance ? std::exchange(instance->moveLimits, 0) : 0; });
}

} // extern "C"
