// Tool path drawing: arc interpolation in the three planes, the current-tool rule, the strips and their
// thinning.
#include "viewer/path_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

double PlaneRadius(const Vec3& p, const Vec3& c, int plane) {
    switch (plane) {
    case 1:
        return std::hypot(p.x - c.x, p.y - c.y);
    case 2:
        return std::hypot(p.y - c.y, p.z - c.z);
    default:
        return std::hypot(p.x - c.x, p.z - c.z);
    }
}

PathSegment Segment(int toolId) {
    PathSegment s{};
    s.toolId = toolId;
    return s;
}

} // namespace

TEST(PathList, FullCircleIsAboutOneHundredSteps) {
    const Vec3 c{10, 5, 10}, s{10, 5, 14};
    for (int plane : {0, 1, 2}) {
        const Vec3 start = plane == 0 ? s : plane == 1 ? Vec3{10, 9, 10} : Vec3{10, 5, 14};
        const auto points = ArcPoints(start, start, c, plane, 0);
        EXPECT_GE(points.size(), 100u) << plane;
        EXPECT_LE(points.size(), 101u) << plane;
        for (const Vec3& p : points)
            EXPECT_NEAR(PlaneRadius(p, c, plane), 4, 1e-9) << plane;
        EXPECT_EQ(points.back().x, start.x);
    }
}

TEST(PathList, DirectionChoosesTheShortOrTheLongWay) {
    const Vec3 c{0, 0, 0}, start{0, 0, 1}, end{1, 0, 0};
    const auto set = ArcPoints(start, end, c, 0, 1);
    const auto clear = ArcPoints(start, end, c, 0, 0);
    EXPECT_NEAR(double(set.size()), 25, 1);
    EXPECT_NEAR(double(clear.size()), 75, 1);
    for (const Vec3& p : set)
        EXPECT_TRUE(p.x >= -1e-12 && p.z >= -1e-12) << "the quarter between start and end";
    bool behind = false;
    for (const Vec3& p : clear)
        behind = behind || p.x < -0.5;
    EXPECT_TRUE(behind);
    EXPECT_EQ(set.back().x, 1);
}

TEST(PathList, HelixClimbsEvenlyAlongTheAxis) {
    const auto points = ArcPoints({5, 0, 0}, {5, 10, 0}, {0, 0, 0}, 0, 1);
    ASSERT_GT(points.size(), 90u);
    for (size_t k = 1; k + 1 < points.size(); ++k)
        EXPECT_NEAR(points[k].y - points[k - 1].y, points[1].y - points[0].y, 1e-9);
    EXPECT_EQ(points.front().y, 0) << "the first interpolated point keeps the start height";
    EXPECT_EQ(points.back().y, 10);
}

TEST(PathList, OnlyTheCurrentToolsRunIsDrawnFromThePreviousToolsLastPoint) {
    std::vector<PathSegment> s = {Segment(1), Segment(1), Segment(2), Segment(2), Segment(2)};
    EXPECT_EQ(FirstDrawnSegment(s), 1u);
    s = {Segment(3), Segment(3), Segment(3)};
    EXPECT_EQ(FirstDrawnSegment(s), 0u);
    s = {Segment(1), Segment(2), Segment(1)};
    EXPECT_EQ(FirstDrawnSegment(s), 1u) << "an earlier run of the same tool is not joined";
    EXPECT_EQ(FirstDrawnSegment({}), 0u);
}

namespace {

// Distance from p to the segment a..b.
double SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z, l2 = dx * dx + dy * dy + dz * dz;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy, p.z - a.z - t * dz);
}

// Every point of `strip` lies within `tolerance` of the thinned polyline, which keeps the ends
// and takes its points from the strip in order.
void ExpectWithin(const std::vector<Vec3>& strip, const std::vector<Vec3>& thin, double tolerance) {
    ASSERT_GE(thin.size(), 2u);
    EXPECT_EQ(thin.front().x, strip.front().x);
    EXPECT_EQ(thin.back().x, strip.back().x);
    size_t j = 0; // the kept point at or before strip[k]
    for (size_t k = 0; k < strip.size(); ++k) {
        if (j + 1 < thin.size() && strip[k].x == thin[j + 1].x && strip[k].y == thin[j + 1].y &&
            strip[k].z == thin[j + 1].z)
            ++j;
        const Vec3& b = thin[std::min(j + 1, thin.size() - 1)];
        ASSERT_LE(SegmentDistance(strip[k], thin[j], b), tolerance + 1e-12) << "point " << k;
    }
    EXPECT_EQ(j, thin.size() - 1) << "the kept points come from the strip in order";
}

} // namespace

TEST(PathList, ThinningKeepsEveryPointWithinTheTolerance) {
    struct Case {
        const char* what;
        std::vector<Vec3> strip;
        double tolerance;
        size_t most; // points the thinned strip may keep
    };
    std::vector<Vec3> line, wave, zigzag, there;
    for (int k = 0; k <= 1000; ++k)
        line.push_back({0.1 * k, 2, -0.05 * k});
    for (int k = 0; k <= 20000; ++k) // a surfacing row, 0.4 mm steps over a gentle wave
        wave.push_back({0.4 * k, 0, -1.5 - 1.5 * std::sin(0.4 * k / 8)});
    for (int k = 0; k <= 600; ++k) // corners well above the tolerance: every one stays
        zigzag.push_back({double(k), k % 2 ? 1.0 : 0.0, 0});
    for (int k = 0; k <= 10; ++k) // out and back along one line: the turn stays
        there.push_back({k <= 5 ? double(k) : double(10 - k), 0, 0});
    const Case cases[] = {
        {"straight line", line, 0.01, 5}, // the ends of its 256-point pieces stay
        {"wave", wave, 0.05, 20000 / 4},
        {"zig-zag", zigzag, 0.1, 601},
        {"there and back", there, 0.1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Vec3> thin = ThinStrip(c.strip, c.tolerance);
        ExpectWithin(c.strip, thin, c.tolerance);
        EXPECT_LE(thin.size(), c.most);
    }
    EXPECT_EQ(ThinStrip(zigzag, 0.1).size(), zigzag.size());
    EXPECT_EQ(ThinStrip(wave, 0).size(), wave.size()) << "no tolerance, no thinning";
}

TEST(PathList, StripsSplitAtJumpsAndColourChanges) {
    auto at = [](double x, int rapid, int jump) {
        PathSegment s{};
        s.end[0] = x;
        s.rapid = rapid;
        s.jump = jump;
        s.toolId = 1;
        return s;
    };
    const std::vector<PathSegment> segments = {at(0, 0, 1), at(1, 0, 0), at(2, 0, 0), at(3, 1, 0),
                                               at(4, 1, 0), at(5, 0, 1), at(6, 0, 0)};
    const std::vector<PathStrip> strips = PathStrips(segments);
    ASSERT_EQ(strips.size(), 3u);
    // Feed lines from the jump's point; the rapids go on from the last feed point; after the second
    // jump a feed line again.
    const double xs[3][3] = {{0, 1, 2}, {2, 3, 4}, {5, 6, -1}};
    const float blue[3] = {0, 0, 1}, yellow[3] = {1, 1, 0};
    for (int k = 0; k < 3; ++k) {
        const float* colour = k == 1 ? yellow : blue;
        EXPECT_TRUE(std::equal(colour, colour + 3, strips[size_t(k)].colour)) << k;
        const size_t n = k == 2 ? 2 : 3;
        ASSERT_EQ(strips[size_t(k)].points.size(), n) << k;
        for (size_t j = 0; j < n; ++j)
            EXPECT_EQ(strips[size_t(k)].points[j].x, xs[k][j]) << k << " " << j;
    }
}
