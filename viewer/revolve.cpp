/*
 * Draws solids of revolution in immediate-mode GL. RevolveProfile sweeps a closed (x, r) profile
 * about the x axis as quad strips and triangle fans, with normals from EdgeNormals and a material
 * per edge from EdgeMaterial. For a cutaway it fills the two cut planes through the GLU
 * tessellator in FillFace and sweeps three quarters only. DrawTurnedPart, DrawMillingTool,
 * DrawTurningTool and DrawChuck build a profile and RevolveParams from the RenderState's
 * SimInstance; the turning insert is extruded from its outline instead.
 */
#include "viewer/revolve.h"

#include "engine/instance.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"
#include "engine/turning_link.h"
#include "viewer/scene.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <deque>
#include <numbers>

namespace {

using V3 = std::array<double, 3>;

// Collects the tessellator's output as independent triangles.
struct Tessellation {
    std::vector<V3> vertices; // three per triangle
    // The combine callback hands the tessellator pointers into this container. A deque's push_back
    // keeps earlier elements where they are, so those pointers stay valid until the output is
    // read.
    std::deque<V3> combined;  // new points at intersections; stable addresses
};

void TessBegin(GLenum, void*) {}
void TessEnd(void*) {}
void TessEdgeFlag(GLboolean, void*) {} // registering it makes the tessellator emit triangles only
// The vertex data is the V3 passed to gluTessVertex or made by TessCombine; its value is copied
// out.
void TessVertex(void* vertex, void* data) {
    static_cast<Tessellation*>(data)->vertices.push_back(*static_cast<V3*>(vertex));
}
// Only the position of an intersection is kept; the neighbour weights are ignored.
void TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto* t = static_cast<Tessellation*>(data);
    t->combined.push_back({coords[0], coords[1], coords[2]});
    *out = &t->combined.back();
}

using TessCallback = void(GLAPIENTRY*)();

// Fills the polygon `points` (already in 3D) with triangles of the given face normal, each sent with
// its vertices in reverse order.
void FillFace(std::vector<V3> points, const V3& normal) {
    GLUtesselator* tess = gluNewTess();
    if (!tess) return;
    Tessellation t;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<TessCallback>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<TessCallback>(&TessEnd));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<TessCallback>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<TessCallback>(&TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(&TessCombine));
    gluTessBeginPolygon(tess, &t);
    gluTessBeginContour(tess);
    // The tessellator keeps pointers into `points` until gluTessEndPolygon, so the vector is owned
    // here by value and not resized in between.
    for (V3& p : points)
        gluTessVertex(tess, p.data(), p.data());
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    // Each triangle goes out clockwise seen from the face normal (the front side), whatever
    // orientation the tessellator chose for its output.
    glBegin(GL_TRIANGLES);
    glNormal3dv(normal.data());
    // The k + 2 bound skips any incomplete final triple. A degenerate triangle gives a zero front
    // and counts as clockwise under the >= test.
    for (size_t k = 0; k + 2 < t.vertices.size(); k += 3) {
        const V3 &a = t.vertices[k], &b = t.vertices[k + 1], &c = t.vertices[k + 2];
        const double u[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]},
                     w[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        double front[3];
        Cross(u, w, front);
        const bool clockwise = front[0] * normal[0] + front[1] * normal[1] + front[2] * normal[2] >= 0;
        glVertex3dv(a.data());
        glVertex3dv(clockwise ? b.data() : c.data());
        glVertex3dv(clockwise ? c.data() : b.data());
    }
    glEnd();
}

// Twice the signed area of a profile in the (x, r) plane; negative when it runs clockwise.
double SignedArea(const std::vector<ProfilePoint>& p) {
    // Shoelace sum. Example: the square (0,0), (1,0), (1,1), (0,1) gives +2, so it runs
    // counter-clockwise.
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i)
        a += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    return a;
}

V3 At(const ProfilePoint& p, double theta) {
    // θ = 0 puts the radius along +z, and θ = π/2 along +y.
    return {p.x, p.y * std::sin(theta), p.y * std::cos(theta)};
}

} // namespace

// Gives each edge e, from point e to e + 1, the unit normal (-dy, dx); an edge along +x gets (0,
// 1), a zero-length edge gets (0, 0). An edge no longer than smoothEdge in a profile of at least
// four points grows a run of neighbouring short edges, up to 24 each way, while every point stays
// within 0.75 × smoothEdge of the run's chord. A run of three edges or more uses the chord's
// normal, so steps programmed as tiny moves shade as one slope.
std::vector<std::array<double, 2>> EdgeNormals(const std::vector<ProfilePoint>& points, double smoothEdge) {
    const size_t n = points.size();
    std::vector<std::array<double, 2>> out(n, {0, 0});
    auto pt = [&](size_t k) -> const ProfilePoint& { return points[k % n]; };
    auto length = [&](size_t e) { return std::hypot(pt(e + 1).x - pt(e).x, pt(e + 1).y - pt(e).y); };
    auto unitNormal = [](double dx, double dy) -> std::array<double, 2> {
        const double len = std::hypot(dx, dy);
        return len > 0 ? std::array<double, 2>{-dy / len, dx / len} : std::array<double, 2>{0, 0};
    };
    // Points first..last (indices into the doubled ring) all within the tolerance of their chord.
    const double tolerance = 0.75 * smoothEdge;
    auto straight = [&](size_t first, size_t last) {
        const ProfilePoint &a = pt(first), &b = pt(last);
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len <= 0) return false;
        for (size_t k = first + 1; k < last; ++k)
            if (std::fabs((pt(k).x - a.x) * dy - (pt(k).y - a.y) * dx) / len > tolerance) return false;
        return true;
    };
    constexpr size_t kLongestRun = 24; // edges each way
    for (size_t e = 0; e < n; ++e) {
        out[e] = unitNormal(pt(e + 1).x - pt(e).x, pt(e + 1).y - pt(e).y);
        if (smoothEdge <= 0 || n < 4 || length(e) > smoothEdge) continue;
        // Edge indices lo..hi, counted in a ring shifted by n so that lo never goes below 0.
        size_t lo = e + n, hi = e + n;
        for (size_t grown = 0; grown < kLongestRun; ++grown) {
            bool more = false;
            // The hi - lo + 2 < n test keeps a run from wrapping round onto itself in a closed
            // profile.
            if (hi - lo + 2 < n && length(hi + 1) <= smoothEdge && straight(lo, hi + 2)) ++hi, more = true;
            if (hi - lo + 2 < n && length(lo - 1) <= smoothEdge && straight(lo - 1, hi + 1))
                --lo, more = true;
            if (!more) break;
        }
        if (hi - lo >= 2) out[e] = unitNormal(pt(hi + 1).x - pt(lo).x, pt(hi + 1).y - pt(lo).y);
    }
    return out;
}

// An edge is stock when both its ends lie at or beyond the same x limit, or both lie exactly on
// the outer or on the inner radius. Every other edge is machined.
int EdgeMaterial(const ProfilePoint& a, const ProfilePoint& b, const RevolveParams& p) {
    const bool stock = (a.x <= p.xLow && b.x <= p.xLow) || (a.x >= p.xHigh && b.x >= p.xHigh) ||
                       (a.y == p.rOuter && b.y == p.rOuter) || (a.y == p.rInner && b.y == p.rInner);
    return stock ? p.stockMaterial : p.machinedMaterial;
}

void RevolveProfile(const std::vector<ProfilePoint>& points, const RevolveParams& p) {
    const size_t n = points.size();
    // Fewer than two points, or no segments, draws nothing.
    if (n < 2 || p.segments <= 0) return;
    const double s = p.sceneScale;
    int k = p.segments;
    if (p.cutaway) {
        if (p.toolBehind) {
            glPushMatrix();
            // With the tool behind, the sweep and both cut faces are turned 90° about x together,
            // and restored at the end.
            glRotated(90, 1, 0, 0);
        }
        // The cut faces are planes: per-vertex lighting of their long tessellated triangles drew
        // diagonal streaks, so each is filled in one even shade of the cut-face material, the two
        // a little apart so that the edge between them reads.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_LIGHTING);
        const MaterialEntry& m = MaterialTable()[6];
        auto shade = [&](float strength) {
            float c[3];
            for (int i = 0; i < 3; ++i)
                c[i] = std::min(1.0f, 0.2f * m.ambient[i] + strength * m.diffuse[i]);
            glColor4f(c[0], c[1], c[2], p.alpha);
        };
        std::vector<V3> face;
        // The first cut face lies in the θ = 0 plane (y = 0). The reversed second face lies in θ =
        // π/2, where the three-quarter sweep ends.
        for (const ProfilePoint& q : points)
            face.push_back({q.x, 0, q.y});
        shade(0.55f);
        FillFace(face, {0, s, 0});
        face.clear();
        for (size_t i = n; i-- > 0;)
            face.push_back({points[i].x, points[i].y, 0});
        shade(0.45f);
        FillFace(face, {0, 0, s});
        glPopAttrib();
        // Integer arithmetic: 32 segments give 24, and 10 give 6.
        k = p.segments / 4 * 3;
    }
    // A negative step runs the sweep through decreasing θ. With j up to k inclusive, a full sweep
    // ends on the starting ring and closes the surface.
    const double step = -2 * std::numbers::pi / p.segments;
    const std::vector<std::array<double, 2>> normals = EdgeNormals(points, p.smoothEdge);
    for (size_t i = 1; i <= n; ++i) {
        const ProfilePoint& a = points[i - 1];
        const ProfilePoint& b = points[i % n];
        SetMaterial(EdgeMaterial(a, b, p), p.alpha);
        const double nx = normals[i - 1][0] * s, nr = normals[i - 1][1] * s;
        auto normal = [&](double theta) { glNormal3d(nx, nr * std::sin(theta), nr * std::cos(theta)); };
        // An edge off the axis to one above it is a quad strip; off the axis to on it is a fan
        // with its apex at b; on the axis to above it is a fan with its apex at a. An edge with
        // both ends on the axis draws nothing.
        if (a.y != 0) {
            if (b.y > 0) {
                glBegin(GL_QUAD_STRIP);
                for (int j = 0; j <= k; ++j) {
                    const double t = j * step;
                    normal(t);
                    glVertex3dv(At(a, t).data());
                    glVertex3dv(At(b, t).data());
                }
                glEnd();
            } else {
                // Apex on the axis at the end point: the rim runs backwards so that the face keeps
                // the clockwise front of the surfaces beside it.
                glBegin(GL_TRIANGLE_FAN);
                normal(0);
                glVertex3d(b.x, 0, 0);
                for (int j = k; j >= 0; --j) {
                    normal(j * step);
                    glVertex3dv(At(a, j * step).data());
                }
                glEnd();
            }
        } else if (b.y > 0) {
            glBegin(GL_TRIANGLE_FAN);
            normal(0);
            glVertex3d(a.x, 0, 0);
            for (int j = 0; j <= k; ++j) {
                normal(j * step);
                glVertex3dv(At(b, j * step).data());
            }
            glEnd();
        }
    }
    if (p.cutaway && p.toolBehind) glPopMatrix();
}

void DrawTurnedPart(const RenderState& rs) {
    const SimInstance& in = *rs.instance;
    // Without a part or a profile, nothing is drawn.
    if (!in.part || in.part->profile.empty()) return;
    const PartGrid& g = *in.part;
    RevolveParams p;
    p.xLow = 0;
    p.xHigh = g.lengthZ;
    p.rOuter = g.lengthX / 2;
    p.rInner = g.innerDiameter / 2;
    p.cutaway = in.ShowCutaway != 0;
    p.toolBehind = in.ToolBehind != 0;
    p.sceneScale = rs.sceneScale;
    // Steps of a taper or radius programmed in tiny moves: up to half a percent of the part.
    p.smoothEdge = 0.005 * std::max(g.lengthZ, g.lengthX / 2);
    // The sweep makes outward fronts from a clockwise profile; the clipper may hand back either sense.
    if (SignedArea(g.profile) > 0) {
        std::vector<ProfilePoint> clockwise(g.profile.rbegin(), g.profile.rend());
        RevolveProfile(clockwise, p);
    } else {
        RevolveProfile(g.profile, p);
    }
}

void DrawMillingTool(const RenderState& rs) {
    const SimInstance& in = *rs.instance;
    const float alpha = in.Transparent ? 0.5f : 1.0f;
    glRotated(-90, 0, 0, 1); // the profile's first axis points down the vertical
    std::vector<ProfilePoint> outline;
    if (in.ShowTool && in.tool) {
        const ToolShape& shape = in.tool->shape;
        const bool ok = shape.free ? FreeFormOutline(shape, outline) : ParametricOutline(shape, outline);
        if (ok && outline.size() >= 2) {
            std::vector<ProfilePoint> profile;
            // Walks the outline backwards and maps each (x, y) to (-y, x), so the outline's y
            // becomes the axis coordinate and its x the radius.
            for (size_t i = outline.size(); i-- > 0;)
                profile.push_back({-outline[i].y, outline[i].x});
            glPushMatrix();
            glTranslated(in.tool->referenceOffset, 0, 0);
            RevolveParams p;
            p.stockMaterial = 3;
            p.machinedMaterial = 2;
            p.xLow = -DBL_MAX; // never matches
            // Edges with both ends at or beyond -effectiveCutting on the axis take the stock
            // material; the rest take the machined one.
            p.xHigh = -in.tool->effectiveCutting;
            p.alpha = alpha;
            p.sceneScale = rs.sceneScale;
            RevolveProfile(profile, p);
            glPopMatrix();
        }
    }
    if (in.ShowSpindle) {
        const double D = in.SpindleDiameter, H = in.SpindleHeight;
        RevolveParams p;
        p.stockMaterial = p.machinedMaterial = 4;
        p.xLow = -DBL_MAX;
        p.xHigh = DBL_MAX;
        p.alpha = alpha;
        p.sceneScale = rs.sceneScale;
        // A cylinder from -H to 0 of radius D / 2. Both materials are the same, so every edge
        // looks alike.
        RevolveProfile({{-H, 0}, {-H, D / 2}, {0, D / 2}, {0, 0}}, p);
    }
}

void DrawTurningTool(const RenderState& rs) {
    const SimInstance& in = *rs.instance;
    if (!in.ShowTool || !in.tool) return;
    const float alpha = in.Transparent ? 0.5f : 1.0f;
    const ToolModel& tool = *in.tool;
    const ToolTurnShape& shape = tool.shape.turn;
    if (shape.drill) {
        const auto& poly = tool.turnPolygon;
        if (poly.size() < 4) return;
        // Drops the polygon's first and last points and reverses the rest; the size check leaves
        // at least two to revolve.
        std::vector<ProfilePoint> profile(poly.rbegin() + 1, poly.rend() - 1);
        RevolveParams p;
        p.stockMaterial = p.machinedMaterial = 2;
        p.xLow = -DBL_MAX;
        p.xHigh = DBL_MAX;
        p.alpha = alpha;
        p.sceneScale = rs.sceneScale;
        RevolveProfile(profile, p);
        return;
    }
    std::vector<ProfilePoint> top;
    if (!TurningOutline(tool.shape, top) || top.size() < 3) return;
    const size_t n = top.size();
    constexpr double kDeg = std::numbers::pi / 180;
    const double c = tool.referenceAngle, T = shape.Height;
    const double d = std::sin((shape.CutAngle + shape.FreeAngle) * kDeg) * T;
    // The bottom outline: inner points moved by d across the cutting direction.
    std::vector<ProfilePoint> bottom = top;
    const double cr = std::cos(c * kDeg), sr = std::sin(c * kDeg);
    // Only the interior points move; the first and last stay shared by the top and bottom
    // outlines.
    for (size_t i = 1; i + 1 < n; ++i) {
        const double x = bottom[i].x, z = bottom[i].y;
        double u = x * cr - z * sr, w = x * sr + z * cr; // rotate by +c
        w += d;
        bottom[i] = {u * cr + w * sr, -u * sr + w * cr}; // and back by -c
    }
    SetMaterial(2, alpha);
    glPushMatrix();
    // Together the three rotations tilt by CutAngle about an axis lying at angle c in the
    // horizontal plane.
    glRotated(c, 0, 1, 0);
    glRotated(shape.CutAngle, 1, 0, 0);
    glRotated(-c, 0, 1, 0);
    glBegin(GL_QUAD_STRIP);
    // Runs to k = n so that the strip ends on point 1 again and closes the side. Each normal after
    // the first pair is set from top k + 1, top k and bottom k + 1, the face the following pair
    // closes.
    for (size_t k = 0; k <= n; ++k) {
        const ProfilePoint& t1 = top[(k + 1) % n];
        const ProfilePoint& b1 = bottom[(k + 1) % n];
        if (k > 0) {
            const ProfilePoint& t0 = top[k % n];
            const double a[3] = {t1.x, 0, t1.y}, b[3] = {t0.x, 0, t0.y}, e[3] = {b1.x, -T, b1.y};
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                         v[3] = {e[0] - a[0], e[1] - a[1], e[2] - a[2]};
            double nn[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            Normalise(nn);
            glNormal3d(nn[0] * rs.sceneScale, nn[1] * rs.sceneScale, nn[2] * rs.sceneScale);
        }
        glVertex3d(t1.x, 0, t1.y);
        glVertex3d(b1.x, -T, b1.y);
    }
    glEnd();
    // Top face at y = 0 facing +y; the bottom at y = -T is sent in reverse order facing -y.
    glBegin(GL_TRIANGLE_FAN);
    glNormal3d(0, rs.sceneScale, 0);
    for (const ProfilePoint& q : top)
        glVertex3d(q.x, 0, q.y);
    glEnd();
    glBegin(GL_TRIANGLE_FAN);
    glNormal3d(0, -rs.sceneScale, 0);
    for (size_t i = n; i-- > 0;)
        glVertex3d(bottom[i].x, -T, bottom[i].y);
    glEnd();
    glPopMatrix();
}

void DrawChuck(const RenderState& rs) {
    const SimInstance& in = *rs.instance;
    const double D = in.SpindleDiameter, L = in.SpindleHeight;
    glPushMatrix();
    // After this shift the chuck spans x from -origin - L to -origin, ending where the part's
    // origin is placed.
    glTranslated(-(in.part ? in.part->origin[0] : 0) - L, 0, 0);
    RevolveParams p;
    p.stockMaterial = p.machinedMaterial = 4;
    p.xLow = -DBL_MAX;
    p.xHigh = DBL_MAX;
    p.alpha = in.Transparent ? 0.5f : 1.0f;
    p.sceneScale = rs.sceneScale;
    RevolveProfile({{0, 0}, {0, D / 2}, {L, D / 2}, {L, 0}}, p);
    glPopMatrix();
}
