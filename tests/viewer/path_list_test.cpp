// Tool path drawing: arc interpolation in the three planes and the current-tool rule.
#include "viewer/path_list.h"

#include <gtest/gtest.h>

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
