// The six milling cycles as fixed sequences of straight and circular moves.
#include "engine/cut.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
// Level and lap counts beyond this cannot come from a real program; such a cycle is invalid
// rather than a near-endless loop.
constexpr double kMaxRepeats = 1e6;

// One running cycle: start point, accumulated outputs, sub-moves.
class Cycle {
  public:
    Cycle(SimInstance& in, const MoveReport& rep) : in_(in), rep_(rep) {
        double m[3];
        ModelToMachine(in, in.toolPos, m);
        Xs = m[0], Ys = m[1], Zs = m[2];
    }

    void Begin() {
        if (!rep_.envelopeOnly)
            *rep_.pathLength = *rep_.removedVolume = *rep_.cutSection = 0, *rep_.collision = 0;
        in_.stopRequested = 0;
    }

    // Offset (a, b) turned by `angle` degrees about the start point.
    void Offset(double a, double b, double angle, double& x, double& y) const {
        double c = std::cos(angle * kDeg), s = std::sin(angle * kDeg);
        x = Xs + a * c - b * s;
        y = Ys + b * c + a * s;
    }

    // Returns false when the cycle must end (collision with stop-on-collision).
    bool Line(double x, double y, double z, double feed, int rapid) {
        const double p[3] = {x, y, z};
        Sub sub(rep_);
        CutLine(in_, p, feed, sub.rep, rapid);
        return Take(sub);
    }
    bool Arc(double x, double y, double z, double cx, double cy, int ccw, double feed) {
        const double p[3] = {x, y, z}, c[3] = {cx, cy, z};
        Sub sub(rep_);
        CutArc(in_, p, c, ccw, 0, feed, sub.rep);
        return Take(sub);
    }

    double Xs, Ys, Zs;

  private:
    struct Sub {
        explicit Sub(const MoveReport& outer) : rep(outer) {
            rep.pathLength = &length, rep.removedVolume = &volume, rep.cutSection = &section,
            rep.collision = &collision;
        }
        MoveReport rep;
        double length = 0, volume = 0, section = 0;
        int collision = 0;
    };

    bool Take(const Sub& sub) {
        if (rep_.envelopeOnly) return true;
        *rep_.pathLength += sub.length;
        *rep_.removedVolume += sub.volume;
        *rep_.cutSection = std::max(*rep_.cutSection, sub.section);
        if (sub.collision) {
            *rep_.collision = 1;
            if (rep_.stopOnCollision) return false;
        }
        return true;
    }

    SimInstance& in_;
    const MoveReport& rep_;
};

// Depth levels below the start: the first at min(H + D, total), then D deeper, the last at total.
struct Levels {
    double total, H, D;
    double First() const { return std::min(H + D, total); }
    double Next(double d) const { return std::min(d + D, total); }
    bool Last(double d) const { return d >= total; }
    bool Sane() const { return D > 0 && (total - H) / D <= kMaxRepeats; }
};

// After a level: back to the start height when it was the last, else plunge to the next level `d`.
// False when the cycle is done or must end.
bool NextLevel(Cycle& c, const Levels& lv, double& d, double rapidFeed, double plungeFeed) {
    if (lv.Last(d)) {
        c.Line(c.Xs, c.Ys, c.Zs, rapidFeed, 1);
        return false;
    }
    d = lv.Next(d);
    return c.Line(c.Xs, c.Ys, c.Zs - d, plungeFeed, 0);
}

bool Usable(const MoveReport& rep) {
    return rep.envelopeOnly || (rep.pathLength && rep.removedVolume && rep.cutSection && rep.collision);
}

bool PocketCommon(const Cycle& c, double toolDiameter, double bottomZ, double D, double H) {
    return toolDiameter > 0 && bottomZ < c.Zs - H && H > 0 && D >= 0;
}

// A step (depth, lap, pass) of `step` over a distance `span`: one finer than the grid's cells
// cannot show in it, so it is taken as a whole cell (or the whole span), and the instance reports
// that the cycle merged steps. A peck of 0.0001 mm would otherwise mean hundreds of thousands of
// moves that leave the same part.
double VisibleStep(SimInstance& in, double step, double span) {
    const double r = in.resolution;
    if (!(step > 0 && step < r && step < span)) return step;
    in.moveLimits |= FRAXION_STEPS_MERGED;
    return std::min(r, span);
}

Levels MakeLevels(SimInstance& in, const Cycle& c, double bottomZ, double D, double H) {
    double total = c.Zs - bottomZ;
    return Levels{total, H, D == 0 ? total - H : VisibleStep(in, D, total - H)};
}

bool Ready(SimInstance* instance, const double* values, int n, const MoveReport& rep) {
    return instance && !instance->Turning && AllFinite(values, n) && Usable(rep) &&
           AllFinite(instance->toolPos, 3);
}

// Pecking at (x, y): each peck from Zs and back to Zs.
bool Peck(Cycle& c, double x, double y, double total, double H, double peck, double feed, double rapidFeed) {
    for (double depth = std::min(total, H + peck);; depth = std::min(depth + peck, total)) {
        if (!c.Line(x, y, c.Zs - depth, feed, 0)) return false;
        if (!c.Line(x, y, c.Zs, rapidFeed, 1)) return false;
        if (depth >= total) return true;
    }
}

double PeckDepth(double D, double total, double H) {
    return (D > 0 && D < total - H) ? D : total - H;
}

} // namespace

extern "C" {

void FraxionMillRectPocket(SimInstance* instance, double U, double V, double K, double toolDiameter,
                           double bottomZ, double D, double H, double I, double feed, double plungeFeed,
                           double rapidFeed, double* envMin, double* envMax, int envelopeOnly,
                           double* pathLength, double* removedVolume, double* cutSection, int* collision,
                           int stopOnCollision) {
    Shield([&] {
        MoveReport rep{envMin,        envMax,     envelopeOnly, pathLength,
                       removedVolume, cutSection, collision,    stopOnCollision};
        const double values[] = {U, V, K, toolDiameter, bottomZ, D, H, I, feed, plungeFeed, rapidFeed};
        if (!Ready(instance, values, 11, rep)) return;
        Cycle c(*instance, rep);
        if (!PocketCommon(c, toolDiameter, bottomZ, D, H) || toolDiameter > U || toolDiameter > V || K < 0)
            return;
        if (K == 0) K = toolDiameter / 2;
        const double hx = U / 2 - toolDiameter / 2, hy = V / 2 - toolDiameter / 2;
        K = VisibleStep(*instance, K, std::max(hx, hy));
        Levels lv = MakeLevels(*instance, c, bottomZ, D, H);
        if (!lv.Sane() || std::max(hx, hy) / K > kMaxRepeats) return;
        c.Begin();
        double d = lv.First();
        if (!c.Line(c.Xs, c.Ys, c.Zs - d, plungeFeed, 0)) return;
        for (;;) {
            const double z = c.Zs - d;
            double ox = std::min(hx, K), oy = std::min(hy, K);
            for (;;) {
                const double lap[5][2] = {{ox, oy}, {ox, -oy}, {-ox, -oy}, {-ox, oy}, {ox, oy}};
                for (const auto& p : lap) {
                    double x, y;
                    c.Offset(p[0], p[1], I, x, y);
                    if (!c.Line(x, y, z, feed, 0)) return;
                }
                if (ox >= hx && oy == hy) break;
                ox = std::min(ox + K, hx), oy = std::min(oy + K, hy);
            }
            double here[3];
            ModelToMachine(*instance, instance->toolPos, here);
            if (!c.Line(here[0], here[1], z + H, rapidFeed, 1) || !c.Line(c.Xs, c.Ys, z + H, rapidFeed, 1))
                return;
            if (!NextLevel(c, lv, d, rapidFeed, plungeFeed)) return;
        }
    });
}

void FraxionMillCircPocket(SimInstance* instance, double R, double K, double toolDiameter, double bottomZ,
                           double D, double H, double feed, double plungeFeed, double rapidFeed,
                           double* envMin, double* envMax, int envelopeOnly, double* pathLength,
                           double* removedVolume, double* cutSection, int* collision, int stopOnCollision) {
    Shield([&] {
        MoveReport rep{envMin,        envMax,     envelopeOnly, pathLength,
                       removedVolume, cutSection, collision,    stopOnCollision};
        const double values[] = {R, K, toolDiameter, bottomZ, D, H, feed, plungeFeed, rapidFeed};
        if (!Ready(instance, values, 9, rep)) return;
        Cycle c(*instance, rep);
        if (!PocketCommon(c, toolDiameter, bottomZ, D, H) || toolDiameter / 2 > R || K < 0) return;
        if (K == 0) K = toolDiameter / 2;
        const double rmax = R - toolDiameter / 2;
        K = VisibleStep(*instance, K, rmax);
        Levels lv = MakeLevels(*instance, c, bottomZ, D, H);
        if (!lv.Sane() || rmax / K > kMaxRepeats) return;
        c.Begin();
        double d = lv.First();
        if (!c.Line(c.Xs, c.Ys, c.Zs - d, plungeFeed, 0)) return;
        for (;;) {
            const double z = c.Zs - d;
            for (double rho = std::min(K, rmax);; rho = std::min(rho + K, rmax)) {
                if (!c.Line(c.Xs + rho, c.Ys, z, feed, 0)) return;
                if (!c.Arc(c.Xs + rho, c.Ys, z, c.Xs, c.Ys, 0, feed)) return;
                if (rho >= rmax) break;
            }
            double here[3];
            ModelToMachine(*instance, instance->toolPos, here);
            if (!c.Line(here[0], here[1], z + H, rapidFeed, 1) || !c.Line(c.Xs, c.Ys, z + H, rapidFeed, 1))
                return;
            if (!NextLevel(c, lv, d, rapidFeed, plungeFeed)) return;
        }
    });
}

void FraxionMillSlotPocket(SimInstance* instance, double U, double V, double toolDiameter, double bottomZ,
                           double D, double H, double I, double feed, double plungeFeed, double rapidFeed,
                           double* envMin, double* envMax, int envelopeOnly, double* pathLength,
                           double* removedVolume, double* cutSection, int* collision, int stopOnCollision) {
    Shield([&] {
        MoveReport rep{envMin,        envMax,     envelopeOnly, pathLength,
                       removedVolume, cutSection, collision,    stopOnCollision};
        const double values[] = {U, V, toolDiameter, bottomZ, D, H, I, feed, plungeFeed, rapidFeed};
        if (!Ready(instance, values, 10, rep)) return;
        Cycle c(*instance, rep);
        if (!PocketCommon(c, toolDiameter, bottomZ, D, H) || toolDiameter > U || toolDiameter > V) return;
        const double h = V / 2 - toolDiameter / 2, Lc = U - 2 * h;
        Levels lv = MakeLevels(*instance, c, bottomZ, D, H);
        if (!lv.Sane()) return;
        c.Begin();
        double d = lv.First();
        if (!c.Line(c.Xs, c.Ys, c.Zs - d, plungeFeed, 0)) return;
        for (;;) {
            const double z = c.Zs - d;
            double x1, y1, x2, y2, x3, y3, x4, y4, cx0, cy0, cx1, cy1;
            c.Offset(0, -h, I, x1, y1);
            c.Offset(0, h, I, x2, y2);
            c.Offset(Lc, h, I, x3, y3);
            c.Offset(Lc, -h, I, x4, y4);
            c.Offset(0, 0, I, cx0, cy0);
            c.Offset(Lc, 0, I, cx1, cy1);
            if (!c.Line(x1, y1, z, feed, 0) || !c.Arc(x2, y2, z, cx0, cy0, 0, feed) ||
                !c.Line(x3, y3, z, feed, 0) || !c.Arc(x4, y4, z, cx1, cy1, 0, feed) ||
                !c.Line(x1, y1, z, feed, 0))
                return;
            if (!c.Line(x1, y1, z + H, rapidFeed, 1) || !c.Line(c.Xs, c.Ys, z + H, rapidFeed, 1)) return;
            if (!NextLevel(c, lv, d, rapidFeed, plungeFeed)) return;
        }
    });
}

void FraxionMillRectPlane(SimInstance* instance, double U, double V, double K, double toolDiameter,
                          double bottomZ, double D, double H, double I, double feed, double rapidFeed,
                          double* envMin, double* envMax, int envelopeOnly, double* pathLength,
                          double* removedVolume, double* cutSection, int* collision, int stopOnCollision) {
    Shield([&] {
        MoveReport rep{envMin,        envMax,     envelopeOnly, pathLength,
                       removedVolume, cutSection, collision,    stopOnCollision};
        const double values[] = {U, V, K, toolDiameter, bottomZ, D, H, I, feed, rapidFeed};
        if (!Ready(instance, values, 10, rep)) return;
        Cycle c(*instance, rep);
        if (!PocketCommon(c, toolDiameter, bottomZ, D, H) || !(U > 0) || toolDiameter > V || K < 0) return;
        if (K == 0) K = toolDiameter / 2;
        const double ex = H + toolDiameter / 2 + U / 2, ly = V / 2 - toolDiameter / 2;
        K = VisibleStep(*instance, K, 2 * ly);
        Levels lv = MakeLevels(*instance, c, bottomZ, D, H);
        if (!lv.Sane() || 2 * ly / K > kMaxRepeats) return;
        c.Begin();
        auto at = [&](double a, double b, double dz, double feedRate, int rapid) {
            double x, y;
            c.Offset(a, b, I, x, y);
            return c.Line(x, y, c.Zs + dz, feedRate, rapid);
        };
        if (!at(-ex, -ly, 0, rapidFeed, 1)) return;
        for (double d = lv.First();; d = lv.Next(d)) {
            for (double y = -ly;;) {
                if (!at(-ex, y, -d, rapidFeed, 1) || !at(ex, y, -d, feed, 0)) return;
                if (y >= ly) break;
                const double lift = H + lv.D - d;
                if (!at(ex, y, lift, rapidFeed, 1)) return;
                y = std::min(y + K, ly);
                if (!at(-ex, y, lift, rapidFeed, 1)) return;
            }
            if (lv.Last(d)) {
                if (at(ex, ly, 0, rapidFeed, 1)) c.Line(c.Xs, c.Ys, c.Zs, rapidFeed, 1);
                return;
            }
            if (!at(ex, ly, H - d, rapidFeed, 1) || !at(-ex, -ly, H - d, rapidFeed, 1)) return;
        }
    });
}

void FraxionMillSingleBore(SimInstance* instance, double holeX, double holeY, double bottomZ, double D,
                           double H, double feed, double rapidFeed, double* envMin, double* envMax,
                           int envelopeOnly, double* pathLength, double* removedVolume, double* cutSection,
                           int* collision, int stopOnCollision) {
    Shield([&] {
        MoveReport rep{envMin,        envMax,     envelopeOnly, pathLength,
                       removedVolume, cutSection, collision,    stopOnCollision};
        const double values[] = {holeX, holeY, bottomZ, D, H, feed, rapidFeed};
        if (!Ready(instance, values, 7, rep)) return;
        Cycle c(*instance, rep);
        if (!(bottomZ < c.Zs - H) || !(H > 0) || !(D >= 0)) return;
        const double total = c.Zs - bottomZ, peck = VisibleStep(*instance, PeckDepth(D, total, H), total - H);
        if ((total - H) / peck > kMaxRepeats) return;
        c.Begin();
        if (!c.Line(holeX, holeY, c.Zs, rapidFeed, 1)) return;
        Peck(c, holeX, holeY, total, H, peck, feed, rapidFeed);
    });
}

void FraxionMillCircBore(SimInstance* instance, double R, int J, double bottomZ, double D, double H, double I,
                         double feed, double rapidFeed, double* envMin, double* envMax, int envelopeOnly,
                         double* pathLength, double* removedVolume, double* cutSection, int* collision,
                         int stopOnCollision) {
    Shield([&] {
        MoveReport rep{envMin,        envMax,     envelopeOnly, pathLength,
                       removedVolume, cutSection, collision,    stopOnCollision};
        const double values[] = {R, bottomZ, D, H, I, feed, rapidFeed};
        if (!Ready(instance, values, 7, rep)) return;
        Cycle c(*instance, rep);
        if (!(bottomZ < c.Zs - H) || !(H > 0) || !(D >= 0) || J < 1 || J > kMaxRepeats) return;
        const double total = c.Zs - bottomZ, peck = VisibleStep(*instance, PeckDepth(D, total, H), total - H);
        if ((total - H) / peck > kMaxRepeats) return;
        // Bores closer together on the circle than a cell are one bore to the grid: as many as it
        // can tell apart, evenly spaced.
        const double apart = std::floor(2 * std::numbers::pi * std::fabs(R) / instance->resolution);
        if (J > 1 && J > apart) {
            J = int(std::max(1.0, apart));
            instance->moveLimits |= FRAXION_STEPS_MERGED;
        }
        c.Begin();
        for (int k = 0; k < J; ++k) {
            double x, y;
            c.Offset(R, 0, I + k * 360.0 / J, x, y);
            if (!c.Line(x, y, c.Zs, rapidFeed, 1) || !Peck(c, x, y, total, H, peck, feed, rapidFeed)) return;
        }
        c.Line(c.Xs, c.Ys, c.Zs, rapidFeed, 1);
    });
}

} // extern "C"
