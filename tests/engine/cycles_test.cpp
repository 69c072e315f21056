#include "engine_fixture.h"

#include <functional>
#include <vector>

namespace {

struct Outputs {
    double pathLength = -1, removedVolume = -1, cutSection = -1;
    int collision = -1;
};

class CycleTest : public EngineTest {
  protected:
    // Block 40 x 40 x 20 at (100, 100, 0); flat tool with free length 40; tool above the centre
    // with its tip 2 mm over the surface (reference Z 62).
    void SetUpPart(double toolDiameter, double r = 0.1) {
        ClampBlock(40, 40, 20, r);
        ClampTool(FlatEndMill(toolDiameter));
        Skip(120, 120, 62);
        in->paths.segments.clear();
    }
    // Path end points in machine X, Y (tool reference), in order.
    std::vector<std::pair<double, double>> PathXY() const {
        std::vector<std::pair<double, double>> out;
        for (const PathSegment& s : in->paths.segments) {
            double model[3] = {s.end[0], s.end[1] + 40 - in->resolution / 2, s.end[2]}, m[3];
            ModelToMachine(*in, model, m);
            out.emplace_back(m[0], m[1]);
        }
        return out;
    }
    std::vector<double> PathZ() const {
        std::vector<double> out;
        for (const PathSegment& s : in->paths.segments) {
            double model[3] = {s.end[0], s.end[1] + 40 - in->resolution / 2, s.end[2]}, m[3];
            ModelToMachine(*in, model, m);
            out.push_back(m[2]);
        }
        return out;
    }
    Outputs o;
};

double OutlineTolerance(double outline, double r, double depth) {
    return outline * r * depth;
}

} // namespace

TEST_F(CycleTest, RectPocketRemovesThePocketVolume) {
    SetUpPart(6);
    // U 20, V 10, K default, bottom: tip 5 below the surface, clearance 2, one level.
    FraxionMillRectPocket(in, 20, 10, 0, 6, 55, 0, 2, 0, 500, 200, 5000, nullptr, nullptr, 0, &o.pathLength,
                          &o.removedVolume, &o.cutSection, &o.collision, 0);
    const double cornerLoss = 4 * (9 - kPi * 9 / 4); // the tool radius leaves the corners round
    const double expected = (20 * 10 - cornerLoss) * 5;
    EXPECT_NEAR(o.removedVolume * 1000, expected, OutlineTolerance(60, 0.1, 5));
    EXPECT_GT(o.cutSection, 0);
    EXPECT_EQ(o.collision, 0);
    double pos[3];
    ToolMachinePos(pos);
    EXPECT_NEAR(pos[0], 120, 1e-9);
    EXPECT_NEAR(pos[1], 120, 1e-9);
    EXPECT_NEAR(pos[2], 62, 1e-9);
}

TEST_F(CycleTest, RectPocketLapsGrowByTheStepOver) {
    SetUpPart(6, 0.25);
    FraxionMillRectPocket(in, 20, 10, 0, 6, 55, 0, 2, 0, 500, 200, 5000, nullptr, nullptr, 0, &o.pathLength,
                          &o.removedVolume, &o.cutSection, &o.collision, 0);
    auto xy = PathXY();
    // Plunge, then three laps of five corners with (ox, oy) = (3, 2), (6, 2), (7, 2).
    ASSERT_GE(xy.size(), 16u);
    const double ox[3] = {3, 6, 7};
    for (int lap = 0; lap < 3; ++lap) {
        const auto& first = xy[size_t(1 + lap * 5)];
        EXPECT_NEAR(first.first, 120 + ox[lap], 1e-9) << lap;
        EXPECT_NEAR(first.second, 122, 1e-9) << lap;
        const auto& second = xy[size_t(2 + lap * 5)];
        EXPECT_NEAR(second.second, 118, 1e-9) << "clockwise seen from +Z";
    }
}

TEST_F(CycleTest, CircPocketRemovesTheDisc) {
    SetUpPart(6);
    FraxionMillCircPocket(in, 10, 0, 6, 55, 0, 2, 500, 200, 5000, nullptr, nullptr, 0, &o.pathLength,
                          &o.removedVolume, &o.cutSection, &o.collision, 0);
    EXPECT_NEAR(o.removedVolume * 1000, kPi * 100 * 5, OutlineTolerance(2 * kPi * 10, 0.1, 5));
}

TEST_F(CycleTest, CircPocketRingsFollowTheStepOver) {
    SetUpPart(8, 0.25);
    FraxionMillCircPocket(in, 10, 4, 8, 55, 0, 2, 500, 200, 5000, nullptr, nullptr, 0, &o.pathLength,
                          &o.removedVolume, &o.cutSection, &o.collision, 0);
    auto xy = PathXY();
    ASSERT_GE(xy.size(), 5u);
    EXPECT_NEAR(xy[1].first, 124, 1e-9); // ring of radius 4
    EXPECT_NEAR(xy[3].first, 126, 1e-9); // ring of radius 6
    EXPECT_TRUE(in->paths.segments[2].arc && in->paths.segments[4].arc);
}

TEST_F(CycleTest, SingleBorePecksToEachDepth) {
    SetUpPart(6, 0.25);
    Skip(120, 120, 10); // Zs = 10 in reference coordinates
    in->paths.segments.clear();
    FraxionMillSingleBore(in, 110, 110, -10, 5, 2, 300, 5000, nullptr, nullptr, 0, &o.pathLength,
                          &o.removedVolume, &o.cutSection, &o.collision, 0);
    const std::vector<double> z = PathZ();
    const std::vector<double> expected = {10, 3, 10, -2, 10, -7, 10, -10, 10};
    ASSERT_EQ(z.size(), expected.size());
    for (size_t k = 0; k < z.size(); ++k)
        EXPECT_NEAR(z[k], expected[k], 1e-9) << k;
}

TEST_F(CycleTest, InvalidCyclesDoNothing) {
    SetUpPart(6, 0.25);
    struct Case {
        const char* what;
        void (*run)(SimInstance*, Outputs&);
    };
    const Case cases[] = {
        {"circle drilling without holes",
         [](SimInstance* s, Outputs& out) {
             FraxionMillCircBore(s, 10, 0, 55, 0, 2, 0, 300, 5000, nullptr, nullptr, 0, &out.pathLength,
                                 &out.removedVolume, &out.cutSection, &out.collision, 0);
         }},
        {"face narrower than the tool",
         [](SimInstance* s, Outputs& out) {
             FraxionMillRectPlane(s, 20, 5, 0, 6, 55, 0, 2, 0, 500, 5000, nullptr, nullptr, 0,
                                  &out.pathLength, &out.removedVolume, &out.cutSection, &out.collision, 0);
         }},
        {"pocket without clearance",
         [](SimInstance* s, Outputs& out) {
             FraxionMillRectPocket(s, 20, 10, 0, 6, 55, 0, 0, 0, 500, 200, 5000, nullptr, nullptr, 0,
                                   &out.pathLength, &out.removedVolume, &out.cutSection, &out.collision, 0);
         }},
        {"bottom above the start",
         [](SimInstance* s, Outputs& out) {
             FraxionMillCircPocket(s, 10, 0, 6, 70, 0, 2, 500, 200, 5000, nullptr, nullptr, 0,
                                   &out.pathLength, &out.removedVolume, &out.cutSection, &out.collision, 0);
         }},
        {"slot narrower than the tool",
         [](SimInstance* s, Outputs& out) {
             FraxionMillSlotPocket(s, 20, 4, 6, 55, 0, 2, 0, 500, 200, 5000, nullptr, nullptr, 0,
                                   &out.pathLength, &out.removedVolume, &out.cutSection, &out.collision, 0);
         }},
        {"NaN feed",
         [](SimInstance* s, Outputs& out) {
             FraxionMillSingleBore(s, 110, 110, 55, 0, 2, std::nan(""), 5000, nullptr, nullptr, 0,
                                   &out.pathLength, &out.removedVolume, &out.cutSection, &out.collision, 0);
         }},
        {"absurd hole count",
         [](SimInstance* s, Outputs& out) {
             FraxionMillCircBore(s, 10, 2000000000, 55, 0, 2, 0, 300, 5000, nullptr, nullptr, 0,
                                 &out.pathLength, &out.removedVolume, &out.cutSection, &out.collision, 0);
         }},
    };
    for (const Case& c : cases) {
        Outputs out;
        c.run(in, out);
        EXPECT_EQ(out.pathLength, -1) << c.what;
        EXPECT_EQ(out.collision, -1) << c.what;
        EXPECT_TRUE(in->paths.segments.empty()) << c.what;
    }
}

TEST_F(CycleTest, FaceSlotAndCircleDrillingCut) {
    SetUpPart(6, 0.25);
    // Face 1 mm below the surface: passes over the whole block length (40) and V = 30 across.
    FraxionMillRectPlane(in, 30, 30, 0, 6, 59, 0, 2, 0, 500, 5000, nullptr, nullptr, 0, &o.pathLength,
                         &o.removedVolume, &o.cutSection, &o.collision, 0);
    EXPECT_NEAR(o.removedVolume * 1000, 40 * 30 * 1, OutlineTolerance(140, 0.25, 1));
    double pos[3];
    ToolMachinePos(pos);
    EXPECT_NEAR(pos[0], 120, 1e-9);
    EXPECT_NEAR(pos[2], 62, 1e-9);
    Outputs slot;
    FraxionMillSlotPocket(in, 20, 10, 6, 55, 0, 2, 0, 500, 200, 5000, nullptr, nullptr, 0, &slot.pathLength,
                          &slot.removedVolume, &slot.cutSection, &slot.collision, 0);
    // Plunge 7, to the first side 2, two half circles of radius 2, two straights of U - 2h = 16,
    // retract 2, back to the centre 2, up to the start 5.
    EXPECT_NEAR(slot.pathLength, 7 + 2 + 4 * kPi + 32 + 2 + 2 + 5, 1e-6);
    EXPECT_GT(slot.removedVolume, 0);
    Outputs drill;
    FraxionMillCircBore(in, 10, 4, 50, 0, 2, 0, 300, 5000, nullptr, nullptr, 0, &drill.pathLength,
                        &drill.removedVolume, &drill.cutSection, &drill.collision, 0);
    EXPECT_GT(drill.removedVolume, 0);
    ToolMachinePos(pos);
    EXPECT_NEAR(pos[0], 120, 1e-9);
    EXPECT_NEAR(pos[2], 62, 1e-9);
}

namespace {

// What a cycle left: the grid, its outputs, the steps it walked and the instance's limit flags.
struct CycleOutcome {
    std::vector<float> top, bottom;
    Outputs out;
    uint64_t steps = 0;
    int limits = -1;
};

} // namespace

// Steps closer together than the grid's cells (a peck of 0.0001 mm, a pass every 0.0001 mm, a
// million bores on a small circle) leave the part that steps of one cell leave: they are merged
// into those, so the cycle does the same work, and the instance says that it merged them.
TEST_F(CycleTest, StepsFinerThanTheResolutionMergeIntoStepsOfOneCell) {
    constexpr double r = 0.25;
    using Cycle = std::function<void(SimInstance*, double, Outputs&)>;
    const struct {
        const char* what;
        double toolDiameter;
        Cycle cycle; // with the step it is given
        double fine, visible;
    } cases[] = {
        {"peck depth", 3,
         [](SimInstance* s, double D, Outputs& out) {
             FraxionMillSingleBore(s, 120, 120, 50, D, 2, 300, 5000, nullptr, nullptr, 0, &out.pathLength,
                                   &out.removedVolume, &out.cutSection, &out.collision, 0);
         },
         0.0001, r},
        {"bores on a circle", 3,
         [](SimInstance* s, double J, Outputs& out) {
             FraxionMillCircBore(s, 5, int(J), 55, 0, 2, 0, 300, 5000, nullptr, nullptr, 0, &out.pathLength,
                                 &out.removedVolume, &out.cutSection, &out.collision, 0);
         },
         1000000, 125}, // 2 pi 5 mm / 0.25 mm
        {"face milling passes", 6,
         [](SimInstance* s, double K, Outputs& out) {
             FraxionMillRectPlane(s, 20, 10, K, 6, 59, 0, 2, 0, 500, 5000, nullptr, nullptr, 0,
                                  &out.pathLength, &out.removedVolume, &out.cutSection, &out.collision, 0);
         },
         0.0001, r},
        {"pocket depth levels", 6,
         [](SimInstance* s, double D, Outputs& out) {
             FraxionMillRectPocket(s, 20, 10, 0, 6, 55, D, 2, 0, 500, 200, 5000, nullptr, nullptr, 0,
                                   &out.pathLength, &out.removedVolume, &out.cutSection, &out.collision, 0);
         },
         0.0001, r},
        {"pocket laps", 6,
         [](SimInstance* s, double K, Outputs& out) {
             FraxionMillCircPocket(s, 8, K, 6, 57, 0, 2, 500, 200, 5000, nullptr, nullptr, 0, &out.pathLength,
                                   &out.removedVolume, &out.cutSection, &out.collision, 0);
         },
         0.0001, r},
    };
    for (const auto& c : cases) {
        auto run = [&](double step) {
            FraxionClose(in);
            EngineTest::SetUp();
            SetUpPart(c.toolDiameter, r);
            FraxionMoveLimits(in);
            in->moveSteps = 0;
            CycleOutcome got;
            c.cycle(in, step, got.out);
            got.limits = FraxionMoveLimits(in);
            got.steps = in->moveSteps;
            got.top = in->part->top;
            got.bottom = in->part->bottom;
            return got;
        };
        const CycleOutcome fine = run(c.fine), visible = run(c.visible);
        EXPECT_EQ(visible.limits, 0) << c.what;
        EXPECT_EQ(fine.limits, FRAXION_STEPS_MERGED) << c.what;
        EXPECT_GT(visible.out.removedVolume, 0) << c.what;
        EXPECT_EQ(fine.out.removedVolume, visible.out.removedVolume) << c.what;
        EXPECT_EQ(fine.out.pathLength, visible.out.pathLength) << c.what;
        EXPECT_EQ(fine.steps, visible.steps) << c.what;
        EXPECT_TRUE(fine.top == visible.top && fine.bottom == visible.bottom) << c.what;
    }
}
