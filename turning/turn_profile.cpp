// The turned part's half-section: stock, volume, simplification, turning over.
#include "engine/part_grid.h"
#include "turning/turning.h"

#include <algorithm>
#include <cmath>

namespace turning {
namespace {

// Points closer than this in one coordinate lie on one axis-parallel stretch.
constexpr double kSimplifyTolerance = 0.01;
constexpr double kPi = 3.1415926535;

} // namespace

void NewTurnPart(PartGrid& part, double D, double d, double L) {
    D = std::fabs(D), d = std::fabs(d), L = std::fabs(L);
    part.height = 0;
    part.lengthX = D;
    part.lengthZ = L;
    part.innerDiameter = d;
    part.profile.clear();
    if (d < D && L > 0) part.profile = {{0, d / 2}, {0, D / 2}, {L, D / 2}, {L, d / 2}};
    part.savedProfile = part.profile;
    part.partVolume = RevolvedVolume(part.profile);
}

double RevolvedVolume(const Profile& p) {
    // Frustums under every edge that advances along the axis, added going one way and taken off
    // going back; the sign of the sum only tells the orientation.
    double v = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        const ProfilePoint a = p[i], b = p[(i + 1) % n];
        if (a.x == b.x) continue;
        v += (b.x - a.x) * kPi * (a.y * a.y + a.y * b.y + b.y * b.y) / 3;
    }
    return std::fabs(v);
}

void SimplifyProfile(Profile& points) {
    // A run follows one coordinate: points close to the run start in x (a face) or in r (a
    // diameter); a point close in both fits either. Only the run's last point is kept, so a corner
    // where the outline turns back to the start's other coordinate is never cut off.
    Profile out;
    out.reserve(points.size());
    std::size_t i = 0;
    const std::size_t n = points.size();
    while (i < n) {
        const ProfilePoint s = points[i];
        out.push_back(s);
        int along = -1; // 0: x stays, 1: r stays, -1: not yet known
        std::size_t j = i + 1;
        for (; j < n; ++j) {
            const bool cx = std::fabs(points[j].x - s.x) <= kSimplifyTolerance;
            const bool cr = std::fabs(points[j].y - s.y) <= kSimplifyTolerance;
            if (!cx && !cr) break;
            if (along == -1 && cx != cr)
                along = cx ? 0 : 1;
            else if ((along == 0 && !cx) || (along == 1 && !cr))
                break;
        }
        const std::size_t run = j - (i + 1);
        if (run >= 2) {
            out.push_back(points[j - 1]);
            i = j;
        } else {
            i = i + 1;
        }
    }
    points.swap(out);
}

void TurnPartOver(PartGrid& part) {
    const double L = part.lengthZ;
    for (Profile* p : {&part.profile, &part.savedProfile}) {
        std::reverse(p->begin(), p->end());
        for (ProfilePoint& q : *p)
            q.x = L - q.x;
    }
}

} // namespace turning
