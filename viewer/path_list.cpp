#include "viewer/path_list.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Angle step of arc interpolation: 100 steps per full circle.
constexpr double kArcStep = 0.06283185307;

// Plane coordinates (u, w) and axis coordinate a of a model point.
void ToPlane(const Vec3& p, int plane, double& u, double& w, double& a) {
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

double Angle(double u, double w) {
    double t = std::atan2(u, w);
    return t < 0 ? t + kTwoPi : t;
}

void Colour(const PathSegment& s) {
    if (s.rapid)
        glColor3f(1, 1, 0);
    else if (s.arc)
        glColor3f(1, 0, 0);
    else
        glColor3f(0, 0, 1);
}

void Vertex(const double p[3]) {
    glVertex3dv(p);
}

} // namespace

std::vector<Vec3> ArcPoints(const Vec3& start, const Vec3& end, const Vec3& centre, int plane,
                            int direction) {
    double su, sw, sa, eu, ew, ea, cu, cw, ca;
    ToPlane(start, plane, su, sw, sa);
    ToPlane(end, plane, eu, ew, ea);
    ToPlane(centre, plane, cu, cw, ca);
    double sweep, sense;
    if (su == eu && sw == ew) {
        sweep = kTwoPi;
        sense = direction ? -1 : 1;
    } else {
        double d = Angle(eu - cu, ew - cw) - Angle(su - cu, sw - cw);
        if (d < 0) d += kTwoPi;
        sweep = direction ? d : kTwoPi - d;
        sense = direction ? -1 : 1;
    }
    std::vector<Vec3> out;
    const double ru = su - cu, rw = sw - cw;
    double a = sa;
    for (double phi = kArcStep; phi < sweep; phi += kArcStep) {
        const double t = sense * phi;
        const double u = ru * std::cos(t) - rw * std::sin(t), w = ru * std::sin(t) + rw * std::cos(t);
        out.push_back(FromPlane(cu + u, cw + w, a, plane));
        a += kArcStep / sweep * (ea - sa);
    }
    out.push_back(end);
    return out;
}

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

void DrawPaths(const std::vector<PathSegment>& segments) {
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glShadeModel(GL_FLAT);
    glDisable(GL_LIGHTING);
    glColor3f(0, 0, 1);
    glBegin(GL_LINE_STRIP);
    const PathSegment* previous = nullptr;
    for (size_t k = FirstDrawnSegment(segments); k < segments.size(); ++k) {
        const PathSegment& s = segments[k];
        if (s.jump) {
            glEnd();
            // The strip from here goes on with the next segment when that is a feed line (the
            // jump carries no rapid or arc flag), so it starts in the feed colour, not in the
            // colour of whatever came before the jump.
            Colour(s);
            glBegin(GL_LINE_STRIP);
            Vertex(s.end);
            previous = &s;
            continue;
        }
        if (!previous || previous->rapid != s.rapid || previous->arc != s.arc) {
            glEnd();
            Colour(s);
            glBegin(GL_LINE_STRIP);
            if (previous) Vertex(previous->end);
        }
        if (s.arc && previous) {
            const Vec3 start{previous->end[0], previous->end[1], previous->end[2]};
            for (const Vec3& p : ArcPoints(start, {s.end[0], s.end[1], s.end[2]},
                                           {s.centre[0], s.centre[1], s.centre[2]}, s.plane, s.direction))
                glVertex3d(p.x, p.y, p.z);
        } else {
            Vertex(s.end);
        }
        previous = &s;
    }
    glEnd();
    glPopAttrib();
    glShadeModel(GL_SMOOTH);
}
