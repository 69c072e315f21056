#include "engine_fixture.h"

#include <vector>

namespace {

// Stamps are counted through the idle callback: with live update on and speed 0, pacing calls it
// once after every stamp and once at the end of the move.
SimInstance* g_instance = nullptr;
std::vector<double> g_stampHeights;
int Idle() {
    g_stampHeights.push_back(g_instance->lastStampHeight);
    return 1;
}

class CutTest : public EngineTest {
  protected:
    void CountStamps() {
        g_instance = in;
        g_stampHeights.clear();
        in->idleCallback = Idle;
        in->liveUpdate = 1;
        in->speed = 0;
    }
    size_t Stamps() const { return g_stampHeights.size() - 1; }
};

// Grid volumes at resolution r are exact up to the cells along the cut's outline: the tolerance
// of a cut with outline length p and depth d is p * r * d.
double OutlineTolerance(double outline, double r, double depth) {
    return outline * r * depth;
}

} // namespace

TEST_F(CutTest, TenMillimetresAlongXMakeFortyOneStamps) {
    ClampBlock(5, 5, 5, 0.25, 300, 300, 0); // far away: only sets the resolution
    ClampTool(FlatEndMill(6));
    Skip(100, 100, 50);
    CountStamps();
    MoveResult r = Line(110, 100, 50);
    EXPECT_EQ(Stamps(), 41u);
    EXPECT_DOUBLE_EQ(r.pathLength, 10);
    EXPECT_EQ(r.removedVolume, 0);
}

TEST_F(CutTest, PlungeStampsEveryCellSizeAndEndsOnTheTarget) {
    ClampBlock(5, 5, 5, 1, 300, 300, 0);
    Skip(100, 100, 10);
    CountStamps();
    Line(100, 100, 7);
    ASSERT_EQ(Stamps(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(g_stampHeights[size_t(k)], 10.01 - k, 1e-9);
}

TEST_F(CutTest, FlatPlungeRemovesTheCylinder) {
    const double r = 0.1;
    ClampBlock(40, 40, 20, r);
    ClampTool(FlatEndMill(10));
    Skip(120, 120, 60); // tip at the surface
    MoveResult m = Line(120, 120, 55);
    EXPECT_DOUBLE_EQ(m.pathLength, 5);
    const double volume = kPi * 25 * 5 / 1000; // cm^3
    EXPECT_NEAR(m.removedVolume, volume, OutlineTolerance(2 * kPi * 5, r, 5) / 1000);
    EXPECT_NEAR(m.cutSection, volume / 5, OutlineTolerance(2 * kPi * 5, r, 1) / 1000);
    EXPECT_EQ(m.collision, 0);
}

TEST_F(CutTest, StraightSlotMatchesTheSweptVolume) {
    const double r = 0.1, depth = 5;
    ClampBlock(40, 40, 20, r);
    ClampTool(FlatEndMill(10));
    Skip(90, 120, 55); // outside the block, tip 5 below the surface
    MoveResult m = Line(120, 120, 55);
    // Inside the block: a 20 x 10 rectangle and the half disc at the end.
    const double area = 20 * 10 + kPi * 25 / 2;
    const double outline = 20 + 20 + 10 + kPi * 5;
    EXPECT_NEAR(m.removedVolume * 1000, area * depth, OutlineTolerance(outline, r, depth));
    EXPECT_NEAR(m.pathLength, 30, 1e-9);
    const double before = 40 * 40 * 20;
    EXPECT_NEAR(GridVolume(), before - m.removedVolume * 1000, OutlineTolerance(160, r, 20) + 1);
}

TEST_F(CutTest, RepeatedMoveInTheSameCellCutsNothing) {
    ClampBlock(40, 40, 20, 0.25);
    ClampTool(FlatEndMill(10));
    Skip(120, 120, 57);
    Line(120, 120, 55);
    PartGrid& g = *in->part;
    std::fill(g.topDirty.begin(), g.topDirty.end(), 0);
    std::fill(g.bottomDirty.begin(), g.bottomDirty.end(), 0);
    MoveResult m = Line(120.1, 119.9, 55); // same cell (machine Y runs against model Z)
    EXPECT_EQ(m.removedVolume, 0);
    EXPECT_EQ(std::count(g.topDirty.begin(), g.topDirty.end(), 1), 0);
}

TEST_F(CutTest, ZeroLengthMoveReportsNothing) {
    ClampBlock(40, 40, 20, 0.25);
    ClampTool(FlatEndMill(10));
    Skip(120, 120, 70);
    MoveResult m = Line(120, 120, 70);
    EXPECT_EQ(m.pathLength, 0);
    EXPECT_EQ(m.cutSection, 0);
    EXPECT_EQ(m.removedVolume, 0);
}

TEST_F(CutTest, FullCircleCutsAnAnnulus) {
    const double r = 0.1, depth = 2;
    ClampBlock(40, 40, 20, r);
    ClampTool(FlatEndMill(4));
    Skip(130, 120, 65);
    Line(130, 120, 58); // tip 2 below the surface at the circle's start
    MoveResult m = Arc(130, 120, 58, 120, 120, 58, 0);
    EXPECT_NEAR(m.pathLength, 2 * kPi * 10, 1e-9);
    const double area = kPi * (12 * 12 - 8 * 8);
    // The plunge already removed the disc at the start point.
    const double plunge = kPi * 4 * depth;
    EXPECT_NEAR(m.removedVolume * 1000, area * depth - plunge,
                OutlineTolerance(2 * kPi * 20, r, depth) + plunge);
    double pos[3];
    ToolMachinePos(pos);
    EXPECT_NEAR(pos[0], 130, 1e-9);
    EXPECT_NEAR(pos[1], 120, 1e-9);
}

TEST_F(CutTest, ToolWithABoreLeavesNoCoreBehindASidewaysCut) {
    const double r = 0.1, depth = 3;
    ClampBlock(40, 40, 20, r);
    ToolShape bored = FlatEndMill(20);
    bored.mill.InnerDiameter = 8;
    ClampTool(bored);
    Skip(110, 120, 60);
    const MoveResult plunge = Line(110, 120, 57); // the bore leaves a core standing here
    const MoveResult slot = Line(130, 120, 57);
    // Where the tool started, the rim passed over the core: cut down to the tip.
    double tip[3];
    const double tipMachine[3] = {110, 120, 17};
    MachineToModel(*in, tipMachine, tip);
    const PartGrid& g = *in->part;
    for (double dx : {-3.0, 0.0, 3.0}) {
        const double p[3] = {110 + dx, 120, 17};
        double m[3];
        MachineToModel(*in, p, m);
        EXPECT_NEAR(g.top[g.Index(int(m[0] / r), int(m[2] / r))], tip[1], 1e-3) << dx;
    }
    // The leading rim also took the core at the end: a 20 wide slot with round ends, no core left.
    const double area = 20 * 20 + kPi * 100;
    const double outline = 40 + 2 * kPi * 10;
    EXPECT_NEAR((plunge.removedVolume + slot.removedVolume) * 1000, area * depth,
                OutlineTolerance(outline, r, depth));
}

TEST_F(CutTest, ArcStepIsHalfACellOfArcLength) {
    ClampBlock(5, 5, 5, 0.2, 300, 300, 0);
    Skip(105, 100, 50);
    CountStamps();
    // Radius 5 at 0.2: 0.02 rad per step, 314 steps; a stamp only where the cell changes.
    Arc(105, 100, 50, 100, 100, 50, 1);
    // Of the 314 steps, 165 enter a new cell (counted apart from the engine along the same circle);
    // a whole-cell step would give 150, a quarter-cell step 174.
    EXPECT_EQ(Stamps(), 165u);
}

TEST_F(CutTest, ArcsInTheOtherPlanesStampAlongTheirAxes) {
    ClampBlock(40, 40, 20, 0.25);
    ClampTool(FlatEndMill(4));
    for (int plane : {1, 2}) {
        Skip(120, 120, 70);
        // A half circle below the start, in the plane of the first and third (or second and third)
        // machine axis; its lowest point lies 5 below the start.
        const double e[3] = {plane == 1 ? 130.0 : 120.0, plane == 2 ? 130.0 : 120.0, 70};
        const double c[3] = {plane == 1 ? 125.0 : 120.0, plane == 2 ? 125.0 : 120.0, 70};
        double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
        double len = 0, vol = 0, sec = 0;
        int col = 0;
        FraxionMoveArc(in, e, c, 0, plane, 1000, lo, hi, 0, &len, &vol, &sec, &col, 0);
        EXPECT_NEAR(len, kPi * 5, 1e-9) << plane;
        EXPECT_GT(hi[2] - lo[2], 4.9) << "the arc dips along machine Z in plane " << plane;
    }
}

// ccw is seen from the positive end of the machine axis normal to the plane, with the tool axis vertical
// (plane codes 0, 1, 2 for the XY, ZX and YZ planes) and horizontal (1, 0, 2). A G3 quarter from the
// plane's first axis to its second (X to Y, Z to X, Y to Z) is a quarter; the G2 between the same
// points runs three quarters.
TEST_F(CutTest, ArcSenseIsTheMachinesInEveryPlaneAndOrientation) {
    struct Plane {
        const char* name;
        int first, second; // machine axes: G3 turns from +first towards +second
        int code[2];       // plane code with the tool axis vertical, horizontal
    };
    const Plane planes[] = {{"XY", 0, 1, {0, 1}}, {"ZX", 2, 0, {1, 0}}, {"YZ", 1, 2, {2, 2}}};
    const double R = 10;
    for (int orientation : {0, 1}) {
        const double lo[3] = {0, 0, 0}, hi[3] = {500, 400, 300};
        FraxionMachine(in, 0, orientation, 0, lo, hi, 50, 100);
        ClampBlock(40, 40, 20, 0.25); // no tool: only the path and its envelope
        for (const Plane& p : planes)
            for (int ccw : {0, 1}) {
                SCOPED_TRACE(std::string(p.name) + (ccw ? " G3" : " G2") + " orientation " +
                             std::to_string(orientation));
                double c[3] = {150, 150, 150}, s[3] = {150, 150, 150}, e[3] = {150, 150, 150};
                s[p.first] += R;
                e[p.second] += R;
                Skip(s[0], s[1], s[2]);
                double len = 0, vol = 0, sec = 0, envLo[3] = {1e9, 1e9, 1e9}, envHi[3] = {-1e9, -1e9, -1e9};
                int col = 0;
                FraxionMoveArc(in, e, c, ccw, p.code[orientation], 1000, envLo, envHi, 0, &len, &vol, &sec,
                               &col, 0);
                EXPECT_NEAR(len, (ccw ? 0.5 : 1.5) * kPi * R, 1e-9);
                // Without a tool the envelope is the path: the quarter stays on the positive side of
                // both axes, the three quarters reach round to their negative ends.
                for (int axis : {p.first, p.second}) {
                    if (ccw)
                        EXPECT_GT(envLo[axis], c[axis] - 1) << axis;
                    else
                        EXPECT_LT(envLo[axis], c[axis] - R + 1) << axis;
                }
            }
    }
}

TEST_F(CutTest, EnvelopeOnlyMovesChangeNeitherGridNorOutputs) {
    ClampBlock(40, 40, 20, 0.25);
    ClampTool(FlatEndMill(10));
    Skip(90, 120, 55);
    CountStamps();
    const std::vector<float> top = in->part->top;
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    double len = 7, vol = 8, sec = 9;
    int col = 3;
    const double target[3] = {120, 130, 55};
    FraxionMoveLin(in, target, 1000, lo, hi, 1, &len, &vol, &sec, &col, 0, 0);
    EXPECT_EQ(in->part->top, top);
    EXPECT_EQ(len, 7);
    EXPECT_EQ(vol, 8);
    EXPECT_EQ(sec, 9);
    EXPECT_EQ(col, 3);
    EXPECT_TRUE(g_stampHeights.empty()) << "no waiting, so no idle callback";
    EXPECT_TRUE(in->paths.segments.back().jump) << "no path record";
    EXPECT_NEAR(lo[0], 85, 1e-9);
    EXPECT_NEAR(hi[0], 125, 1e-9);
    EXPECT_NEAR(lo[1], 115, 1e-9);
    EXPECT_NEAR(hi[1], 135, 1e-9);
    EXPECT_NEAR(lo[2], 15, 1e-9); // the tip
    EXPECT_NEAR(hi[2], 15, 1e-9);
}

TEST_F(CutTest, StopOnCollisionEndsAtTheFirstCollidingStamp) {
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1);
    ClampBlock(40, 40, 20, 0.25);
    ClampTool(FlatEndMill(10, 40, 5)); // cutting length 5, running 10 deep
    Skip(80, 120, 50);
    MoveResult stopped = Line(120, 120, 50, 1000, 1);
    EXPECT_EQ(stopped.collision, 1);
    double pos[3];
    ToolMachinePos(pos);
    // The footprint reaches 19 cells (4.75 mm) from the axis; material starts at x = 100.
    EXPECT_NEAR(pos[0], 95.25, 1e-9);
    EXPECT_NEAR(stopped.pathLength, 40, 1e-9);

    Skip(80, 130, 50);
    MoveResult through = Line(120, 130, 50, 1000, 0);
    EXPECT_EQ(through.collision, 1);
    ToolMachinePos(pos);
    EXPECT_NEAR(pos[0], 120, 1e-9);
    EXPECT_GT(through.removedVolume, 10 * stopped.removedVolume);
}

TEST_F(CutTest, ShankWiderThanTheCutterCollidesAndRemovesNothing) {
    const double r = 0.1;
    ClampBlock(40, 40, 30, r);
    ToolShape tool = FlatEndMill(10, 40, 10);
    tool.mill.FluteLength = 10;
    tool.mill.BevelLength = 5; // the shank cone runs from D10 at 10 mm to D16 at 15 mm
    tool.mill.ShankDiameter = 16;
    ClampTool(tool);
    const double cylinder = kPi * 25 * 15 / 1000; // what the cutter itself takes, 15 mm down
    for (int check : {0, 1}) {
        SCOPED_TRACE(check);
        FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 1, 1, check);
        FraxionReloadPart(in);
        Skip(120, 120, 70); // tip on the surface
        const MoveResult m = Line(120, 120, 55);
        EXPECT_EQ(m.collision, check);
        EXPECT_NEAR(m.removedVolume, cylinder, OutlineTolerance(2 * kPi * 5, r, 15) / 1000);
    }
    // Above the cone the shank clears the surface: no collision.
    FraxionReloadPart(in);
    Skip(120, 120, 70);
    EXPECT_EQ(Line(120, 120, 61).collision, 0);
}

TEST_F(CutTest, SpindleNoseInMaterialIsACollision) {
    // Spindle D50 (fixture machine); a tool with 60 mm free length and 55 mm cutting length.
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1);
    ClampBlock(40, 40, 80, 0.25);
    ToolShape tool = FlatEndMill(10, 60, 55);
    tool.mill.TotalLength = 80;
    tool.mill.FluteLength = 56;
    ClampTool(tool);
    Skip(120, 120, 140);                        // tip on the surface at 80, reference point 60 above it
    const MoveResult deep = Line(120, 120, 81); // the nose stops 1 mm above the surface
    EXPECT_EQ(deep.collision, 0);
    const MoveResult deeper = Line(120, 120, 79); // and now 1 mm into it
    EXPECT_EQ(deeper.collision, 1);
    EXPECT_NEAR(deeper.removedVolume, kPi * 25 * 2 / 1000, OutlineTolerance(2 * kPi * 5, 0.25, 2) / 1000);
    // Beside the part the nose is free, however low it is.
    Skip(200, 200, 20);
    EXPECT_EQ(Line(200, 220, 20).collision, 0);
    // Without a spindle size there is no nose to check.
    FraxionReloadPart(in);
    const double lo[3] = {0, 0, 0}, hi[3] = {500, 400, 300};
    FraxionMachine(in, 0, 0, 0, lo, hi, 0, 100);
    Skip(120, 120, 140);
    EXPECT_EQ(Line(120, 120, 79).collision, 0);
}

TEST_F(CutTest, NoCollisionReportedBesideThePart) {
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1);
    ClampBlock(40, 40, 20, 0.25);
    ClampTool(FlatEndMill(10, 40, 5));
    Skip(90, 120, 30); // tip 10 below the part's base, beside it
    MoveResult m = Line(90, 150, 30, 1000, 1);
    EXPECT_EQ(m.collision, 0);
}

TEST_F(CutTest, NonFiniteMovesAreIgnored) {
    ClampBlock(40, 40, 20, 0.25);
    ClampTool(FlatEndMill(10));
    Skip(120, 120, 70);
    double before[3];
    ToolMachinePos(before);
    MoveResult m = Line(std::nan(""), 120, 50);
    EXPECT_EQ(m.pathLength, -1) << "outputs untouched";
    m = Line(120, 120, 50, HUGE_VAL);
    EXPECT_EQ(m.pathLength, -1);
    m = Line(1e300, 120, 50);
    EXPECT_EQ(m.pathLength, -1) << "absurd travel is not walked cell by cell";
    double after[3];
    ToolMachinePos(after);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(after[k], before[k]);
}

TEST_F(CutTest, PathRecordsCarryToolAndHalfCellLift) {
    ClampBlock(40, 40, 20, 0.25);
    ClampTool(FlatEndMill(10), 7);
    Skip(120, 120, 70);
    Skip(121, 120, 70); // consecutive jumps collapse
    Line(125, 120, 70);
    const auto& s = in->paths.segments;
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].jump, 1);
    EXPECT_EQ(s[1].jump, 0);
    EXPECT_EQ(s[1].toolId, 7);
    double model[3];
    const double p[3] = {125, 120, 70};
    MachineToModel(*in, p, model);
    EXPECT_NEAR(s[1].end[1], model[1] - (40 - 0.125), 1e-9);
    FraxionReleasePart(in);
    EXPECT_TRUE(in->paths.segments.empty());
}

TEST_F(CutTest, ToolCentredBesideTheGridStillCutsItsEdge) {
    ClampBlock(40, 40, 20, 0.25);
    ClampTool(FlatEndMill(10));
    // Centres 3 mm outside the block on each side; the tool's edge reaches 1.75 mm into it.
    const double centres[4][2] = {{97, 120}, {143, 120}, {120, 97}, {120, 143}};
    for (const auto& c : centres) {
        Skip(c[0], c[1], 70);
        MoveResult m = Line(c[0], c[1], 55);
        EXPECT_GT(m.removedVolume, 0) << c[0] << ", " << c[1];
    }
}

TEST_F(CutTest, HorizontalSpindlePlungesAlongMachineY) {
    const double lo[3] = {0, 0, 0}, hi[3] = {500, 400, 300};
    FraxionMachine(in, 0, 1, 0, lo, hi, 50, 100);
    ClampBlock(40, 20, 40, 0.1); // machine Y is the height now: from y = 100 to 120
    ClampTool(FlatEndMill(10));
    Skip(120, 160, 20); // tip on the surface
    double lo3[3] = {1e9, 1e9, 1e9}, hi3[3] = {-1e9, -1e9, -1e9};
    const double target[3] = {120, 155, 20};
    double len = 0, vol = 0, sec = 0;
    int col = 0;
    FraxionMoveLin(in, target, 1000, lo3, hi3, 0, &len, &vol, &sec, &col, 0, 0);
    EXPECT_DOUBLE_EQ(len, 5);
    EXPECT_NEAR(vol, kPi * 25 * 5 / 1000, OutlineTolerance(2 * kPi * 5, 0.1, 5) / 1000);
    EXPECT_NEAR(lo3[1], 115, 1e-9) << "the tip along machine Y";
    EXPECT_NEAR(hi3[2] - lo3[2], 10, 0.2 + 1e-9) << "the tool radius across, along machine Z";
}
