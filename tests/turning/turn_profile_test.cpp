// The turned part's profile: stock, volume, simplification, turning over, mesh, one cut.
#include "engine/part_grid.h"
#include "turning/turning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using turning::Profile;

constexpr double kPi = 3.14159265358979323846;
// Volumes are computed with pi = 3.1415926535, 3e-11 below the true value.
constexpr double kVolumeTolerance = 1e-9;

#define EXPECT_VOLUME(actual, expected) EXPECT_NEAR(actual, expected, kVolumeTolerance*(expected))

TEST(NewTurnPart, SolidBarProfileAndVolume) {
    PartGrid g;
    turning::NewTurnPart(g, 40, 0, 100);
    const Profile expected = {{0, 0}, {0, 20}, {100, 20}, {100, 0}};
    ASSERT_EQ(g.profile.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g.profile[i].x, expected[i].x);
        EXPECT_EQ(g.profile[i].y, expected[i].y);
    }
    EXPECT_EQ(g.savedProfile.size(), 4u);
    EXPECT_VOLUME(g.partVolume, kPi * 40000);
    EXPECT_EQ(g.lengthX, 40);
    EXPECT_EQ(g.lengthZ, 100);
}

TEST(NewTurnPart, TubeAndStockWithoutMaterial) {
    PartGrid g;
    turning::NewTurnPart(g, 40, 30, 50);
    EXPECT_VOLUME(g.partVolume, kPi * 50 * (40 * 40 - 30 * 30) / 4);
    EXPECT_EQ(g.innerDiameter, 30);
    for (const auto& [D, d, L] : {std::tuple{40.0, 40.0, 10.0}, {30.0, 40.0, 10.0}, {40.0, 0.0, 0.0}}) {
        turning::NewTurnPart(g, D, d, L);
        EXPECT_TRUE(g.profile.empty());
        EXPECT_EQ(g.partVolume, 0);
    }
}

TEST(RevolvedVolume, IndependentOfOrientation) {
    Profile p = {{0, 0}, {0, 20}, {100, 20}, {100, 0}};
    const double v = turning::RevolvedVolume(p);
    std::reverse(p.begin(), p.end());
    EXPECT_DOUBLE_EQ(turning::RevolvedVolume(p), v);
    // A cone of radius 10 and length 30.
    EXPECT_VOLUME(turning::RevolvedVolume({{0, 0}, {0, 10}, {30, 0}}), kPi * 100 * 30 / 3);
}

TEST(SimplifyProfile, DropsPointsInsideAxisParallelRuns) {
    // The run start is kept and so is a run's last point; the point after it starts anew.
    Profile p = {{0, 0}, {0, 10}, {0, 20}, {25, 20}, {50, 20.005}, {70, 19.995}, {100, 20}, {100, 0}};
    turning::SimplifyProfile(p);
    const Profile expected = {{0, 0}, {0, 20}, {25, 20}, {100, 20}, {100, 0}};
    ASSERT_EQ(p.size(), expected.size());
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(p[i].x, expected[i].x) << i;
}

// A face followed by a taper back up to the start's radius: the groove must survive.
TEST(SimplifyProfile, NeverCutsOffACorner) {
    Profile p = {{50, 20}, {50, 10}, {50, 5}, {70, 20}, {100, 20}};
    turning::SimplifyProfile(p);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1].y, 5);
    EXPECT_EQ(p[2].x, 70);
}

TEST(TurnPartOver, TwiceRestoresTheProfile) {
    PartGrid g;
    turning::NewTurnPart(g, 40, 0, 100);
    g.profile = {{0, 0}, {0, 20}, {60, 20}, {60, 12}, {100, 12}, {100, 0}};
    const Profile start = g.profile;
    const double v = turning::RevolvedVolume(g.profile);
    turning::TurnPartOver(g);
    EXPECT_EQ(g.profile[1].x, 0);
    EXPECT_EQ(g.profile[1].y, 12); // the thin end is at the chuck now
    EXPECT_NEAR(turning::RevolvedVolume(g.profile), v, 1e-9);
    turning::TurnPartOver(g);
    for (size_t i = 0; i < start.size(); ++i) {
        EXPECT_EQ(g.profile[i].x, start[i].x);
        EXPECT_EQ(g.profile[i].y, start[i].y);
    }
}

// Closed mesh: its signed volume (sum of tetrahedra to the origin) is that of the 48-gon solid,
// positive when every normal points out of the material.
double MeshVolume(const std::vector<Triangle>& mesh) {
    double v = 0;
    for (const Triangle& t : mesh)
        v += (t.a[0] * (t.b[1] * t.c[2] - t.b[2] * t.c[1]) - t.a[1] * (t.b[0] * t.c[2] - t.b[2] * t.c[0]) +
              t.a[2] * (t.b[0] * t.c[1] - t.b[1] * t.c[0])) /
             6;
    return v;
}

TEST(TurnedPartMesh, ClosedSolidWithOutwardNormals) {
    const double polygonFactor = 48 / (2 * kPi) * std::sin(2 * kPi / 48);
    Profile tube = {{0, 15}, {0, 20}, {50, 20}, {50, 15}};
    for (int pass = 0; pass < 2; ++pass) {
        const auto mesh = turning::TurnedPartMesh(tube);
        EXPECT_EQ(mesh.size(), 4u * 48 * 2);
        EXPECT_NEAR(MeshVolume(mesh), turning::RevolvedVolume(tube) * polygonFactor, 1e-6);
        for (const Triangle& t : mesh)
            EXPECT_NEAR(std::hypot(t.n[0], t.n[1], t.n[2]), 1, 1e-12);
        std::reverse(tube.begin(), tube.end());
    }
    // A bar touches the axis: fans there, two triangles on the outer diameter, none on the axis.
    const auto bar = turning::TurnedPartMesh({{0, 0}, {0, 20}, {100, 20}, {100, 0}});
    EXPECT_EQ(bar.size(), 48u * 4);
    EXPECT_VOLUME(MeshVolume(bar), kPi * 40000 * polygonFactor);
    EXPECT_TRUE(turning::TurnedPartMesh({}).empty());
    // A profile too large to mesh (from a hostile part-data block) gives no mesh, not an exhausted heap.
    Profile huge(300000);
    for (size_t i = 0; i < huge.size(); ++i)
        huge[i] = {double(i), 10};
    EXPECT_TRUE(turning::TurnedPartMesh(huge).empty());
}

TEST(CutProfile, RemovesWhatTheToolCoversAndDropsLoosePieces) {
    const Profile bar = {{0, 0}, {0, 20}, {100, 20}, {100, 0}};
    Profile p = bar;
    double volume = turning::RevolvedVolume(p);
    // A groove 10 wide, 5 deep.
    double removed = turning::CutProfile(p, volume, {{40, 15}, {50, 15}, {50, 100}, {40, 100}});
    EXPECT_VOLUME(removed, kPi * 10 * (400 - 225));
    EXPECT_NEAR(volume, turning::RevolvedVolume(p), 1e-9);
    // Parting at x 60..63: the piece beyond is loose and goes, the chuck side stays.
    removed = turning::CutProfile(p, volume, {{60, -1}, {63, -1}, {63, 100}, {60, 100}});
    EXPECT_VOLUME(removed, kPi * 400 * 40);
    double xmax = 0;
    for (const auto& q : p)
        xmax = std::max(xmax, q.x);
    EXPECT_EQ(xmax, 60);
    // A tool beside the part removes nothing and leaves the profile.
    const Profile before = p;
    EXPECT_EQ(turning::CutProfile(p, volume, {{200, 0}, {210, 0}, {210, 10}}), 0);
    EXPECT_EQ(p.size(), before.size());
    // A tool that covers everything leaves no material.
    removed = turning::CutProfile(p, volume, {{-10, -10}, {200, -10}, {200, 200}, {-10, 200}});
    EXPECT_TRUE(p.empty());
    EXPECT_EQ(volume, 0);
    EXPECT_GT(removed, 0);
    // An empty or degenerate polygon changes nothing.
    p = bar;
    volume = turning::RevolvedVolume(p);
    EXPECT_EQ(turning::CutProfile(p, volume, {}), 0);
    EXPECT_EQ(turning::CutProfile(p, volume, {{10, 10}, {20, 20}, {30, 30}}), 0);
    EXPECT_EQ(p.size(), 4u);
}

// Fins along the axis from a base at the chuck (x 0..1): fin k covers radius 2k..2k+1 and ends at
// x = length - 0.01 k, so every axial position of the fins is a distinct beam that meets every fin.
Profile Comb(int fins, double length) {
    Profile p = {{0, 0}};
    for (int k = 0; k < fins; ++k) {
        const double end = length - 0.01 * k;
        p.insert(p.end(), {{end, 2.0 * k}, {end, 2.0 * k + 1}, {1, 2.0 * k + 1}, {1, 2.0 * k + 2}});
    }
    p.push_back({0, 2.0 * fins});
    return p;
}

bool Same(const Profile& a, const Profile& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ProfilePoint& u, const ProfilePoint& v) { return u.x == v.x && u.y == v.y; });
}

double MaxAxial(const Profile& p) {
    double x = -HUGE_VAL;
    for (const auto& q : p)
        x = std::max(x, q.x);
    return x;
}

TEST(CutProfile, CombAlongTheAxisIsClippedAtTheCostOfItsVertices) {
    // Scanned along the axis, each of the 300 fin tips is a beam that meets all 600 fin edges:
    // 180,000 visits for one cut. Across the radius the cut costs about its vertices.
    const int fins = 300;
    const Profile comb = Comb(fins, 50);
    const double allowed = 40.0 * double(comb.size() + 4);
    // An allowance far below the estimate: the clip is not started.
    Profile q = comb;
    double qVolume = turning::RevolvedVolume(q);
    turning::ClipAllowance small{1000};
    EXPECT_EQ(turning::CutProfile(q, qVolume, {{30, -1}, {60, -1}, {60, 1}, {30, 1}}, &small), 0);
    EXPECT_TRUE(small.exhausted);
    EXPECT_TRUE(Same(q, comb));
    // The tips beyond x 30 are cut off: every fin keeps 29 mm.
    Profile p = comb;
    double volume = turning::RevolvedVolume(p);
    turning::ClipAllowance allowance{allowed};
    const double top = 2.0 * fins + 1;
    double removed = turning::CutProfile(p, volume, {{30, -1}, {60, -1}, {60, top}, {30, top}}, &allowance);
    EXPECT_FALSE(allowance.exhausted);
    EXPECT_GT(allowance.left, 0);
    Profile cut = {{0, 0}};
    for (int k = 0; k < fins; ++k)
        cut.insert(cut.end(), {{30, 2.0 * k}, {30, 2.0 * k + 1}, {1, 2.0 * k + 1}, {1, 2.0 * k + 2}});
    cut.push_back({0, 2.0 * fins});
    EXPECT_VOLUME(volume, turning::RevolvedVolume(cut));
    EXPECT_VOLUME(removed, turning::RevolvedVolume(comb) - turning::RevolvedVolume(cut));
    EXPECT_NEAR(volume, turning::RevolvedVolume(p), 1e-9 * volume);
    EXPECT_EQ(MaxAxial(p), 30);
    // Parting every fin from the base: the fins fall away, the base with its stubs stays.
    allowance = {allowed};
    removed = turning::CutProfile(p, volume, {{1.5, -1}, {2, -1}, {2, top}, {1.5, top}}, &allowance);
    EXPECT_FALSE(allowance.exhausted);
    EXPECT_EQ(MaxAxial(p), 1.5);
    Profile stubs = {{0, 0}};
    for (int k = 0; k < fins; ++k)
        stubs.insert(stubs.end(), {{1.5, 2.0 * k}, {1.5, 2.0 * k + 1}, {1, 2.0 * k + 1}, {1, 2.0 * k + 2}});
    stubs.push_back({0, 2.0 * fins});
    EXPECT_VOLUME(volume, turning::RevolvedVolume(stubs));
}

TEST(CutProfile, CutsStopOnceTheAllowanceIsSpent) {
    const Profile bar = {{0, 0}, {0, 20}, {100, 20}, {100, 0}};
    const Profile groove = {{40, 15}, {50, 15}, {50, 100}, {40, 100}};
    const Profile parting = {{60, -1}, {63, -1}, {63, 100}, {60, 100}};
    Profile p = bar;
    double volume = turning::RevolvedVolume(p);
    // Four edges that are not level set up: more than 16 units. The cut is made, the allowance
    // is spent.
    turning::ClipAllowance allowance{16};
    EXPECT_VOLUME(turning::CutProfile(p, volume, groove, &allowance), kPi * 10 * (400 - 225));
    EXPECT_TRUE(allowance.exhausted);
    const Profile grooved = p;
    // Spent is spent: later cuts remove nothing, however much is added.
    allowance.left = 1e9;
    EXPECT_EQ(turning::CutProfile(p, volume, parting, &allowance), 0);
    EXPECT_TRUE(Same(p, grooved));
    // Enough left: the cut is made and its work taken off.
    allowance = {1e6};
    EXPECT_VOLUME(turning::CutProfile(p, volume, parting, &allowance), kPi * 400 * 40);
    EXPECT_FALSE(allowance.exhausted);
    EXPECT_LT(allowance.left, 1e6 - 32);
}

} // namespace
