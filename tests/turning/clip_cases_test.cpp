// Shapes of clipper results on small hand-made cases, and input that must not upset it.
#include "tests/turning/clip_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace {

using namespace cliptest;

// Corners go counter-clockwise when x0 < x1 and y0 < y1, so SignedArea is positive; Rect(0, 0, 10,
// 10) gives +100.
Contour Rect(double x0, double y0, double x1, double y1) {
    return Contour{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}
// Input sets here carry an empty holeFlags vector, while EmptySets expects every result of
// ClipPolygons to carry one flag per contour.
PolygonSet Set(std::vector<Contour> contours) {
    return PolygonSet{std::move(contours), {}};
}

// Sums the flags, so it counts hole contours only while each flag is 0 or 1.
int Holes(const PolygonSet& set) {
    int n = 0;
    for (int h : set.holeFlags)
        n += h;
    return n;
}

// The clip takes the 5x5 overlap off the square, 100 - 25 = 75, and the notch replaces one corner
// with three, so 4 - 1 + 3 = 6 vertices.
TEST(ClipPolygons, RectangleMinusCornerIsOneSixVertexOuterContour) {
    const auto r = turning::ClipPolygons(ClipOperation::Difference, Set({Rect(0, 0, 10, 10)}),
                                         Set({Rect(5, 5, 15, 15)}));
    ASSERT_EQ(r.contours.size(), 1u);
    EXPECT_EQ(r.contours[0].vertices.size(), 6u);
    EXPECT_EQ(r.holeFlags[0], 0);
    EXPECT_DOUBLE_EQ(FlaggedArea(r), 75);
}

TEST(ClipPolygons, InnerRectangleBecomesHole) {
    const auto r =
        turning::ClipPolygons(ClipOperation::Difference, Set({Rect(0, 0, 10, 10)}), Set({Rect(2, 2, 4, 4)}));
    ASSERT_EQ(r.contours.size(), 2u);
    EXPECT_EQ(Holes(r), 1);
    // Each contour's unsigned area must fit its flag, 4 for the hole and 100 for the outer square,
    // in whatever order the two come back.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_DOUBLE_EQ(std::fabs(SignedArea(r.contours[i].vertices)), r.holeFlags[i] ? 4 : 100);
}

TEST(ClipPolygons, DistantClipLeavesSubjectShapeAndDropsRunVertices) {
    // (5, 0) lies inside the bottom run and goes; every other vertex stays.
    const Contour subject{{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}};
    for (ClipOperation op : {ClipOperation::Difference, ClipOperation::Union}) {
        const auto r = turning::ClipPolygons(op, Set({subject}), Set({Rect(20, 20, 30, 30)}));
        // The distant clip adds its own 100 to a union, 100 + 100 = 200, and takes nothing from a
        // difference.
        const double expected = op == ClipOperation::Union ? 200 : 100;
        EXPECT_DOUBLE_EQ(FlaggedArea(r), expected);
        // Only the last contour is checked, so in the union case the subject's contour is expected
        // to come after the clip's.
        const auto& v = r.contours.back().vertices;
        // Each true corner must appear exactly once: neither dropped nor doubled.
        for (const Vertex& p : {Vertex{0, 0}, Vertex{10, 0}, Vertex{10, 10}, Vertex{0, 10}})
            EXPECT_EQ(
                std::count_if(v.begin(), v.end(), [&](const Vertex& q) { return q.x == p.x && q.y == p.y; }),
                1);
        EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const Vertex& q) { return q.x == 5 && q.y == 0; }), 0);
    }
}

TEST(ClipPolygons, EmptySets) {
    const PolygonSet empty;
    const PolygonSet square = Set({Rect(0, 0, 1, 1)});
    // The references bind to `empty` and `square`, which live until the end of the test.
    struct Row {
        ClipOperation op;
        const PolygonSet& subject;
        const PolygonSet& clip;
        double area;
    } rows[] = {
        {ClipOperation::Intersection, square, empty, 0}, {ClipOperation::Difference, empty, square, 0},
        {ClipOperation::Intersection, empty, square, 0}, {ClipOperation::Union, empty, square, 1},
        {ClipOperation::Difference, square, empty, 1},   {ClipOperation::ExclusiveOr, empty, square, 1},
        {ClipOperation::Union, empty, empty, 0},
    };
    // Expected areas follow set algebra with one side empty: A ∩ ∅ = 0, ∅ ∪ A = A (area 1), A − ∅
    // = A, ∅ xor A = A.
    for (const Row& row : rows) {
        const auto r = turning::ClipPolygons(row.op, row.subject, row.clip);
        EXPECT_DOUBLE_EQ(FlaggedArea(r), row.area) << static_cast<int>(row.op);
        // FlaggedArea reads holeFlags with at(), so a missing flag would throw instead of failing
        // quietly.
        EXPECT_EQ(r.contours.size(), r.holeFlags.size());
        // A result without area must have no contours at all, not degenerate ones.
        if (row.area == 0) {
            EXPECT_TRUE(r.contours.empty());
        }
    }
}

TEST(ClipPolygons, SplitSubjectGivesTwoOuterContours) {
    const auto r =
        turning::ClipPolygons(ClipOperation::Difference, Set({Rect(0, 0, 10, 2)}), Set({Rect(4, -1, 6, 3)}));
    ASSERT_EQ(r.contours.size(), 2u);
    EXPECT_EQ(Holes(r), 0);
    EXPECT_DOUBLE_EQ(FlaggedArea(r), 16);
}

// Edges within the bundling tolerance count as one edge: no sliver of width 5e-5 survives.
TEST(ClipPolygons, NearlyCoincidentEdgesLeaveNoSliver) {
    const auto r = turning::ClipPolygons(ClipOperation::Difference, Set({Rect(0, 0, 10, 10)}),
                                         Set({Rect(5.00005, -1, 20, 20)}));
    ASSERT_EQ(r.contours.size(), 1u);
    // The exact difference is 5.00005 x 10 = 50.0005, well inside the 1e-3 allowed.
    EXPECT_NEAR(FlaggedArea(r), 50, 1e-3);
    // This clip matches the square on three sides and overhangs its top by 5e-5, so nothing of the
    // square may remain.
    const auto same = turning::ClipPolygons(ClipOperation::Difference, Set({Rect(0, 0, 10, 10)}),
                                            Set({Rect(0, 0, 10, 10.00005)}));
    EXPECT_TRUE(same.contours.empty());
}

TEST(ClipPolygons, BowTieCountsBothLobes) {
    const Contour bowTie{{{0, 0}, {4, 4}, {4, 0}, {0, 4}}};
    // The shoelace area of this contour is 0 because its lobes wind opposite ways. Its edges cross
    // at (2, 2), making two triangles of base 4 and height 2, so the union must count 4 + 4 = 8
    // and treat neither lobe as a hole.
    const auto r = turning::ClipPolygons(ClipOperation::Union, Set({bowTie}), {});
    EXPECT_DOUBLE_EQ(FlaggedArea(r), 8);
    EXPECT_EQ(Holes(r), 0);
}

// Input from a numerical accident must neither crash nor hang; such contours count as absent.
TEST(ClipPolygons, NonFiniteAndDegenerateContoursContributeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const PolygonSet square = Set({Rect(0, 0, 10, 10)});
    // Contours with NaN or infinite coordinates, with zero, one or two vertices, and with
    // collinear or flat vertices, none of which encloses any area.
    const PolygonSet bad = Set({
        Contour{{{1, 1}, {nan, 2}, {3, 5}}}, Contour{{{1, 1}, {inf, 2}, {3, -inf}}}, Contour{},
        Contour{{{2, 2}}}, Contour{{{2, 2}, {3, 3}}}, Contour{{{1, 1}, {2, 2}, {3, 3}}}, // collinear: no area
        Contour{{{1, 5}, {4, 5}, {9, 5}}},                                               // flat
    });
    for (ClipOperation op : {ClipOperation::Difference, ClipOperation::Intersection,
                             ClipOperation::ExclusiveOr, ClipOperation::Union}) {
        // With `bad` counting as empty, square ∩ ∅ = 0, and every other operation leaves the
        // square's 100.
        const double expected = op == ClipOperation::Intersection ? 0 : 100;
        EXPECT_DOUBLE_EQ(FlaggedArea(turning::ClipPolygons(op, square, bad)), expected);
        // With an empty clip as well, no operation may leave any area, checked exactly.
        const double alone = FlaggedArea(turning::ClipPolygons(op, bad, {}));
        EXPECT_EQ(alone, 0);
    }
}

TEST(ClipPolygons, HugeCoordinatesStayFinite) {
    // Products of these coordinates reach about 1e300, close to the top of the double range. The
    // small square lies inside, so two contours are expected: the outer one and the hole.
    const PolygonSet big = Set({Rect(-1e150, -1e150, 1e150, 1e150)});
    const auto r = turning::ClipPolygons(ClipOperation::Difference, big, Set({Rect(-1, -1, 1, 1)}));
    ASSERT_EQ(r.contours.size(), 2u);
    for (const auto& c : r.contours)
        for (const Vertex& v : c.vertices)
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

// A subject whose vertices lie on the clip's edges and share its corners.
TEST(ClipPolygons, SharedCornersAndTouchingVertices) {
    // The diamond's corners are the midpoints of the square's edges, so it covers half the square,
    // 50.
    const PolygonSet diamond = Set({Contour{{{5, 0}, {10, 5}, {5, 10}, {0, 5}}}});
    const PolygonSet square = Set({Rect(0, 0, 10, 10)});
    // Square minus diamond leaves four corner triangles of 12.5 each, 50 in all; the intersection
    // is the diamond itself, also 50.
    EXPECT_DOUBLE_EQ(FlaggedArea(turning::ClipPolygons(ClipOperation::Difference, square, diamond)), 50);
    EXPECT_DOUBLE_EQ(FlaggedArea(turning::ClipPolygons(ClipOperation::Intersection, square, diamond)), 50);
    // The diamond lies wholly within the square, including its touching corners.
    EXPECT_TRUE(turning::ClipPolygons(ClipOperation::Difference, diamond, square).contours.empty());
    // Two squares meeting at one corner.
    EXPECT_DOUBLE_EQ(
        FlaggedArea(turning::ClipPolygons(ClipOperation::Union, square, Set({Rect(10, 10, 20, 20)}))), 200);
}

} // namespace

namespace {

// 150 edges through one point give 11,175 crossings there whose computed heights differ only in
// the last bits; they must still be handled as crossings of neighbours.
TEST(ClipPolygons, ManyEdgesThroughOnePoint) {
    Contour spokes;
    for (int k = 0; k < 150; ++k) {
        // Angles cover half a turn. Each spoke runs from radius 10 to radius 7 on the opposite
        // side, passing through the origin, which gives 150 * 149 / 2 = 11,175 crossings there.
        // The edges joining one spoke's end to the next spoke's start do not pass through it.
        const double a = std::numbers::pi * k / 150 + 0.01;
        const Vertex v{10 * std::cos(a), 10 * std::sin(a)};
        spokes.vertices.push_back(v);
        spokes.vertices.push_back({-0.7 * v.x, -0.7 * v.y});
    }
    const PolygonSet subject{{spokes}, {}};
    const PolygonSet clip{{Contour{{{4, -1}, {8, -1}, {8, 1}, {4, 1}}}}, {}};
    for (ClipOperation op : {ClipOperation::Union, ClipOperation::ExclusiveOr}) {
        // ReferenceArea intersects edges pairwise, so 300 edges stay cheap; the clipper's area
        // must match it to a relative 1e-7.
        const double exact = ReferenceArea(op, subject, clip);
        EXPECT_NEAR(FlaggedArea(turning::ClipPolygons(op, subject, clip)), exact, 1e-7 * exact);
    }
}

} // namespace
