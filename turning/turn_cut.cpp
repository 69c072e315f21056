// One cutting step of a turning move: the swept tool polygon and its subtraction from the profile.
#include "turning/polygon.h"
#include "turning/turning.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace turning {
namespace {

// Relative slack of the volume checks: the clipper's arithmetic and SimplifyProfile's 0.01 mm
// move a volume by far less than this.
constexpr double kVolumeSlack = 1e-6;
// Result contours below this share of the profile's area are slivers, not pieces of material.
constexpr double kSliverArea = 1e-12;

double Angle(double u, double v) {
    const double a = std::atan2(u, v);
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

double Area(const std::vector<Vertex>& v) {
    double a = 0;
    for (std::size_t i = 0, n = v.size(); i < n; ++i)
        a += v[i].x * v[(i + 1) % n].y - v[(i + 1) % n].x * v[i].y;
    return std::fabs(a) / 2;
}

double FlaggedArea(const PolygonSet& set) {
    double a = 0;
    for (std::size_t i = 0; i < set.contours.size(); ++i)
        a += set.holeFlags[i] ? -Area(set.contours[i].vertices) : Area(set.contours[i].vertices);
    return a;
}

// The clipper scans along its y axis. A turned profile is close to a function of the axial
// position, so with the axis as y each beam meets only a few edges: the clipper sees (r, x).
PolygonSet AsSet(const Profile& p) {
    PolygonSet set;
    set.contours.emplace_back();
    auto& v = set.contours.back().vertices;
    v.reserve(p.size());
    for (const ProfilePoint& q : p)
        v.push_back({q.y, q.x});
    return set;
}

bool AllFinite(const PolygonSet& set) {
    for (const auto& c : set.contours)
        for (const Vertex& v : c.vertices)
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    return true;
}

// The piece at the chuck holds the smallest axial position (the clipper's y); pieces cut loose
// from it fall away. Holes and slivers of no area, left where edges nearly coincide, are no
// piece: the larger of two pieces that reach equally far wins. -1 when no piece is left.
int ChuckPiece(const PolygonSet& rest, double areaFloor) {
    int keep = -1;
    double keepX = HUGE_VAL, keepArea = 0;
    for (std::size_t i = 0; i < rest.contours.size(); ++i) {
        if (rest.holeFlags[i]) continue;
        const double a = Area(rest.contours[i].vertices);
        if (!(a > areaFloor)) continue;
        double x = HUGE_VAL;
        for (const Vertex& v : rest.contours[i].vertices)
            x = std::min(x, v.y);
        if (x < keepX || (x == keepX && a > keepArea)) keep = static_cast<int>(i), keepX = x, keepArea = a;
    }
    return keep;
}

} // namespace

SweptPolygon SweptToolPolygon(const Profile& toolPolygon, bool sweep, double dx, double dz,
                              ProfilePoint start) {
    SweptPolygon out;
    const std::size_t n = toolPolygon.size();
    if (n == 0) return out;
    auto at = [&](std::size_t i) {
        return ProfilePoint{toolPolygon[i].x + start.x, toolPolygon[i].y + start.y};
    };
    if (!sweep) {
        for (std::size_t i = 0; i < n; ++i)
            out.points.push_back(at(i));
        return out;
    }
    // The extreme points across the move split the outline into the chain that trails (stays at
    // the start) and the chain that leads (travels with the tool).
    const double th = Angle(dx, dz) + std::numbers::pi / 2, c = std::cos(th), s = std::sin(th);
    std::size_t low = 0, high = 0;
    double lowV = 0, highV = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = toolPolygon[i].x * s + toolPolygon[i].y * c;
        if (i == 0 || v < lowV) low = i, lowV = v;
        if (i == 0 || v > highV) high = i, highV = v;
    }
    for (std::size_t i = low;; i = (i + 1) % n) {
        out.points.push_back(at(i));
        if (i == high) break;
    }
    out.split = out.points.size();
    for (std::size_t i = high;; i = (i + 1) % n) {
        out.points.push_back(at(i));
        if (i == low) break;
    }
    return out;
}

void AdvanceSweep(SweptPolygon& polygon, double dx, double dz) {
    for (std::size_t i = polygon.split; i < polygon.points.size(); ++i) {
        polygon.points[i].x += dx;
        polygon.points[i].y += dz;
    }
}

double CutProfile(Profile& profile, double& partVolume, const Profile& polygon) {
    if (profile.empty() || polygon.size() < 3) return 0;
    const PolygonSet subject = AsSet(profile);
    const PolygonSet tool = AsSet(polygon);
    const PolygonSet rest = ClipPolygons(ClipOperation::Difference, subject, tool);
    if (!AllFinite(rest)) return 0;
    const double before = RevolvedVolume(profile);
    const double area = Area(subject.contours[0].vertices);
    const int keep = ChuckPiece(rest, kSliverArea * area);
    if (keep < 0) {
        // Nothing left is only believed when the tool really covers the profile.
        const double covered = FlaggedArea(ClipPolygons(ClipOperation::Intersection, subject, tool));
        if (std::fabs(area - covered) > kVolumeSlack * std::max(area, 1.0)) return 0;
        profile.clear();
        const double removed = partVolume;
        partVolume = 0;
        return removed;
    }
    Profile next;
    next.reserve(rest.contours[keep].vertices.size());
    for (const Vertex& v : rest.contours[keep].vertices)
        next.push_back({v.y, v.x});
    SimplifyProfile(next);
    const double after = next.size() >= 3 ? RevolvedVolume(next) : 0;
    if (after > before + kVolumeSlack * std::max(before, 1.0)) return 0; // a cut never adds material
    if (next.size() < 3) next.clear();
    profile.swap(next);
    const double removed = partVolume - after;
    partVolume = after;
    return removed;
}

} // namespace turning
