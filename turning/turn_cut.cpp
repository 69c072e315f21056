// One cutting step of a turning move: the swept tool polygon and its subtraction from the profile.
#include "turning/polygon.h"
#include "turning/turning.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace turning {
namespace {

// Relative slack of the volume checks: the clipper's arithmetic and SimplifyProfile's 0.01 mm
// move a volume by far less than this.
constexpr double kVolumeSlack = 1e-6;
// Profiles of this many points or more have their clip work estimated first.
constexpr std::size_t kEstimateFrom = 256;
// A clip whose axial scan needs more work than this (about 2 ms) and many times its vertices
// is tried across the radius.
constexpr double kRadialScanWork = 50000;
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
// A profile combed into fins along the axis (a tool whose holder points along it, stamped
// across the part) meets hundreds of edges on every beam; it is scanned along the radius.
PolygonSet AsSet(const Profile& p, bool alongRadius) {
    PolygonSet set;
    set.contours.emplace_back();
    auto& v = set.contours.back().vertices;
    v.reserve(p.size());
    for (const ProfilePoint& q : p)
        v.push_back(alongRadius ? Vertex{q.x, q.y} : Vertex{q.y, q.x});
    return set;
}

ProfilePoint FromVertex(const Vertex& v, bool alongRadius) {
    return alongRadius ? ProfilePoint{v.x, v.y} : ProfilePoint{v.y, v.x};
}

// The clipper's work scanned along the axis (or the radius), estimated in one pass: its beams
// (about the vertices) times the edges each meets, counted on eight lines across the profile,
// and eight units a vertex for setting it up.
double ScanEstimate(const Profile& profile, const Profile& polygon, bool alongRadius) {
    auto scan = [alongRadius](const ProfilePoint& p) { return alongRadius ? p.y : p.x; };
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const ProfilePoint& p : profile)
        lo = std::min(lo, scan(p)), hi = std::max(hi, scan(p));
    constexpr int kLines = 8;
    double line[kLines];
    for (int i = 0; i < kLines; ++i)
        line[i] = lo + (hi - lo) * (i + 0.5) / kLines;
    std::size_t crossings = 0;
    for (const Profile* ring : {&profile, &polygon}) {
        for (std::size_t i = 0, n = ring->size(); i < n; ++i) {
            const double u = scan((*ring)[i]), v = scan((*ring)[(i + 1) % n]);
            const double from = std::min(u, v), to = std::max(u, v);
            for (double y : line)
                crossings += from <= y && y < to;
        }
    }
    return double(profile.size() + polygon.size()) * (8 + double(crossings) / kLines);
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
int ChuckPiece(const PolygonSet& rest, double areaFloor, bool alongRadius) {
    int keep = -1;
    double keepX = HUGE_VAL, keepArea = 0;
    for (std::size_t i = 0; i < rest.contours.size(); ++i) {
        if (rest.holeFlags[i]) continue;
        const double a = Area(rest.contours[i].vertices);
        if (!(a > areaFloor)) continue;
        double x = HUGE_VAL;
        for (const Vertex& v : rest.contours[i].vertices)
            x = std::min(x, alongRadius ? v.x : v.y);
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

double CutProfile(Profile& profile, double& partVolume, const Profile& polygon, ClipAllowance* allowance) {
    if (profile.empty() || polygon.size() < 3) return 0;
    if (allowance && allowance->exhausted) return 0;
    // Large profiles only: beams across the radius where the axial scan is many times the work.
    // A profile close to a function of the axial position keeps the axial scan and its exact result.
    bool alongRadius = false;
    double estimate = 0;
    if (profile.size() >= kEstimateFrom) {
        estimate = ScanEstimate(profile, polygon, false);
        if (estimate > kRadialScanWork && estimate > 64 * double(profile.size() + polygon.size())) {
            const double radial = ScanEstimate(profile, polygon, true);
            if (radial * 8 < estimate) estimate = radial, alongRadius = true;
        }
    }
    double work = 0;
    // The work of the clips is taken off afterwards; one that is clearly too large is not started.
    auto charge = [&] {
        if (!allowance) return;
        allowance->left -= work;
        work = 0;
        if (allowance->left < 0) allowance->exhausted = true;
    };
    if (allowance && estimate > allowance->left) {
        allowance->exhausted = true;
        return 0;
    }
    const PolygonSet subject = AsSet(profile, alongRadius);
    const PolygonSet tool = AsSet(polygon, alongRadius);
    const PolygonSet rest = ClipPolygons(ClipOperation::Difference, subject, tool, &work);
    charge();
    if (!AllFinite(rest)) return 0;
    const double before = RevolvedVolume(profile);
    const double area = Area(subject.contours[0].vertices);
    const int keep = ChuckPiece(rest, kSliverArea * area, alongRadius);
    if (keep < 0) {
        // Nothing left is only believed when the tool really covers the profile.
        const double covered = FlaggedArea(ClipPolygons(ClipOperation::Intersection, subject, tool, &work));
        charge();
        if (std::fabs(area - covered) > kVolumeSlack * std::max(area, 1.0)) return 0;
        profile.clear();
        const double removed = partVolume;
        partVolume = 0;
        return removed;
    }
    Profile next;
    next.reserve(rest.contours[keep].vertices.size());
    for (const Vertex& v : rest.contours[keep].vertices)
        next.push_back(FromVertex(v, alongRadius));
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
