// The turning tool: insert outline with its nose radius, drill silhouette, the tool polygon.
#include "engine/tool_model.h"
#include "turning/turning.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace turning {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
// The polygon is closed through the holder this far from the cutting edge, beyond any part.
constexpr double kHolderReach = 10000;

double Sin(double degrees) {
    return std::sin(degrees * kDegree);
}
double Cos(double degrees) {
    return std::cos(degrees * kDegree);
}

// Rotation in the (axial, radial) plane by `phi` degrees.
ProfilePoint Rotate(ProfilePoint p, double phi) {
    const double c = Cos(phi), s = Sin(phi);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Direction from the radial axis towards the axial axis, in [0, 2 pi).
double Angle(double u, double v) {
    const double a = std::atan2(u, v);
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

// Edge angles of an insert lie in [0, 360) degrees, a drill's point angle in (0, 360); an edge
// without length has no angle to check. Anything else is no tool that can be built.
bool AnglesPossible(const ToolTurnShape& t) {
    auto edge = [](double angle) { return angle >= 0 && angle < 360; };
    if (t.drill) return t.AngleL1 > 0 && t.AngleL1 < 360;
    return edge(t.AngleL2) && edge(t.AngleR2) && (!(t.LengthL1 > 0) || edge(t.AngleL1)) &&
           (!(t.LengthR1 > 0) || edge(t.AngleR1));
}

// A drill becomes an insert: its point is the two middle edges, its body the two outer ones.
// False when the point angle or the diameter leave no usable silhouette.
bool DrillAsInsert(ToolTurnShape& t) {
    const double pointAngle = t.AngleL1, length = t.LengthL1, diameter = t.Height;
    // A point angle of 0 would make the point infinitely long.
    if (!(pointAngle > 0) || !(diameter > 0)) return false;
    double a = 90 - pointAngle / 2;
    double b = 0, c = diameter / 2;
    if (a > 0) {
        b = std::tan(a * kDegree) * diameter / 2;
        c = b / Sin(a);
    } else {
        a = 0;
    }
    t.LengthL1 = t.LengthR1 = length - b;
    t.LengthL2 = t.LengthR2 = c;
    t.AngleL1 = t.AngleR1 = 90;
    t.AngleL2 = t.AngleR2 = a;
    t.Orientation = 180;
    return true;
}

// Outline of a shape already in insert form.
bool InsertOutline(const ToolTurnShape& t, Profile& out, ProfilePoint& centre) {
    out.clear();
    centre = {0, 0};
    if (!(t.LengthL2 > 0) || !(t.LengthR2 > 0)) return false;
    const ProfilePoint p1{-t.LengthL2 * Cos(t.AngleL2), t.LengthL2 * Sin(t.AngleL2)};
    const ProfilePoint p3{t.LengthR2 * Cos(t.AngleR2), t.LengthR2 * Sin(t.AngleR2)};
    if (t.LengthL1 > 0)
        out.push_back({p1.x - t.LengthL1 * Cos(t.AngleL1), p1.y + t.LengthL1 * Sin(t.AngleL1)});
    out.push_back(p1);
    const std::size_t tip = out.size();
    out.push_back({0, 0});
    out.push_back(p3);
    if (t.LengthR1 > 0)
        out.push_back({p3.x + t.LengthR1 * Cos(t.AngleR1), p3.y + t.LengthR1 * Sin(t.AngleR1)});
    for (ProfilePoint& p : out)
        p = Rotate(p, -t.Orientation);
    if (t.Radius > 0 && !FilletNoseCorner(out, tip, t.Radius, centre)) {
        out.clear();
        return false;
    }
    return true;
}

double SignedArea(const Profile& p) {
    double a = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i)
        a += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    return a / 2;
}

} // namespace

bool FilletNoseCorner(Profile& points, std::size_t k, double radius, ProfilePoint& centre) {
    if (k == 0 || k + 1 >= points.size() || !(radius > 0)) return false;
    const ProfilePoint pa = points[k - 1], pb = points[k], pc = points[k + 1];
    const double eax = pb.x - pa.x, eay = pb.y - pa.y, ebx = pc.x - pb.x, eby = pc.y - pb.y;
    const double la = std::hypot(eax, eay), lb = std::hypot(ebx, eby);
    if (!(la > 0) || !(lb > 0)) return false;
    // Edge normals turned by +90 degrees towards the tool's inside, of length `radius`.
    const ProfilePoint wa{-eay / la * radius, eax / la * radius};
    const ProfilePoint wb{-eby / lb * radius, ebx / lb * radius};
    // Offset edges: a0 + s (a1 - a0) and b0 + t (b1 - b0), both parameters in [0, 1).
    const ProfilePoint a0{pa.x + wa.x, pa.y + wa.y}, a1{pb.x + wa.x, pb.y + wa.y};
    const ProfilePoint b0{pb.x + wb.x, pb.y + wb.y};
    if (a1.x == b0.x && a1.y == b0.y) return false;
    const double den = eax * eby - eay * ebx;
    if (den == 0) return false;
    const double s = ((b0.x - a0.x) * eby - (b0.y - a0.y) * ebx) / den;
    const double t = ((b0.x - a0.x) * eay - (b0.y - a0.y) * eax) / den;
    if (!(s >= 0 && s < 1 && t >= 0 && t < 1)) return false;
    centre = {a0.x + s * eax, a0.y + s * eay};
    const double alpha = Angle(-wa.x, -wa.y), beta = Angle(-wb.x, -wb.y);
    const double step = (alpha >= beta ? alpha - beta : alpha + 2 * std::numbers::pi - beta) / 8;
    Profile arc(8);
    for (int i = 0; i < 8; ++i) {
        const double th = i * step, c = std::cos(th), sn = std::sin(th);
        arc[i] = {centre.x + (-wa.x * c + wa.y * sn), centre.y + (-wa.x * sn - wa.y * c)};
    }
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(k));
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(k), arc.begin(), arc.end());
    return true;
}

bool BuildTurnOutline(const ToolShape& shape, Profile& outline, ProfilePoint& noseCentre) {
    ToolTurnShape t = shape.turn;
    outline.clear();
    noseCentre = {0, 0};
    if (!AnglesPossible(t)) return false;
    if (t.drill && !DrillAsInsert(t)) return false;
    return InsertOutline(t, outline, noseCentre);
}

void TurnToolOffset(const ToolShape& shape, double* offsetX, double* offsetZ) {
    Profile outline;
    ProfilePoint c{0, 0};
    if (!BuildTurnOutline(shape, outline, c) || !(shape.turn.Radius > 0)) c = {0, 0};
    if (offsetX) *offsetX = -2 * c.y;
    if (offsetZ) *offsetZ = -c.x;
}

void PrepareTurnTool(ToolModel& tool) {
    tool.turnPolygon.clear();
    tool.referenceAngle = 0;
    ToolTurnShape t = tool.shape.turn; // a drill is converted on a copy, so a rebuild gives the same polygon
    Profile outline;
    ProfilePoint centre;
    if (!AnglesPossible(t)) return;
    if (t.drill && !DrillAsInsert(t)) return;
    if (!InsertOutline(t, outline, centre)) return;
    if (t.drill) {
        for (ProfilePoint& p : outline)
            p = {-p.y, p.x};
    } else {
        if (t.LengthL1 > 0 && !(t.LengthR1 > 0))
            tool.referenceAngle = t.AngleL2 + t.Orientation;
        else if (t.LengthR1 > 0 && !(t.LengthL1 > 0))
            tool.referenceAngle = t.Orientation - t.AngleR2;
        else
            tool.referenceAngle = (t.AngleL2 - t.AngleR2) / 2 + t.Orientation;
        // The insert tilted by its rake angle about its reference direction, seen in the working plane.
        const double c = tool.referenceAngle, squeeze = Cos(t.CutAngle);
        for (ProfilePoint& p : outline) {
            ProfilePoint q = Rotate(p, c);
            q.y *= squeeze;
            p = Rotate(q, -c);
        }
    }
    SimplifyProfile(outline);
    const ProfilePoint reach{kHolderReach * Sin(t.Orientation), kHolderReach * Cos(t.Orientation)};
    Profile& poly = tool.turnPolygon;
    poly.reserve(outline.size() + 2);
    poly.push_back({outline.front().x + reach.x, outline.front().y + reach.y});
    poly.insert(poly.end(), outline.begin(), outline.end());
    poly.push_back({outline.back().x + reach.x, outline.back().y + reach.y});
    // The sweep of a move carries the chain ahead of a counter-clockwise polygon.
    if (SignedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
}

} // namespace turning
