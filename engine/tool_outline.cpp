// Half-section outlines of milling tools: (radius, height above the tip) points.
#include "engine/tool_model.h"

#include <algorithm>
#include <cmath>

namespace {

// Factor from degrees to radians for the angle a.
constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr int kMaxSegments = 16; // the segments fill the block up to segCount
// Each rounded free-form segment becomes this many points along its arc.
constexpr int kArcSteps = 20;

void Add(std::vector<ProfilePoint>& out, double x, double y) {
    out.push_back({x, y});
}

} // namespace

// The points run from the axis at the tip, or at the bore ceiling, outwards along the underside.
// They go up the flank and shank and end on the axis at the total length. Nothing is appended
// unless every dimension passes the check.
bool ParametricOutline(const ToolShape& s, std::vector<ProfilePoint>& out) {
    const ToolMillShape& m = s.mill;
    const double D = m.FluteDiameter, F = m.TipDiameter, I = m.InnerDiameter, S = m.ShankDiameter,
                 a = m.Angle, Lt = m.TotalLength, P = m.FreeLength, Ch = m.BevelLength, Lf = m.FluteLength,
                 Lc = m.CuttingLength;
    // Radial width of the corner between the tip flat and the flute diameter. When a is 0 it is
    // also the radius of the round corner.
    const double w = (D - F) / 2;
    // The corner must also fit under the flute length. For example, D 10, F 4 and a 45 give w 3
    // and a corner height of 3, so Lf must be at least 3.
    bool valid = D > 0 && F >= 0 && F <= D && I >= 0 && I <= F && S >= 0 && a >= 0 && a < 90 && Lt > 0 &&
                 P > 0 && P < Lt && Lf > 0 && Lf <= P && Lc > 0 && Lc <= Lf && Ch >= 0 && Ch <= P - Lf &&
                 (a == 0 ? w <= Lf : std::tan(a * kDeg) * w <= Lf);
    if (!valid) return false;
    std::vector<ProfilePoint> p;
    // A bore starts the outline on the axis at the cutting length, the height of the bore ceiling.
    if (I > 0) Add(p, 0, Lc), Add(p, I / 2, Lc);
    Add(p, I / 2, 0);
    if (F > 0 && F != I) Add(p, F / 2, 0);
    if (D > F) {
        if (a > 0) {
            double t = std::tan(a * kDeg), h = t * w;
            // A cone taller than the cutting length gets a point where it crosses Lc. With a 45, F
            // 4, D 20 and Lc 5, h is 8 and the point is (7, 5).
            if (h > Lc) Add(p, Lc / t + F / 2, Lc);
            Add(p, D / 2, h);
        } else {
            // A quarter arc of radius w centred at (F/2, w), taken every 3 degrees. At 90 degrees
            // it would reach (D/2, w), which is added next.
            Add(p, F / 2, 0);
            for (int b = 3; b <= 87; b += 3)
                Add(p, F / 2 + w * std::sin(b * kDeg), w - w * std::cos(b * kDeg));
            Add(p, D / 2, w);
        }
    }
    // A vertical flank continues up to the cutting length when the corner ends below it.
    if (Lc > p.back().y) Add(p, D / 2, Lc);
    // A shank of another diameter steps out at the flute length and reaches its radius over the
    // bevel length Ch.
    if (S > 0 && S != D) Add(p, D / 2, Lf), Add(p, S / 2, Lf + Ch);
    Add(p, S > 0 ? S / 2 : D / 2, Lt);
    Add(p, 0, Lt);
    out.insert(out.end(), p.begin(), p.end());
    return true;
}

bool FreeFormOutline(const ToolShape& s, std::vector<ProfilePoint>& out) {
    const ToolFreeShape& f = s.freeForm;
    const double P = f.FreeLength, Lc = f.CuttingLength;
    // More segments than the block holds would read past it: such a block is inconsistent.
    if (!(f.FluteDiameter > 0) || !(P > 0) || !(Lc > 0) || s.segCount <= 0 || s.segCount > kMaxSegments)
        return false;
    std::vector<ProfilePoint> p;
    double cx = 0, cy = 0;
    Add(p, 0, 0);
    for (int n = 0; n < s.segCount; ++n) {
        const ToolSegment& seg = f.segments[n];
        // Segment values are scaled by 0.01, so a dx of 250 moves 2.5.
        double nx = cx + seg.dx * 0.01, ny = cy + seg.dz * 0.01, r = seg.r * 0.01;
        if (seg.r == 0) {
            Add(p, nx, ny);
        } else {
            double chx = nx - cx, chy = ny - cy, len = std::hypot(chx, chy);
            if (len > 0) {
                // A chord longer than the diameter cannot be spanned; take the half circle.
                double phi = std::asin(std::clamp(len / (2 * r), -1.0, 1.0));
                double ux = -chy / len, uy = chx / len; // chord turned by +90 degrees
                double mx = (cx + nx) / 2 + ux * r * std::cos(phi),
                       my = (cy + ny) / 2 + uy * r * std::cos(phi);
                double vx = cx - mx, vy = cy - my;
                for (int k = 1; k <= kArcSteps; ++k) {
                    double t = 2 * phi * k / kArcSteps, c = std::cos(t), sn = std::sin(t);
                    Add(p, mx + vx * c - vy * sn, my + vx * sn + vy * c);
                }
            } else {
                Add(p, nx, ny);
            }
        }
        // The next segment starts at the last point added, the end of the arc when there is one.
        cx = p.back().x, cy = p.back().y;
    }
    if (cy < P) Add(p, cx, P);
    if (cx != 0) Add(p, 0, cy < P ? P : cy);
    // Each edge rising across the cutting length gets a point exactly at Lc, where
    // FreeFormHeightMap looks for the effective diameter. The k step skips the point just
    // inserted. Falling edges get none.
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        const ProfilePoint a = p[k], b = p[k + 1];
        if (a.y < Lc && b.y > Lc) {
            double x = a.x + (b.x - a.x) * (Lc - a.y) / (b.y - a.y);
            p.insert(p.begin() + long(k) + 1, ProfilePoint{x, Lc});
            ++k;
        }
    }
    out.insert(out.end(), p.begin(), p.end());
    return true;
}
