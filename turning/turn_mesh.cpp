// The turned part as triangles: the half-section turned about the axis in 48 sectors.
#include "turning/turning.h"

#include <cmath>
#include <numbers>

namespace turning {
namespace {

constexpr int kSectors = 48; // 7.5 degrees each
// A profile read from a part-data block could ask for more triangles than memory holds; beyond
// this many points (19.2 million triangles, 1.8 GB) no mesh is made.
constexpr std::size_t kMaxMeshPoints = 200000;

struct Point3 {
    double x, y, z;
};

// A vertex at axial position x, radius r and angle th.
Point3 At(double x, double r, double th) {
    return {x, r * std::sin(th), r * std::cos(th)};
}

void Emit(std::vector<Triangle>& out, const Point3& a, const Point3& b, const Point3& c) {
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0)
        for (double& k : n)
            k /= len;
    out.push_back(Triangle{{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}, {n[0], n[1], n[2]}});
}

} // namespace

std::vector<Triangle> TurnedPartMesh(const Profile& p) {
    std::vector<Triangle> out;
    const std::size_t n = p.size();
    if (n < 3 || n > kMaxMeshPoints) return out;
    // Orientation of the half-section decides the winding that makes normals point outwards.
    double area = 0;
    for (std::size_t i = 0; i < n; ++i)
        area += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    const bool clockwise = area < 0;
    out.reserve(n * kSectors * 2);
    const double step = 2 * std::numbers::pi / kSectors;
    for (std::size_t k = 0; k < n; ++k) {
        ProfilePoint a = p[k], b = p[(k + 1) % n];
        if (!clockwise) std::swap(a, b);
        for (int s = 0; s < kSectors; ++s) {
            const double t0 = s * step, t1 = (s + 1) * step;
            const Point3 a0 = At(a.x, a.y, t0), a1 = At(a.x, a.y, t1);
            const Point3 b0 = At(b.x, b.y, t0), b1 = At(b.x, b.y, t1);
            if (a.y > 0 && b.y > 0) {
                Emit(out, a0, b0, b1);
                Emit(out, a0, b1, a1);
            } else if (a.y > 0) {
                Emit(out, a0, b0, a1);
            } else if (b.y > 0) {
                Emit(out, a0, b0, b1);
            }
        }
    }
    return out;
}

} // namespace turning
