// Turning tool outlines, the nose radius, the tool offset and the closed tool polygon.
#include "engine/tool_model.h"
#include "turning/polygon.h"
#include "turning/turning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

using turning::Profile;

ToolShape Insert(double l1, double l2, double r2, double r1, double aL2 = 30, double aR2 = 60,
                 double radius = 0, double orientation = 0) {
    ToolShape s{};
    s.turn.AngleL1 = 90, s.turn.AngleL2 = aL2, s.turn.AngleR2 = aR2, s.turn.AngleR1 = 90;
    s.turn.LengthL1 = l1, s.turn.LengthL2 = l2, s.turn.LengthR2 = r2, s.turn.LengthR1 = r1;
    s.turn.Orientation = orientation;
    s.turn.Radius = radius;
    return s;
}

ToolShape Drill(double diameter, double pointAngle, double length) {
    ToolShape s{};
    s.turn.drill = 1;
    s.turn.AngleL1 = pointAngle;
    s.turn.LengthL1 = length;
    s.turn.Height = diameter;
    return s;
}

double SignedArea(const Profile& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i)
        a += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    return a / 2;
}

TEST(BuildTurnOutline, LathesDefaultToolIsFivePoints) {
    // L1 90 deg 10 mm, L2 0 deg 5 mm, R2 0 deg 5 mm, R1 90 deg 10 mm, no nose radius.
    const ToolShape s = Insert(10, 5, 5, 10, 0, 0);
    Profile out;
    ProfilePoint c;
    ASSERT_TRUE(turning::BuildTurnOutline(s, out, c));
    const Profile expected = {{-5, 10}, {-5, 0}, {0, 0}, {5, 0}, {5, 10}};
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(out[i].y, expected[i].y, 1e-12) << i;
    }
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
}

TEST(BuildTurnOutline, OrientationTurnsTheOutline) {
    Profile up, turned;
    ProfilePoint c;
    ASSERT_TRUE(turning::BuildTurnOutline(Insert(0, 5, 5, 0), up, c));
    ASSERT_TRUE(turning::BuildTurnOutline(Insert(0, 5, 5, 0, 30, 60, 0, 90), turned, c));
    ASSERT_EQ(up.size(), turned.size());
    // Rotated by -90 degrees: (x, r) -> (r, -x).
    for (size_t i = 0; i < up.size(); ++i) {
        EXPECT_NEAR(turned[i].x, up[i].y, 1e-12);
        EXPECT_NEAR(turned[i].y, -up[i].x, 1e-12);
    }
}

TEST(FilletNoseCorner, ArcIsTangentAndOnTheRadius) {
    Profile out;
    ProfilePoint c;
    const double rho = 0.8;
    ASSERT_TRUE(turning::BuildTurnOutline(Insert(10, 5, 5, 10, 30, 60, rho), out, c));
    ASSERT_EQ(out.size(), 5u + 7u);
    // Eight arc points from index 2 on, all at the radius from the centre, walking one way.
    for (size_t i = 2; i < 10; ++i)
        EXPECT_NEAR(std::hypot(out[i].x - c.x, out[i].y - c.y), rho, 1e-12) << i;
    // The first tangent point lies on the edge from P1 to the old tip (a line through the origin).
    const ProfilePoint p1 = out[1];
    EXPECT_NEAR(p1.x * out[2].y - p1.y * out[2].x, 0, 1e-12);
    // The centre lies on the bisector, rho / sin(half the corner angle) from the old tip.
    const double corner = (180 - 30 - 60) * std::numbers::pi / 180;
    EXPECT_NEAR(std::hypot(c.x, c.y), rho / std::sin(corner / 2), 1e-12);
}

TEST(FilletNoseCorner, RefusesWhatDoesNotFit) {
    Profile out;
    ProfilePoint c;
    EXPECT_FALSE(turning::BuildTurnOutline(Insert(10, 5, 5, 10, 30, 60, 50), out, c)); // radius too large
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(turning::BuildTurnOutline(Insert(10, 5, 5, 10, 0, 0, 0.5), out, c)); // straight edge
    Profile line = {{0, 0}, {1, 0}};
    EXPECT_FALSE(turning::FilletNoseCorner(line, 1, 0.1, c)); // no neighbour after the corner
    EXPECT_EQ(line.size(), 2u);
}

TEST(TurnToolOffset, NoseCentreAsDiameterAndLength) {
    double x = -1, z = -1;
    turning::TurnToolOffset(Insert(10, 5, 5, 10, 0, 0), &x, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);
    // A symmetric 90-degree corner (45 deg / 45 deg) with radius 1: the centre sits sqrt(2) above.
    turning::TurnToolOffset(Insert(10, 5, 5, 10, 45, 45, 1), &x, &z);
    EXPECT_NEAR(x, -2 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(z, 0, 1e-12);
}

TEST(BuildTurnOutline, DrillIsAPointedSilhouette) {
    const ToolShape s = Drill(10, 118, 50);
    const ToolShape copy = s;
    Profile out;
    ProfilePoint c;
    ASSERT_TRUE(turning::BuildTurnOutline(s, out, c));
    EXPECT_EQ(std::memcmp(&s, &copy, sizeof s), 0); // the caller's shape is left alone
    ASSERT_EQ(out.size(), 5u);
    const double b = std::tan(31 * std::numbers::pi / 180) * 5; // length of the point
    // After the 180-degree orientation the body points down from the tip, 10 mm wide.
    EXPECT_NEAR(out[1].x, 5, 1e-12);
    EXPECT_NEAR(out[1].y, -b, 1e-12);
    EXPECT_NEAR(out[3].x, -5, 1e-12);
    EXPECT_NEAR(out[0].y, -50, 1e-12);
}

TEST(PrepareTurnTool, PolygonIsClosedThroughTheHolderCounterClockwise) {
    ToolModel tool;
    tool.shape = Insert(10, 5, 5, 10, 0, 0);
    turning::PrepareTurnTool(tool);
    ASSERT_EQ(tool.turnPolygon.size(), 6u); // the tip lies inside the flat bottom run and goes
    EXPECT_GT(SignedArea(tool.turnPolygon), 0);
    double top = 0;
    for (const auto& p : tool.turnPolygon)
        top = std::max(top, p.y);
    EXPECT_NEAR(top, 10010, 1e-9);
    EXPECT_NEAR(tool.referenceAngle, 0, 1e-12);
}

TEST(PrepareTurnTool, DrillLiesAlongTheAxis) {
    ToolModel tool;
    tool.shape = Drill(10, 118, 50);
    turning::PrepareTurnTool(tool);
    ASSERT_FALSE(tool.turnPolygon.empty());
    double xmin = 1e9, rmin = 1e9, rmax = -1e9;
    for (const auto& p : tool.turnPolygon) {
        xmin = std::min(xmin, p.x);
        rmin = std::min(rmin, p.y);
        rmax = std::max(rmax, p.y);
    }
    EXPECT_NEAR(xmin, 0, 1e-9); // the point is the tool's reference
    EXPECT_GT(SignedArea(tool.turnPolygon), 0);
    // The body is 10 mm wide about the axis; only the zero-width closing spike reaches further.
    int inBody = 0;
    for (const auto& p : tool.turnPolygon)
        inBody += std::fabs(p.y) <= 5 + 1e-9;
    EXPECT_GE(inBody, 5);
}

// Degenerate tools give no outline (and so no polygon) instead of a crash or a useless shape.
TEST(PrepareTurnTool, DegenerateToolsCutNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ToolShape cases[] = {
        Insert(10, 0, 5, 10), Insert(10, 5, 0, 10), Insert(10, -5, 5, 10), Insert(0, nan, 5, 0),
        Drill(10, 0, 50),     Drill(0, 118, 50),    Drill(10, -20, 50),    Insert(10, 5, 5, 10, 30, 60, 1e9),
    };
    for (const ToolShape& s : cases) {
        ToolModel tool;
        tool.shape = s;
        turning::PrepareTurnTool(tool);
        EXPECT_TRUE(tool.turnPolygon.empty());
    }
    // Angles of 0 and 180 and zero outer lengths still give a finite polygon.
    for (double a : {0.0, 180.0}) {
        ToolModel tool;
        tool.shape = Insert(0, 5, 5, 0, a, a);
        turning::PrepareTurnTool(tool);
        for (const auto& p : tool.turnPolygon)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    ToolModel flat;
    flat.shape = Drill(10, 180, 50);
    turning::PrepareTurnTool(flat);
    EXPECT_FALSE(flat.turnPolygon.empty());
}

} // namespace

namespace {

// For a convex tool the swept polygon of a straight move by d covers the tool, its copy moved by
// d and the band between: area = tool area + |d| x the tool's width across d. Every direction,
// both orientations of the chain order.
TEST(SweptToolPolygon, CoversExactlyTheSweptBandInEveryDirection) {
    ToolModel tool;
    tool.shape = Insert(10, 5, 5, 10, 45, 45, 0.8);
    turning::PrepareTurnTool(tool);
    const Profile& poly = tool.turnPolygon;
    ASSERT_FALSE(poly.empty());
    const double toolArea = std::fabs(SignedArea(poly));
    for (int k = 0; k < 16; ++k) {
        const double a = k * std::numbers::pi / 8 + 0.1 * (k % 2);
        const double dx = 3 * std::cos(a), dz = 3 * std::sin(a);
        auto swept = turning::SweptToolPolygon(poly, true, dx / 3, dz / 3, {1, 2});
        turning::AdvanceSweep(swept, dx, dz);
        double lo = 1e300, hi = -1e300;
        for (const auto& p : poly) {
            const double across = -p.x * dz / 3 + p.y * dx / 3;
            lo = std::min(lo, across), hi = std::max(hi, across);
        }
        turning::PolygonSet set;
        set.contours.emplace_back();
        for (const auto& p : swept.points)
            set.contours.back().vertices.push_back({p.x, p.y});
        const auto region = turning::ClipPolygons(turning::ClipOperation::Union, set, {});
        double area = 0;
        for (size_t i = 0; i < region.contours.size(); ++i) {
            Profile c;
            for (const auto& v : region.contours[i].vertices)
                c.push_back({v.x, v.y});
            area += (region.holeFlags[i] ? -1 : 1) * std::fabs(SignedArea(c));
        }
        EXPECT_NEAR(area, toolArea + 3 * (hi - lo), 1e-6 * toolArea) << "direction " << k;
    }
    // Threading stamps: the whole polygon moves.
    auto stamp = turning::SweptToolPolygon(poly, false, 1, 0, {0, 0});
    EXPECT_EQ(stamp.split, 0u);
    turning::AdvanceSweep(stamp, 2, 0);
    EXPECT_DOUBLE_EQ(stamp.points[0].x, poly[0].x + 2);
    EXPECT_TRUE(turning::SweptToolPolygon({}, true, 1, 0, {0, 0}).points.empty());
}

} // namespace

namespace {

TEST(PrepareTurnTool, RebuildGivesTheSamePolygon) {
    ToolModel tool;
    tool.shape = Drill(10, 118, 50);
    turning::PrepareTurnTool(tool);
    const Profile first = tool.turnPolygon;
    turning::PrepareTurnTool(tool);
    ASSERT_EQ(tool.turnPolygon.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(tool.turnPolygon[i].x, first[i].x);
        EXPECT_EQ(tool.turnPolygon[i].y, first[i].y);
    }
}

} // namespace
