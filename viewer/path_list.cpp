/*
 * Turns recorded path segments into coloured line strips. FirstDrawnSegment picks where drawing
 * starts, and ForEachPathStrip walks on from there, starting a new strip on each jump or change
 * between rapid, arc and feed, and expanding arcs into points through ArcPoints. PathStrips
 * collects the strips; DrawPaths sends each one to GL as a line strip, thinned by ThinStrip when a
 * tolerance is given. The callback gets one points vector that is reused for every strip, so it
 * must copy anything it keeps.
 */
#include "viewer/path_list.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Angle step of arc interpolation: 100 steps per full circle.
constexpr double kArcStep = 0.06283185307;

// Plane coordinates (u, w) and axis coordinate a of a model point.
void ToPlane(const Vec3& p, int plane, double& u, double& w, double& a) {
    // Plane 1 maps (x, -y) into the plane with z as axis, plane 2 maps (-y, z) with x as axis, and
    // every other value maps (x, z) with y as axis.
    switch (plane) {
    case 1:
        u = p.x, w = -p.y, a = p.z;
        break;
    case 2:
        u = -p.y, w = p.z, a = p.x;
        break;
    default:
        u = p.x, w = p.z, a = p.y;
        break;
    }
}

// Reverses ToPlane for the same plane: plane 2 with (u, w, a) = (1, 2, 3) gives (3, -1, 2), and
// ToPlane of that gives back 1, 2, 3.
Vec3 FromPlane(double u, double w, double a, int plane) {
    switch (plane) {
    case 1:
        return {u, -w, a};
    case 2:
        return {a, -u, w};
    default:
        return {u, a, w};
    }
}

// Measured from the w axis towards u and moved into [0, 2π), so a difference of two angles needs
// only one added 2π.
double Angle(double u, double w) {
    double t = std::atan2(u, w);
    return t < 0 ? t + kTwoPi : t;
}

void Colour(const PathSegment& s, float out[3]) {
    const float rgb[3] = {s.rapid ? 1.0f
                          : s.arc ? 1.0f
                                  : 0.0f,
                          s.rapid ? 1.0f : 0.0f, s.rapid || s.arc ? 0.0f : 1.0f};
    std::copy(rgb, rgb + 3, out);
}

} // namespace

std::vector<Vec3> ArcPoints(const Vec3& start, const Vec3& end, const Vec3& centre, int plane,
                            int direction) {
    double su, sw, sa, eu, ew, ea, cu, cw, ca;
    ToPlane(start, plane, su, sw, sa);
    ToPlane(end, plane, eu, ew, ea);
    ToPlane(centre, plane, cu, cw, ca);
    double sweep, sense;
    // Start equal to end in the plane means a full circle.
    if (su == eu && sw == ew) {
        sweep = kTwoPi;
        sense = direction ? -1 : 1;
    } else {
        // d is how far the end's angle lies past the start's. Example: start at 0, end at π/2
        // gives d = π/2, which is swept when direction is nonzero; direction 0 goes the other way
        // round through 3π/2.
        double d = Angle(eu - cu, ew - cw) - Angle(su - cu, sw - cw);
        if (d < 0) d += kTwoPi;
        sweep = direction ? d : kTwoPi - d;
        sense = direction ? -1 : 1;
    }
    std::vector<Vec3> out;
    const double ru = su - cu, rw = sw - cw;
    double a = sa;
    // A point at each step strictly inside the sweep. A sweep no larger than one step yields only
    // the end point.
    for (double phi = kArcStep; phi < sweep; phi += kArcStep) {
        const double t = sense * phi;
        const double u = ru * std::cos(t) - rw * std::sin(t), w = ru * std::sin(t) + rw * std::cos(t);
        out.push_back(FromPlane(cu + u, cw + w, a, plane));
        a += kArcStep / sweep * (ea - sa);
    }
    out.push_back(end);
    return out;
}

// Example: tools [1, 1, 2, 2, 2] return 1, the last move of tool 1, whose end the new tool's strip
// starts from. A single tool throughout returns 0.
size_t FirstDrawnSegment(const std::vector<PathSegment>& segments) {
    if (segments.size() < 2) return 0;
    const int tool = segments.back().toolId;
    size_t k = segments.size() - 1;
    while (k > 0) {
        --k;
        if (segments[k].toolId != tool) return k;
    }
    return 0;
}

void ForEachPathStrip(
    const std::vector<PathSegment>& segments,
    const std::function<void(const float* colour, const std::vector<Vec3>& points)>& strip) {
    float colour[3] = {0, 0, 1};
    std::vector<Vec3> points;
    auto begin = [&](const PathSegment& s) {
        if (!points.empty()) strip(colour, points);
        points.clear();
        Colour(s, colour);
    };
    auto add = [&](const double p[3]) { points.push_back({p[0], p[1], p[2]}); };
    const PathSegment* previous = nullptr;
    for (size_t k = FirstDrawnSegment(segments); k < segments.size(); ++k) {
        const PathSegment& s = segments[k];
        if (s.jump) {
            // The strip from here goes on with the next segment when that is a feed line (the
            // jump carries no rapid or arc flag), so it starts in the feed colour, not in the
            // colour of whatever came before the jump.
            begin(s);
            add(s.end);
            previous = &s;
            continue;
        }
        // A new strip starts at the previous segment's end so that neighbouring strips meet. The
        // first segment drawn contributes only its end point.
        if (!previous || previous->rapid != s.rapid || previous->arc != s.arc) {
            begin(s);
            if (previous) add(previous->end);
        }
        if (s.arc && previous) {
            const Vec3 start{previous->end[0], previous->end[1], previous->end[2]};
            for (const Vec3& p : ArcPoints(start, {s.end[0], s.end[1], s.end[2]},
                                           {s.centre[0], s.centre[1], s.centre[2]}, s.plane, s.direction))
                points.push_back(p);
        } else {
            add(s.end);
        }
        previous = &s;
    }
    if (!points.empty()) strip(colour, points);
}

std::vector<PathStrip> PathStrips(const std::vector<PathSegment>& segments) {
    std::vector<PathStrip> strips;
    ForEachPathStrip(segments, [&](const float* colour, const std::vector<Vec3>& points) {
        strips.push_back({{colour[0], colour[1], colour[2]}, points});
    });
    return strips;
}

std::vector<Vec3> ThinStrip(const std::vector<Vec3>& strip, double tolerance) {
    // Strips of two points or fewer, and a tolerance that is zero, negative or NaN, come back
    // unchanged.
    if (strip.size() <= 2 || !(tolerance > 0)) return strip;
    // Douglas-Peucker within pieces of at most kPiece points: bounded work per point.
    constexpr size_t kPiece = 256;
    const double limit = tolerance * tolerance;
    std::vector<Vec3> out;
    std::vector<uint8_t> keep;
    std::vector<std::pair<size_t, size_t>> stack;
    out.push_back(strip.front());
    // Neighbouring pieces share a boundary point (0..256, 256..512). Each piece emits only from
    // first + 1, so the shared point is written once.
    for (size_t first = 0; first + 1 < strip.size(); first += kPiece) {
        const size_t last = std::min(first + kPiece, strip.size() - 1);
        keep.assign(last - first + 1, 0);
        keep.back() = 1;
        stack.assign(1, {first, last});
        while (!stack.empty()) {
            const auto [a, b] = stack.back();
            stack.pop_back();
            const Vec3 &p = strip[a], &q = strip[b];
            const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
            const double length2 = dx * dx + dy * dy + dz * dz;
            double worst = -1;
            size_t at = a;
            for (size_t k = a + 1; k < b; ++k) {
                const Vec3& r = strip[k];
                double ex = r.x - p.x, ey = r.y - p.y, ez = r.z - p.z;
                // Distance from the segment p..q (its nearer end beyond it).
                const double t =
                    length2 > 0 ? std::clamp((ex * dx + ey * dy + ez * dz) / length2, 0.0, 1.0) : 0;
                ex -= t * dx, ey -= t * dy, ez -= t * dz;
                const double d2 = ex * ex + ey * ey + ez * ez;
                if (d2 > worst) worst = d2, at = k;
            }
            // Distances are compared squared. When no point lies beyond the tolerance, every point
            // strictly between a and b is dropped.
            if (worst > limit) {
                keep[at - first] = 1;
                stack.push_back({a, at});
                stack.push_back({at, b});
            }
        }
        for (size_t k = first + 1; k <= last; ++k)
            if (keep[k - first]) out.push_back(strip[k]);
    }
    return out;
}

void DrawPaths(const std::vector<PathSegment>& segments, double tolerance) {
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glShadeModel(GL_FLAT);
    glDisable(GL_LIGHTING);
    ForEachPathStrip(segments, [&](const float* colour, const std::vector<Vec3>& points) {
        glColor3fv(colour);
        glBegin(GL_LINE_STRIP);
        if (tolerance > 0)
            for (const Vec3& p : ThinStrip(points, tolerance))
                glVertex3d(p.x, p.y, p.z);
        else
            for (const Vec3& p : points)
                glVertex3d(p.x, p.y, p.z);
        glEnd();
    });
    glPopAttrib();
    glShadeModel(GL_SMOOTH);
}
