// Moves far outside the part pass over the air instead of walking it cell by cell; inside the part
// the result is the full walk's, cell for cell.
#include "child_run.h"
#include "engine/move_clip.h"
#include "engine_fixture.h"

#include <functional>
#include <vector>

namespace {

struct Outcome {
    std::vector<float> top, bottom;
    MoveResult result;
    double envMin[3] = {1e300, 1e300, 1e300}, envMax[3] = {-1e300, -1e300, -1e300};
    double toolPos[3] = {};
    double removedTotal = 0; // cm^3, all moves
    uint64_t work = 0;       // steps walked
};

class MoveClipTest : public EngineTest {
  public:
    SimInstance* Sim() { return in; }
    // The block 40 x 30 x 20 at (100, 100, 0), a tool, the start point; then `moves` with air
    // skipping on or off.
    Outcome Run(bool skipAir, const ToolShape& tool, const double start[3],
                const std::function<void(MoveClipTest&, Outcome&)>& moves, double r = 0.2) {
        FraxionClose(in);
        SetUp();
        ClampBlock(40, 30, 20, r);
        ClampTool(tool);
        Skip(start[0], start[1], start[2]);
        in->skipAir = skipAir;
        in->moveSteps = 0;
        Outcome o;
        moves(*this, o);
        o.top = in->part->top;
        o.bottom = in->part->bottom;
        ModelToMachine(*in, in->toolPos, o.toolPos);
        o.work = in->moveSteps;
        return o;
    }
    void LineTo(Outcome& o, double x, double y, double z) {
        const double p[3] = {x, y, z};
        FraxionMoveLin(in, p, 1000, o.envMin, o.envMax, 0, &o.result.pathLength, &o.result.removedVolume,
                       &o.result.cutSection, &o.result.collision, 0, 0);
        o.removedTotal += o.result.removedVolume;
    }
    void ArcTo(Outcome& o, const double end[3], const double centre[3], int ccw, int plane) {
        FraxionMoveArc(in, end, centre, ccw, plane, 1000, o.envMin, o.envMax, 0, &o.result.pathLength,
                       &o.result.removedVolume, &o.result.cutSection, &o.result.collision, 0);
        o.removedTotal += o.result.removedVolume;
    }
};

// Same grid, volume, collision and end state; the envelope may be wider by at most a cell where air
// was passed over (its extreme points are taken from the circle, not from the stamps).
void ExpectSameCut(const Outcome& full, const Outcome& skipped, double r, const char* what) {
    ASSERT_EQ(full.top.size(), skipped.top.size()) << what;
    size_t differing = 0;
    for (size_t k = 0; k < full.top.size(); ++k)
        if (full.top[k] != skipped.top[k] || full.bottom[k] != skipped.bottom[k]) ++differing;
    EXPECT_EQ(differing, 0u) << what;
    EXPECT_GT(full.removedTotal, 0) << what << ": the moves must reach the part";
    EXPECT_EQ(full.removedTotal, skipped.removedTotal) << what;
    EXPECT_EQ(full.result.removedVolume, skipped.result.removedVolume) << what;
    EXPECT_EQ(full.result.collision, skipped.result.collision) << what;
    EXPECT_EQ(full.result.pathLength, skipped.result.pathLength) << what;
    // Passed-over stamps still take their section samples.
    EXPECT_EQ(full.result.cutSection, skipped.result.cutSection) << what;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(full.toolPos[k], skipped.toolPos[k]) << what;
        EXPECT_LE(skipped.envMin[k], full.envMin[k]) << what;
        EXPECT_GE(skipped.envMin[k], full.envMin[k] - 1.01 * r) << what;
        EXPECT_GE(skipped.envMax[k], full.envMax[k]) << what;
        EXPECT_LE(skipped.envMax[k], full.envMax[k] + 1.01 * r) << what;
    }
}

} // namespace

TEST_F(MoveClipTest, MovesFromFarAwayCutTheSameCellsAsTheFullWalk) {
    struct Case {
        const char* what;
        ToolShape tool;
        double start[3];
        std::function<void(MoveClipTest&, Outcome&)> moves;
        int collisions = 0;
    };
    const double R = 1000, cy = 115 - R; // a circle of radius R through (120, 115)
    const double a0 = std::asin(60 / R); // 60 mm left of the part's middle
    const Case cases[] = {
        {"line along X from far left to far right",
         FlatEndMill(6),
         {-1500, 112, 15},
         [](MoveClipTest& t, Outcome& o) { t.LineTo(o, 1800, 112, 15); }},
        {"diagonal line descending through the part",
         BallNose(8),
         {-600, -400, 30},
         [](MoveClipTest& t, Outcome& o) { t.LineTo(o, 400, 360, 8); }},
        {"steep line from high above",
         FlatEndMill(6),
         {110, 110, 800},
         [](MoveClipTest& t, Outcome& o) { t.LineTo(o, 131, 121, 12); }},
        {"plunge from high above and back up",
         FlatEndMill(4),
         {120, 115, 600},
         [](MoveClipTest& t, Outcome& o) {
             t.LineTo(o, 120, 115, 6);
             t.LineTo(o, 120, 115, 700);
         }},
        {"large arc (plane 0) crossing the part",
         FlatEndMill(6),
         {120 - R * std::sin(a0), cy + R * std::cos(a0), 12},
         [=](MoveClipTest& t, Outcome& o) {
             const double end[3] = {120 + R * std::sin(a0), cy + R * std::cos(a0), 12}, c[3] = {120, cy, 12};
             t.ArcTo(o, end, c, 0, 0);
         }},
        {"nearly full circle ending far from the part",
         FlatEndMill(6),
         {120, 115, 14},
         [=](MoveClipTest& t, Outcome& o) {
             const double end[3] = {120 - 2 * 0.3, 115, 14}, c[3] = {120 + 300, 115, 14};
             t.ArcTo(o, end, c, 1, 0);
         }},
        {"helix of large radius descending through the part",
         BallNose(6),
         {120 - R * std::sin(a0), cy + R * std::cos(a0), 40},
         [=](MoveClipTest& t, Outcome& o) {
             const double end[3] = {120 + R * std::sin(a0), cy + R * std::cos(a0), 5}, c[3] = {120, cy, 5};
             t.ArcTo(o, end, c, 0, 0);
         }},
        {"large arc in the XZ plane dipping into the part",
         FlatEndMill(6),
         {120 - 500, 112, 12 + 500},
         [](MoveClipTest& t, Outcome& o) {
             // centre 500 above the part, the lower half circle: its bottom lies at 12
             const double end[3] = {120 + 500, 112, 12 + 500}, c[3] = {120, 112, 12 + 500};
             t.ArcTo(o, end, c, 0, 1); // G2 seen from +Y: from -X down through -Z
         }},
        {"shank collision with the spindle checked",
         FlatEndMill(6, 40, 5),
         {-900, 112, 8},
         [](MoveClipTest& t, Outcome& o) { t.LineTo(o, 900, 112, 8); },
         1},
        {"plunge through the part to far below and back up",
         FlatEndMill(4),
         {120, 115, 60},
         [](MoveClipTest& t, Outcome& o) {
             t.LineTo(o, 120, 115, -300);
             t.LineTo(o, 120, 115, 60);
         }},
        {"diagonal descent from above the part to far below",
         BallNose(6),
         {100, 100, 80},
         [](MoveClipTest& t, Outcome& o) { t.LineTo(o, 140, 130, -400); }},
        {"rise from far below through the part",
         BallNose(6),
         {120, 115, -500},
         [](MoveClipTest& t, Outcome& o) { t.LineTo(o, 125, 118, 70); }},
        {"descent below the part with the spindle checked",
         FlatEndMill(6, 40, 5),
         {121, 112, 70},
         [](MoveClipTest& t, Outcome& o) { t.LineTo(o, 122, 112, -250); },
         1},
    };
    for (const Case& c : cases) {
        auto moves = [&](MoveClipTest& t, Outcome& o) {
            FraxionSettings(t.Sim(), 1, 0, 0, 1, 1, 1, 0, 1, 1, c.collisions);
            c.moves(t, o);
        };
        const Outcome full = Run(false, c.tool, c.start, moves);
        const Outcome skipped = Run(true, c.tool, c.start, moves);
        ExpectSameCut(full, skipped, 0.2, c.what);
        EXPECT_LT(skipped.work * 2, full.work) << c.what << ": the air must not be walked";
    }
}

// The first move of a cut: the air above the part passed over, its section is still sampled as the
// walk samples it (a sample after every stamp, 1 mm apart), so it equals the full walk's exactly.
TEST_F(MoveClipTest, FirstPlungeKeepsTheFullWalksSection) {
    ToolShape bullNose = FlatEndMill(12);
    bullNose.mill.TipDiameter = 8;
    struct Case {
        const char* what;
        ToolShape tool;
        double r, from, to;
    } const cases[] = {
        // tip heights; the block's top is at 20, the reference point 40 above the tip
        {"ball D6, 1 mm deep from 2 mm above", BallNose(6), 0.1, 22, 19},
        {"ball D6, 1 mm deep from 5.55 mm above", BallNose(6), 0.1, 25.55, 19},
        {"ball D6 at 0.05 mm, 1 mm deep from 10 mm above", BallNose(6), 0.05, 30, 19},
        {"ball D6, 1 mm deep from 230 mm above", BallNose(6), 0.1, 250, 19},
        {"bull nose D12, 1 mm deep from 2 mm above", bullNose, 0.1, 22, 19},
        {"bull nose D12 at 0.2 mm, 1 mm deep from 20 mm above", bullNose, 0.2, 40, 19},
        {"flat D10, 2.5 mm deep", FlatEndMill(10), 0.2, 33, 17.5},
    };
    for (const Case& c : cases) {
        const double start[3] = {120.05, 115.05, c.from + 40};
        auto plunge = [&](MoveClipTest& t, Outcome& o) { t.LineTo(o, 120.05, 115.05, c.to + 40); };
        const Outcome full = Run(false, c.tool, start, plunge, c.r);
        const Outcome skipped = Run(true, c.tool, start, plunge, c.r);
        EXPECT_GT(full.result.cutSection, 0) << c.what;
        EXPECT_EQ(skipped.result.cutSection, full.result.cutSection) << c.what;
        EXPECT_EQ(skipped.result.removedVolume, full.result.removedVolume) << c.what;
        EXPECT_LT(skipped.work, full.work) << c.what << ": the air must not be walked";
    }
}

// The arc of radius 10 km: the full walk is 300 million steps; passing over the air leaves a few
// thousand. It still cuts its way out of the part, and its envelope reaches the circle's far side.
TEST_F(MoveClipTest, ArcOfHugeRadiusWalksOnlyNearThePart) {
    const int status = RunInChild(120, [&] {
        ClampBlock(40, 30, 20, 0.2);
        ClampTool(FlatEndMill(6));
        Skip(120, 115, 10);
        in->moveSteps = 0;
        const double before = GridVolume();
        const double end[3] = {-10, -10, 10}, centre[3] = {120 + 9999999, 115, 10};
        double envMin[3] = {1e300, 1e300, 1e300}, envMax[3] = {-1e300, -1e300, -1e300};
        MoveResult r;
        FraxionMoveArc(in, end, centre, 0, 0, 1000, envMin, envMax, 0, &r.pathLength, &r.removedVolume,
                       &r.cutSection, &r.collision, 0);
        if (!(r.pathLength > 6e7)) return 2;
        if (!(in->moveSteps > 0 && in->moveSteps < 100000)) return 3;
        if (!(r.removedVolume > 0.5 && std::fabs(before - GridVolume() - r.removedVolume * 1000) < 1))
            return 4;
        if (!(envMax[0] > 2e7 && envMin[1] < -9e6 && envMax[1] > 9e6)) return 5;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

// A feed move to Z -10 km (one mistyped word in an inch program) is walked only where the tool can
// meet the part: below it, a stamp at a cell repeats the one before. The part comes out as from a
// plunge to just below it. A move beyond what the library can walk at all is not made, and said so.
TEST_F(MoveClipTest, MovesFarBelowThePartWalkOnlyNearIt) {
    const int status = RunInChild(120, [&] {
        const double start[3] = {130, 125, 40};
        auto plunge = [&](double depth) {
            return Run(true, FlatEndMill(6), start, [=](MoveClipTest& t, Outcome& o) {
                t.LineTo(o, 130, 125, depth);
                t.LineTo(o, 135, 125, depth);
                t.LineTo(o, 135, 125, 40);
            });
        };
        const Outcome near = plunge(-100), far = plunge(-1e7);
        if (near.top != far.top || near.bottom != far.bottom) return 2;
        if (!(far.removedTotal > 0) || far.removedTotal != near.removedTotal) return 3;
        if (!(far.work < 5 * near.work)) return 4;
        if (!(far.envMin[2] < -1e7 + 1)) return 5;
        if (FraxionMoveLimits(in) != 0) return 6;
        double before[3];
        ToolMachinePos(before);
        const MoveResult beyond = Line(135, 125, -1e12);
        double after[3];
        ToolMachinePos(after);
        if (FraxionMoveLimits(in) != FRAXION_MOVE_NOT_MADE || FraxionMoveLimits(in) != 0) return 7;
        if (after[2] != before[2] || beyond.removedVolume > 0) return 8;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

// A peck drilling cycle started 10 m above the part: every retract climbs back up there.
TEST_F(MoveClipTest, PeckCycleFromFarAboveDrillsTheSameHole) {
    auto cycle = [](MoveClipTest& t, Outcome& o) {
        FraxionMillSingleBore(t.Sim(), 120, 115, 2, 3, 9980, 300, 5000, o.envMin, o.envMax, 0,
                              &o.result.pathLength, &o.result.removedVolume, &o.result.cutSection,
                              &o.result.collision, 0);
        o.removedTotal += o.result.removedVolume;
    };
    const double start[3] = {120, 115, 10000};
    const Outcome full = Run(false, FlatEndMill(5), start, cycle, 0.5);
    const Outcome skipped = Run(true, FlatEndMill(5), start, cycle, 0.5);
    ExpectSameCut(full, skipped, 0.5, "peck cycle");
    EXPECT_LT(skipped.work * 100, full.work);
}

TEST_F(MoveClipTest, WithoutPartTheEnvelopeStillCoversTheArc) {
    in->skipAir = true;
    ClampTool(FlatEndMill(6));
    Skip(0, 0, 10);
    const double end[3] = {0, 0, 10}, centre[3] = {50, 0, 10}; // full circle of radius 50
    double envMin[3] = {1e300, 1e300, 1e300}, envMax[3] = {-1e300, -1e300, -1e300};
    MoveResult r;
    FraxionMoveArc(in, end, centre, 0, 0, 1000, envMin, envMax, 0, &r.pathLength, &r.removedVolume,
                   &r.cutSection, &r.collision, 0);
    EXPECT_NEAR(envMin[0], -3, 0.21);
    EXPECT_NEAR(envMax[0], 103, 0.21);
    EXPECT_NEAR(envMin[1], -53, 0.21);
    EXPECT_NEAR(envMax[1], 53, 0.21);
    EXPECT_NEAR(r.pathLength, 2 * kPi * 50, 1e-9);
}

// On a lathe a step whose tool stays clear of the material is not clipped: moves far out and back
// clip only near the part, with the full walk's profile.
TEST_F(EngineTest, LatheMovesFarAwayClipOnlyNearThePart) {
    struct Run {
        std::vector<ProfilePoint> profile;
        double removed = 0, env[2] = {};
        uint64_t clips = 0;
    };
    auto run = [&](bool skipAir) {
        FraxionClose(in);
        SetUp();
        const double lo[3] = {0, 0, -200}, hi[3] = {200, 0, 300};
        FraxionMachine(in, 1, 0, 0, lo, hi, 80, 60);
        const double size[3] = {40, 0, 100}, pos[3] = {0, 0, 0}, rot[3] = {0, 0, 0};
        FraxionClampPart(in, nullptr, 0, size, pos, rot, 0.5);
        ToolShape tool{};
        tool.turn.AngleL2 = 90, tool.turn.LengthL2 = 5, tool.turn.LengthR2 = 5, tool.turn.Radius = 0.4;
        FraxionClampTool(in, &tool, 1);
        in->skipAir = skipAir;
        in->moveSteps = 0;
        Run out;
        double envMin[3] = {1e300, 1e300, 1e300}, envMax[3] = {-1e300, -1e300, -1e300};
        auto lin = [&](double X, double Z) {
            const double p[3] = {X, 0, Z};
            MoveResult r;
            FraxionMoveLin(in, p, 200, envMin, envMax, 0, &r.pathLength, &r.removedVolume, &r.cutSection,
                           &r.collision, 0, 0);
            out.removed += r.removedVolume;
        };
        auto arc = [&](double X, double Z, double cX, double cZ) {
            const double p[3] = {X, 0, Z}, c[3] = {cX, 0, cZ};
            MoveResult r;
            FraxionMoveArc(in, p, c, 0, 0, 200, envMin, envMax, 0, &r.pathLength, &r.removedVolume,
                           &r.cutSection, &r.collision, 0);
            out.removed += r.removedVolume;
        };
        const double start[3] = {999, 0, 999};
        FraxionMoveSkip(in, start);
        lin(36, 60);           // from far away into a cut
        lin(36, 20);           // along the part
        lin(999, -999);        // far out again
        lin(36, 90);           // and back in
        arc(30, 50, 1000, 70); // a large arc through the part
        out.profile = in->part->profile;
        out.env[0] = envMin[2], out.env[1] = envMax[0];
        out.clips = in->moveSteps;
        return out;
    };
    const Run full = run(false), skipped = run(true);
    EXPECT_GT(full.removed, 1);
    EXPECT_NEAR(skipped.removed, full.removed, 1e-9 * full.removed);
    ASSERT_EQ(skipped.profile.size(), full.profile.size());
    for (size_t k = 0; k < full.profile.size(); ++k) {
        EXPECT_NEAR(skipped.profile[k].x, full.profile[k].x, 1e-9) << k;
        EXPECT_NEAR(skipped.profile[k].y, full.profile[k].y, 1e-9) << k;
    }
    EXPECT_EQ(skipped.env[0], full.env[0]);
    EXPECT_EQ(skipped.env[1], full.env[1]);
    EXPECT_LT(skipped.clips * 10, full.clips);
}

// Edge angles outside a full turn give no tool outline and no tool polygon: the tool cuts nothing.
TEST_F(EngineTest, LatheInsertWithImpossibleAnglesIsRefused) {
    const double lo[3] = {0, 0, -200}, hi[3] = {200, 0, 300};
    FraxionMachine(in, 1, 0, 0, lo, hi, 80, 60);
    for (double angle : {-5.0, 360.0, 1e6}) {
        ToolShape tool{};
        tool.turn.AngleL2 = 90, tool.turn.LengthL2 = 5, tool.turn.LengthR2 = 5, tool.turn.AngleR2 = angle;
        ProfilePoint* points = nullptr;
        int count = 0;
        EXPECT_EQ(FraxionToolProfile(1, &points, &count, &tool), 0) << angle;
        FraxionClampTool(in, &tool, 1);
        ASSERT_TRUE(in->tool);
        EXPECT_TRUE(in->tool->turnPolygon.empty()) << angle;
    }
}
