// Turning through the library interface only: analytic volumes of the basic cuts, threads,
// arcs, turning over, and input that must not cost the part.
#include "tests/turning/lathe_fixture.h"

#include <limits>

namespace {

TEST_F(LatheTest, ClampGivesBarProfileAndSaveCopy) {
    ClampBar(40, 0, 100);
    const auto p = Profile();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1].y, 20);
    EXPECT_EQ(p[2].x, 100);
    EXPECT_EQ(Profile(1).size(), 4u);
}

// D40 to D30 over 50 mm: pi * 50 * (40^2 - 30^2) / 4, within the ring of one step.
TEST_F(LatheTest, LongitudinalCutRemovesTheRing) {
    const double resolution = 0.05;
    ClampBar(40, 0, 100, resolution);
    ClampTool(CornerTool());
    Skip(30, 105);
    const MoveResult r = Lin(30, 50);
    const double expected = kPi * 50 * (40 * 40 - 30 * 30) / 4;
    const double stepError = kPi * (20 * 20 - 15 * 15) * resolution;
    EXPECT_NEAR(r.removedVolume * 1000, expected, stepError);
    EXPECT_NEAR(Volume(Profile()), kPi * 400 * 100 - expected, stepError);
    EXPECT_DOUBLE_EQ(r.pathLength, 55);
    EXPECT_EQ(r.collision, 0);
    // The largest removal per mm of path is the full ring, 175 pi mm^3 per mm.
    EXPECT_NEAR(r.cutSection * 1000, kPi * 175, kPi * 175 * 0.05);
    // The tool envelope: X -/+ nose radius (0 here) over the travelled stretch.
    EXPECT_DOUBLE_EQ(envMin[2], 50);
    EXPECT_NEAR(envMax[2], 105, resolution); // from the first step on
    EXPECT_DOUBLE_EQ(envMax[0], 30);
}

TEST_F(LatheTest, FacingShortensThePart) {
    ClampBar(40, 0, 100);
    ClampTool(CornerTool());
    Skip(50, 98);
    const MoveResult r = Lin(-1, 98);
    const auto p = Profile();
    EXPECT_NEAR(MaxX(p), 98, 1e-9);
    EXPECT_NEAR(Volume(p), kPi * 400 * 98, 1e-6);
    EXPECT_NEAR(r.removedVolume * 1000, kPi * 400 * 2, 1e-6);
}

TEST_F(LatheTest, ChangedMachineKeepsTheBarWhereItIsClamped) {
    const double lo[3] = {0, 0, -200}, hi[3] = {200, 0, 300};
    FraxionMachine(in, 1, 0, 0, lo, hi, 60, 80);
    ClampBar(40, 0, 100);
    const double shorter[3] = {0, 0, -100};
    FraxionMachine(in, 1, 0, 0, shorter, hi, 60, 80);
    ClampTool(CornerTool());
    Skip(50, 98);
    const MoveResult r = Lin(-1, 98);
    EXPECT_NEAR(MaxX(Profile()), 98, 1e-9);
    EXPECT_NEAR(r.removedVolume * 1000, kPi * 400 * 2, 1e-6);
}

TEST_F(LatheTest, PartingDropsTheLoosePieceAndKeepsTheChuckSide) {
    ClampBar(40, 0, 100);
    ClampTool(PartingTool(3));
    Skip(50, 40);
    const MoveResult r = Lin(-1, 40);
    const auto p = Profile();
    EXPECT_NEAR(MaxX(p), 40, 1e-9);
    EXPECT_NEAR(Volume(p), kPi * 400 * 40, 1e-6);
    EXPECT_NEAR(r.removedVolume * 1000, kPi * 400 * 60, 1e-9 * kPi * 400 * 60);
}

TEST_F(LatheTest, DrillOnTheAxisBoresWithAPointedEnd) {
    const double resolution = 0.05;
    ClampBar(40, 0, 100, resolution);
    ClampTool(DrillTool(10, 118, 60));
    Skip(0, 110);
    const MoveResult r = Lin(0, 70);
    const double b = std::tan(31 * kPi / 180) * 5; // length of the point
    const double expected = kPi * 25 * (30 - b) + kPi * 25 * b / 3;
    EXPECT_NEAR(r.removedVolume * 1000, expected, kPi * 25 * resolution);
    const auto p = Profile();
    // The chuck end is untouched and the bore opens at the free end.
    EXPECT_NEAR(MaxX(p), 100, 1e-9);
    double boreRadius = 1e9;
    for (const auto& q : p)
        if (q.x > 99.99) boreRadius = std::min(boreRadius, q.y);
    EXPECT_NEAR(boreRadius, 5, 1e-6);
}

// With the pitch above the cell size the tool is stamped once per pitch: separate V grooves of
// depth 1 with lands between, not one continuous groove.
TEST_F(LatheTest, ThreadLeavesImprintsOnePitchApart) {
    ClampBar(40, 0, 100, 0.05);
    ClampTool(ThreadTool());
    FraxionSetPitch(in, 2);
    Skip(38, 110);
    const MoveResult r = Lin(38, 50);
    // One V ring: triangle of height 1 and base 2 tan 30 deg, centroid at radius 19 + 2/3.
    const double groove = 2 * kPi * (19 + 2.0 / 3) * std::tan(kPi / 6);
    // Grooves centred at 98, 96, ..., 50 and half of the one at the part's end (100).
    EXPECT_NEAR(r.removedVolume * 1000, 25.5 * groove, 0.01 * groove);
    int grooveBottoms = 0, lands = 0;
    for (const auto& q : Profile()) {
        grooveBottoms += std::fabs(q.y - 19) < 1e-6;
        lands += std::fabs(q.y - 20) < 1e-6;
    }
    EXPECT_EQ(grooveBottoms, 26);
    EXPECT_GE(lands, 2 * 25);
    // Without the pitch the same move cuts the continuous groove (the whole ring down to D38).
    FraxionReloadPart(in);
    FraxionSetPitch(in, 0);
    Skip(38, 110);
    EXPECT_NEAR(Lin(38, 50).removedVolume * 1000, kPi * 50 * (400 - 361) + groove / 2, 0.01 * groove);
}

// A corner rounded with radius 10 by the tip on a quarter arc: the square corner minus the
// quarter disc, turned about the axis (Pappus). The profile drops points that lie within 0.01 mm
// of a run start, so along the 2 mm stretch before the arc and along the arc itself its boundary
// may stray by up to that much: wedges of 0.01 mm over the cut's length at radius up to 20.
TEST_F(LatheTest, ArcRoundsTheCorner) {
    ClampBar(40, 0, 12, 0.05);
    ClampTool(CornerTool());
    Skip(40, 2);
    const MoveResult r = Arc(20, 12, 20, 2, 0);
    const double moment = 100 * 15 - (25 * kPi * 10 + 1000.0 / 3); // of the corner region about the axis
    const double simplifyError = 2 * kPi * 20 * 0.01 * (2 + 10 * kPi / 2) / 2;
    EXPECT_NEAR(r.removedVolume * 1000, 2 * kPi * moment, simplifyError);
    EXPECT_NEAR(r.pathLength, 10 * kPi / 2, 1e-9);
    EXPECT_GT(r.cutSection, 0);
}

TEST_F(LatheTest, FullCircleAndArcAroundItsStart) {
    Skip(40, 50);
    EXPECT_NEAR(Arc(40, 50, 20, 50, 1).pathLength, 2 * kPi * 10, 1e-9); // end = start: 2 pi
    // Start on the centre: a straight move to the end.
    const MoveResult r = Arc(40, 80, 40, 50, 1);
    EXPECT_NEAR(r.pathLength, 30, 1e-9);
    Skip(40, 80);
    EXPECT_NEAR(Lin(40, 90).pathLength, 10, 1e-9); // the tool arrived at the end point
}

TEST_F(LatheTest, TurningOverTwiceRestoresAndReloadReturnsToSaved) {
    ClampBar(40, 0, 100);
    ClampTool(CornerTool());
    Skip(30, 105);
    Lin(30, 50);
    const auto cut = Profile();
    FraxionTurnPart(in, 1);
    const auto over = Profile();
    EXPECT_NEAR(Volume(over), Volume(cut), 1e-6);
    EXPECT_NE(over[1].y, cut[1].y); // the thin end is at the chuck now
    FraxionTurnPart(in, 3);         // no such mode: nothing happens
    FraxionTurnPart(in, 2);
    const auto back = Profile();
    ASSERT_EQ(back.size(), cut.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_NEAR(back[i].x, cut[i].x, 1e-9);
        EXPECT_NEAR(back[i].y, cut[i].y, 1e-9);
    }
    FraxionReloadPart(in);
    EXPECT_NEAR(Volume(Profile()), kPi * 40000, 1e-6);
    FraxionSavePart(in);
    EXPECT_EQ(Profile(1).size(), 4u);
}

// The cut state travels through a part-data block: it becomes the new reload state, and a
// block that lies about its point count leaves no part clamped.
TEST_F(LatheTest, PartDataRoundTripKeepsTheCutProfile) {
    ClampBar(40, 0, 100);
    ClampTool(CornerTool());
    Skip(30, 105);
    Lin(30, 50);
    const auto cut = Profile();
    void* data = nullptr;
    int size = 0;
    ASSERT_EQ(FraxionGetPartData(in, &data, &size, 0), 1);
    std::vector<char> block(static_cast<char*>(data), static_cast<char*>(data) + size);
    FraxionDisposeMem(data);
    ClampBar(60, 0, 80);
    FraxionPutPartData(in, block.data(), size);
    const auto back = Profile();
    ASSERT_EQ(back.size(), cut.size());
    for (size_t i = 0; i < cut.size(); ++i) {
        EXPECT_EQ(back[i].x, cut[i].x);
        EXPECT_EQ(back[i].y, cut[i].y);
    }
    EXPECT_EQ(Profile(1).size(), cut.size());
    // Cutting goes on from the restored state: the rest of the shoulder down to D30.
    Skip(30, 60);
    EXPECT_NEAR(Lin(30, 30).removedVolume * 1000, kPi * 20 * (400 - 225), kPi * 175 * 0.05);
    const int32_t lie = 1 << 20;
    std::memcpy(block.data() + 344, &lie, 4);
    FraxionPutPartData(in, block.data(), size);
    EXPECT_TRUE(Profile().empty());
    void* none = nullptr;
    EXPECT_EQ(FraxionGetPartData(in, &none, &size, 0), 0);
}

TEST_F(LatheTest, MeshAndToolCallsThroughTheInterface) {
    ClampBar(40, 20, 100);
    Triangle* tri = nullptr;
    int count = 0;
    ASSERT_EQ(FraxionGetPartMesh(in, &tri, &count, 0), 1);
    EXPECT_EQ(count, 4 * 48 * 2);
    FraxionDisposeMem(tri);
    double x = -1, z = -1;
    const ToolShape sharp = CornerTool();
    FraxionTurnToolOffset(in, &x, &z, &sharp);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);
    ProfilePoint* points = nullptr;
    int n = 0;
    ASSERT_EQ(FraxionToolProfile(1, &points, &n, &sharp), 1);
    EXPECT_EQ(n, 3);
    FraxionDisposeMem(points);
}

// Numbers that cannot be travelled or cut with leave the part as it was.
TEST_F(LatheTest, BadNumbersNeverCostThePart) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ClampBar(40, 0, 100);
    ClampTool(CornerTool());
    Skip(50, 120);
    const double full = Volume(Profile());
    for (double bad : {nan, inf, -inf, 1e300}) {
        Lin(bad, 50);
        Lin(30, bad);
        Arc(30, 50, bad, 0, 1);
        EXPECT_NEAR(Volume(Profile()), full, 1e-6);
    }
    // Pitches of 0 and 1e9: a normal sweep, and a single stamp at the end point.
    FraxionSetPitch(in, 1e9);
    Skip(36, 120);
    Lin(36, 60);
    EXPECT_NEAR(Volume(Profile()), full - kPi * (400 - 324) * 5, 1e-6); // the tool's 5 mm bottom at 60
    FraxionSetPitch(in, 0);
    FraxionReloadPart(in);
    Skip(36, 120);
    Lin(36, 60);
    EXPECT_NEAR(Volume(Profile()), full - kPi * (400 - 324) * 40, kPi * 76 * 0.05);
    // A zero-length move removes nothing; a move with feed 0 cuts as any other, without waiting.
    const double before = Volume(Profile());
    EXPECT_EQ(Lin(36, 60).removedVolume, 0);
    EXPECT_NEAR(Volume(Profile()), before, 1e-9);
    const MoveResult zeroFeed = Lin(30, 60, 0);
    EXPECT_NEAR(Volume(Profile()), before - kPi * (324 - 225) * 5, 1e-6); // the 5 mm bottom, D36 to D30
    EXPECT_NEAR(zeroFeed.removedVolume * 1000, kPi * (324 - 225) * 5, 1e-6);
}

TEST_F(LatheTest, DegenerateToolCutsNothingButMoves) {
    ClampBar(40, 0, 100);
    ToolShape zero = CornerTool();
    zero.turn.LengthL2 = 0;
    ClampTool(zero);
    Skip(50, 120);
    const MoveResult r = Lin(0, 50);
    EXPECT_EQ(r.removedVolume, 0);
    EXPECT_NEAR(Volume(Profile()), kPi * 40000, 1e-6);
    EXPECT_DOUBLE_EQ(envMin[0], 0);
    EXPECT_DOUBLE_EQ(envMin[2], 50);
}

TEST_F(LatheTest, ProfileThatClipsToNothingStaysEmptyUntilReload) {
    ClampBar(20, 0, 10);
    ClampTool(PartingTool(30)); // wider than the part
    Skip(30, -5);
    Lin(-2, -5);
    EXPECT_TRUE(Profile().empty());
    Skip(30, 5);
    EXPECT_EQ(Lin(10, 5).removedVolume, 0);
    FraxionReloadPart(in);
    EXPECT_EQ(Profile().size(), 4u);
}

} // namespace
