// Turning moves: straight and circular moves that sweep the tool polygon through the profile.
#include "engine/cut.h"
#include "engine/instance.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"
#include "turning/turning.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace turning {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// No lathe travels a metre this far; such numbers come from an accident, not a program.
constexpr double kFarAway = 1e9;
// At most this many cutting steps per move: the step grows on longer moves rather than letting a
// move clip for minutes.
constexpr double kMaxSteps = 100000;

bool Travellable(const double p[3]) {
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(p[k]) < kFarAway)) return false;
    return true;
}

bool OutputsGiven(const MoveReport& rep) {
    return rep.envelopeOnly || (rep.pathLength && rep.removedVolume && rep.cutSection && rep.collision);
}

// Thread pitch as a step length: anything but a positive finite number means no threading.
double Pitch(const SimInstance& in) {
    return std::isfinite(in.pitch) && in.pitch > 0 ? in.pitch : 0;
}

const Profile& ToolPolygon(const SimInstance& in) {
    static const Profile none;
    return in.tool ? in.tool->turnPolygon : none;
}

// Raw accumulators of one move, mm^3 and mm^3 per mm.
struct Tally {
    double volume = 0;
    double section = 0;
    double sampledVolume = 0;
    double sampleX = 0, sampleZ = 0; // line: position of the last sample
    double arcLength = 0;            // arc: length since the last sample

    void SampleLine(const SimInstance& in) {
        const double d = std::hypot(in.toolPos[0] - sampleX, in.toolPos[2] - sampleZ);
        if (!(d >= 1)) return;
        section = std::max(section, (volume - sampledVolume) / d);
        sampleX = in.toolPos[0], sampleZ = in.toolPos[2];
        sampledVolume = volume;
    }

    void SampleArc(double length) {
        arcLength += length;
        if (!(arcLength >= 1)) return;
        section = std::max(section, (volume - sampledVolume) / arcLength);
        sampledVolume = volume;
        arcLength = 0;
    }
};

// Bounding box of the material, (axial, radial); cuts only shrink the profile, so the box taken at
// the start of a move stays true for the whole move.
struct Box {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
};

Box MaterialBox(const SimInstance& in) {
    Box b;
    if (!in.part) return b;
    for (const ProfilePoint& p : in.part->profile) {
        b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

bool Inside(const Profile& poly, double x, double y) {
    bool in = false;
    for (std::size_t i = 0, n = poly.size(), j = n - 1; i < n; j = i++) {
        const ProfilePoint a = poly[i], b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

bool SegmentMeetsBox(ProfilePoint a, ProfilePoint b, const Box& r) {
    // Liang-Barsky clipping of the segment against the box.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - r.x0, r.x1 - a.x, a.y - r.y0, r.y1 - a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
        } else {
            const double t = q[k] / p[k];
            if (p[k] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    return t0 <= t1;
}

// Whether the tool polygon placed at (x, z) and moved by up to `reach` can meet the material box:
// a step whose tool stays clear of the box removes nothing, whatever the part's shape inside it.
bool ToolMayMeet(const Profile& tool, double x, double z, double reach, const Box& material) {
    if (tool.empty() || !(material.x0 <= material.x1)) return false;
    const double m = reach + 1e-6 * (1 + std::fabs(x) + std::fabs(z)) + 0.01;
    const Box r{material.x0 - x - m, material.y0 - z - m, material.x1 - x + m, material.y1 - z + m};
    for (std::size_t i = 0, n = tool.size(); i < n; ++i)
        if (SegmentMeetsBox(tool[i], tool[(i + 1) % n], r)) return true;
    return Inside(tool, r.x0, r.y0); // the box inside the tool
}

void ResetOutputs(const MoveReport& rep) {
    *rep.pathLength = 0;
    *rep.removedVolume = 0;
    *rep.cutSection = 0;
    *rep.collision = 0;
}

void Finish(const SimInstance& in, Tally& tally, const MoveReport& rep) {
    if (*rep.pathLength > 0) tally.section = std::max(tally.section, tally.volume / *rep.pathLength);
    const double least = std::pow(0.1 * in.resolution, 3);
    const double volume = tally.volume / 1000, section = tally.section / 1000;
    *rep.removedVolume = volume < least ? 0 : volume;
    *rep.cutSection = section < least ? 0 : section;
    *rep.collision = 0; // turning moves never collide
}

} // namespace

void ClampTurnPart(SimInstance& in, const double size[3], const double position[3]) {
    auto part = std::make_unique<PartGrid>();
    NewTurnPart(*part, size[0], size[1], size[2]);
    PlacePart(in, *part, position);
    in.part = std::move(part);
}

void SubtractToolArea(SimInstance& in, const Profile& polygon, double x, double z, double& rawVolume,
                      const MoveReport& rep, bool mayCut) {
    LibraryGuard guard(LibraryLock());
    if ((mayCut || !in.skipAir) && !rep.envelopeOnly && in.part && !in.part->profile.empty() &&
        !ToolPolygon(in).empty()) {
        ++in.moveSteps;
        PartGrid& g = *in.part;
        ClipAllowance allowance{g.turnWorkLeft, g.turnWorkExhausted};
        rawVolume += CutProfile(g.profile, g.partVolume, polygon, &allowance);
        g.turnWorkLeft = allowance.left;
        g.turnWorkExhausted = allowance.exhausted;
    }
    in.toolPos[0] = x, in.toolPos[1] = 0, in.toolPos[2] = z;
    if (!rep.envMin && !rep.envMax) return;
    double m[3];
    ModelToMachine(in, in.toolPos, m);
    const double w = in.tool && !in.tool->shape.turn.drill ? in.tool->shape.turn.Radius : 0;
    const double lo[3] = {m[0] - w, 0, m[2] - w}, hi[3] = {m[0] + w, 0, m[2] + w};
    for (int k = 0; k < 3; ++k) {
        if (rep.envMin) rep.envMin[k] = std::min(rep.envMin[k], lo[k]);
        if (rep.envMax) rep.envMax[k] = std::max(rep.envMax[k], hi[k]);
    }
}

void TurnLine(SimInstance& in, const double target[3], double feed, const MoveReport& rep, int rapid) {
    double t[3];
    MachineToModel(in, target, t);
    const double s[3] = {in.toolPos[0], in.toolPos[1], in.toolPos[2]};
    if (!Travellable(t) || !Travellable(s)) {
        in.moveLimits |= FRAXION_MOVE_NOT_MADE;
        return;
    }
    if (!OutputsGiven(rep)) return;
    t[1] = 0;
    in.stopRequested = 0;
    in.moveStartTick = in.clock.now();
    const double vx = t[0] - s[0], vz = t[2] - s[2];
    const double length = std::hypot(vx, vz);
    Tally tally;
    tally.sampleX = s[0], tally.sampleZ = s[2];
    if (!rep.envelopeOnly) {
        RecordPath(in, t, nullptr, rapid, 0, 0, 0, 0);
        ResetOutputs(rep);
        *rep.pathLength = length;
    }
    const double ux = length > 0 ? vx / length : 0, uz = length > 0 ? vz / length : 0;
    const double e = std::max({in.resolution, Pitch(in), length / kMaxSteps});
    const bool sweep = in.resolution > Pitch(in);
    const double stepTime = e / feed * 60;
    SweptPolygon poly = SweptToolPolygon(ToolPolygon(in), sweep, ux, uz, {s[0], s[2]});
    double remaining = length, px = s[0], pz = s[2], time = 0;
    // Steps whose tool stays clear of the material are not clipped: far moves cost no clipping.
    const Box material = MaterialBox(in);
    const double stepReach = sweep ? e : 0;
    while (e < remaining) {
        px += e * ux, pz += e * uz;
        AdvanceSweep(poly, e * ux, e * uz);
        SubtractToolArea(in, poly.points, px, pz, tally.volume, rep,
                         ToolMayMeet(ToolPolygon(in), px, pz, stepReach, material));
        if (!rep.envelopeOnly) {
            tally.SampleLine(in);
            RedrawDuringMove(in);
            time += stepTime;
            PaceTo(in, time);
        }
        remaining -= e;
    }
    if (remaining > 0) {
        AdvanceSweep(poly, remaining * ux, remaining * uz);
        SubtractToolArea(in, poly.points, t[0], t[2], tally.volume, rep,
                         ToolMayMeet(ToolPolygon(in), t[0], t[2], sweep ? remaining : 0, material));
        if (!rep.envelopeOnly) {
            tally.SampleLine(in);
            RedrawDuringMove(in);
            PaceTo(in, length / feed * 60);
        }
    }
    {
        LibraryGuard guard(LibraryLock());
        std::copy(t, t + 3, in.toolPos);
    }
    if (rep.envelopeOnly) return;
    RedrawDuringMove(in);
    Finish(in, tally, rep);
}

void TurnArc(SimInstance& in, const double end[3], const double centre[3], int ccw, double feed,
             const MoveReport& rep) {
    double t[3], c[3];
    MachineToModel(in, end, t);
    MachineToModel(in, centre, c);
    const double s[3] = {in.toolPos[0], in.toolPos[1], in.toolPos[2]};
    if (!Travellable(t) || !Travellable(c) || !Travellable(s)) {
        in.moveLimits |= FRAXION_MOVE_NOT_MADE;
        return;
    }
    if (!OutputsGiven(rep)) return;
    const double vx = s[0] - c[0], vz = s[2] - c[2];
    const double R = std::hypot(vx, vz);
    if (!(R > 0)) {
        TurnLine(in, end, feed, rep, 0); // no arc around its own start: a straight move
        return;
    }
    t[1] = c[1] = 0;
    in.stopRequested = 0;
    in.moveStartTick = in.clock.now();
    if (!rep.envelopeOnly) {
        RecordPath(in, t, c, 0, 1, ccw ? 0 : 1, 0, 0);
        ResetOutputs(rep);
    }
    const double e = std::max(in.resolution, Pitch(in));
    const bool sweep = in.resolution > Pitch(in);
    // Angles as seen from the radial axis towards the axial one, in [0, 2 pi).
    auto angle = [](double u, double v) {
        const double a = std::atan2(u, v);
        return a < 0 ? a + kTwoPi : a;
    };
    double sweepAngle = kTwoPi;
    if (s[0] != t[0] || s[2] != t[2]) {
        double d = angle(t[0] - c[0], t[2] - c[2]) - angle(vx, vz);
        if (d <= 0) d += kTwoPi;
        sweepAngle = ccw ? kTwoPi - d : d;
    }
    const double k = ccw ? 1 : -1;
    const double delta = std::max(e / (2 * R), sweepAngle / kMaxSteps);
    const double pathLength = R * sweepAngle;
    if (!rep.envelopeOnly) *rep.pathLength = pathLength;
    const double T = pathLength / feed * 60;
    Tally tally;
    double qx = s[0], qz = s[2];
    const Box material = MaterialBox(in);
    auto cutTo = [&](double px, double pz) {
        SweptPolygon poly = SweptToolPolygon(ToolPolygon(in), sweep, px - qx, pz - qz, {qx, qz});
        AdvanceSweep(poly, px - qx, pz - qz);
        const double reach = sweep ? std::hypot(px - qx, pz - qz) : 0;
        SubtractToolArea(in, poly.points, px, pz, tally.volume, rep,
                         ToolMayMeet(ToolPolygon(in), px, pz, reach, material));
        qx = px, qz = pz;
    };
    for (double i = 1;; ++i) {
        const double phi = i * delta;
        if (!(phi < sweepAngle)) break;
        const double co = std::cos(k * phi), si = std::sin(k * phi);
        cutTo(c[0] + vx * co - vz * si, c[2] + vx * si + vz * co);
        if (!rep.envelopeOnly) {
            RedrawDuringMove(in);
            PaceTo(in, T * phi / sweepAngle);
            tally.SampleArc(R * delta);
        }
    }
    cutTo(t[0], t[2]);
    {
        LibraryGuard guard(LibraryLock());
        std::copy(t, t + 3, in.toolPos);
    }
    if (rep.envelopeOnly) return;
    RedrawDuringMove(in);
    PaceTo(in, T);
    Finish(in, tally, rep);
}

} // namespace turning
