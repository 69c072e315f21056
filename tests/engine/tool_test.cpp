#include "engine_fixture.h"

#include <vector>

namespace {

std::vector<ProfilePoint> Profile(const ToolShape& s) {
    ProfilePoint* points = nullptr;
    int count = 0;
    if (!FraxionToolProfile(0, &points, &count, &s)) return {};
    std::vector<ProfilePoint> out(points, points + count);
    FraxionDisposeMem(points);
    return out;
}

ToolShape FreeForm(std::vector<ToolSegment> segments, double D, double P, double Lc) {
    ToolShape s{};
    s.free = 1;
    s.freeForm.FluteDiameter = D;
    s.freeForm.FreeLength = P;
    s.freeForm.CuttingLength = Lc;
    for (size_t k = 0; k < segments.size() && k < 16; ++k)
        s.freeForm.segments[k] = segments[k];
    s.segCount = int(segments.size());
    return s;
}

} // namespace

TEST(ToolProfile, BallNoseHasTheArcPoints) {
    ToolShape s = BallNose(10, 40, 25);
    std::vector<ProfilePoint> p = Profile(s);
    ASSERT_GE(p.size(), 32u);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[0].y, 0);
    EXPECT_EQ(p[1].x, 0);
    EXPECT_EQ(p[1].y, 0);
    EXPECT_NEAR(p[2].x, 5 * std::sin(3 * kPi / 180), 1e-12); // first of 29 arc points
    EXPECT_NEAR(p[31].x, 5, 1e-12);
    EXPECT_NEAR(p[31].y, 5, 1e-12);
    EXPECT_EQ(p.back().x, 0);
    EXPECT_EQ(p.back().y, 60);
}

TEST(ToolProfile, FlankAngleLimitsAtTheCuttingLength) {
    ToolShape s = FlatEndMill(10, 40, 3);
    s.mill.TipDiameter = 0;
    s.mill.Angle = 45;
    s.mill.FluteLength = 8;
    std::vector<ProfilePoint> p = Profile(s);
    ASSERT_GE(p.size(), 3u);
    EXPECT_NEAR(p[1].x, 3, 1e-9);
    EXPECT_NEAR(p[1].y, 3, 1e-9);
    EXPECT_NEAR(p[2].x, 5, 1e-9);
    EXPECT_NEAR(p[2].y, 5, 1e-9);
    s.mill.Angle = 90;
    ProfilePoint* untouched = reinterpret_cast<ProfilePoint*>(0x1);
    int count = -7;
    EXPECT_EQ(FraxionToolProfile(0, &untouched, &count, &s), 0);
    EXPECT_EQ(count, -7);
}

TEST(ToolProfile, InconsistentParametricDimensionsAreRejected) {
    struct Case {
        const char* what;
        void (*spoil)(ToolShape&);
    };
    const Case cases[] = {
        {"no diameter", [](ToolShape& s) { s.mill.FluteDiameter = 0; }},
        {"tip wider than D", [](ToolShape& s) { s.mill.TipDiameter = 11; }},
        {"bore wider than tip", [](ToolShape& s) { s.mill.InnerDiameter = 10.5; }},
        {"free length beyond total", [](ToolShape& s) { s.mill.FreeLength = 70; }},
        {"cutting beyond flute", [](ToolShape& s) { s.mill.CuttingLength = 31; }},
        {"bevel too long", [](ToolShape& s) { s.mill.BevelLength = 11; }},
        {"NaN", [](ToolShape& s) { s.mill.TotalLength = std::nan(""); }},
    };
    for (const Case& c : cases) {
        ToolShape s = FlatEndMill(10);
        ASSERT_FALSE(Profile(s).empty());
        c.spoil(s);
        EXPECT_TRUE(Profile(s).empty()) << c.what;
    }
}

TEST(ToolProfile, FreeFormGetsCuttingLengthPointInserted) {
    ToolShape s = FreeForm({{500, 0, 0}, {0, 2000, 0}}, 10, 30, 12);
    std::vector<ProfilePoint> p = Profile(s);
    const std::vector<std::pair<double, double>> expected = {{0, 0},  {5, 0},  {5, 12},
                                                             {5, 20}, {5, 30}, {0, 30}};
    ASSERT_EQ(p.size(), expected.size());
    for (size_t k = 0; k < p.size(); ++k) {
        EXPECT_NEAR(p[k].x, expected[k].first, 1e-12) << k;
        EXPECT_NEAR(p[k].y, expected[k].second, 1e-12) << k;
    }
    ToolModel t;
    t.shape = s;
    FreeFormHeightMap(t, 0.25, false);
    EXPECT_EQ(t.effectiveDiameter, 10);
    EXPECT_EQ(t.mapSize, 20);
    EXPECT_FLOAT_EQ(t.heightMap[0], 0.0f);
}

TEST(ToolProfile, FreeFormArcEndsOnTheSegmentEnd) {
    // Quarter circle of radius 5 from the axis tip outwards and up (counter-clockwise).
    ToolShape s = FreeForm({{500, 500, 500}}, 10, 30, 12);
    std::vector<ProfilePoint> p = Profile(s);
    ASSERT_GE(p.size(), 21u);
    EXPECT_NEAR(p[20].x, 5, 1e-9);
    EXPECT_NEAR(p[20].y, 5, 1e-9);
    for (size_t k = 1; k <= 20; ++k)
        EXPECT_NEAR(std::hypot(p[k].x - 0, p[k].y - 5), 5, 1e-9); // centre (0, 5)
    s.segCount = 17;                                              // more segments than the block holds
    EXPECT_TRUE(Profile(s).empty());
}

TEST(ToolHeightMap, BallNoseHeightFollowsTheSphere) {
    ToolModel t;
    t.shape = BallNose(10);
    ParametricHeightMap(t, 0.25, false);
    ASSERT_EQ(t.mapSize, 20);
    // rho = 3 at (i, j) = (12, 0): 5 - sqrt(25 - 9) = 1.
    EXPECT_NEAR(t.heightMap[0 + 12 * 20], 1.0f, 1e-6);
    EXPECT_EQ(t.heightMap[19 + 19 * 20], -1.0f); // beyond the radius
}

TEST(ToolHeightMap, CollisionCheckCoversTheShank) {
    ToolModel t;
    t.shape = FlatEndMill(10);
    t.shape.mill.ShankDiameter = 12;
    t.shape.mill.BevelLength = 2;
    ParametricHeightMap(t, 0.25, false);
    EXPECT_EQ(t.mapSize, 20);
    ParametricHeightMap(t, 0.25, true);
    EXPECT_EQ(t.mapSize, 24);
    // rho = 5.5 lies on the shank cone: Lf + Ch * 0.5 / 1.
    EXPECT_NEAR(t.heightMap[0 + 22 * 24], 30 + 2 * 0.5, 1e-5);
}

TEST(ToolHeightMap, InnerBoreLeavesAGapOnlyWithoutCollisionCheck) {
    ToolModel t;
    t.shape = FlatEndMill(10);
    t.shape.mill.InnerDiameter = 2;
    ParametricHeightMap(t, 0.25, false);
    EXPECT_EQ(t.heightMap[0], -1.0f);
    EXPECT_EQ(t.heightMap[8], 0.0f); // rho = 2 is on the face
    ParametricHeightMap(t, 0.25, true);
    EXPECT_EQ(t.heightMap[0], 25.0f); // bore ceiling at the cutting length
}
