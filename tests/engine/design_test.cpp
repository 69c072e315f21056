// The design model against the machined part: gouges named by the move that cut them, remaining
// stock, and what a design may not do to the library (hostile numbers).
#include "engine_fixture.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Twelve triangles of the box [x0, x1] x [y0, y1] x [z0, z1] given in machine axes, in the model
// frame (x, z, -y) that the STL reader hands over.
void AddBox(std::vector<Triangle>& out, double x0, double x1, double y0, double y1, double z0, double z1) {
    const double c[8][3] = {{x0, z0, -y0}, {x1, z0, -y0}, {x1, z1, -y0}, {x0, z1, -y0},
                            {x0, z0, -y1}, {x1, z0, -y1}, {x1, z1, -y1}, {x0, z1, -y1}};
    const int f[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (const auto& face : f)
        for (int t = 0; t < 2; ++t) {
            Triangle tri{};
            const int idx[3] = {face[0], face[1 + t], face[2 + t]};
            for (int j = 0; j < 3; ++j)
                tri.a[j] = c[idx[0]][j], tri.b[j] = c[idx[1]][j], tri.c[j] = c[idx[2]][j];
            const double u[3] = {tri.b[0] - tri.a[0], tri.b[1] - tri.a[1], tri.b[2] - tri.a[2]};
            const double v[3] = {tri.c[0] - tri.a[0], tri.c[1] - tri.a[1], tri.c[2] - tri.a[2]};
            double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int j = 0; j < 3; ++j)
                tri.n[j] = n[j] / len;
            out.push_back(tri);
        }
}

// The designed part of the pocket program: a 40 x 40 x 20 block whose top is 5 mm lower over the
// strip x 110.05 .. 129.95 (machine, block at 100, 100, 0). Walls half a cell off the cell columns,
// so that the rasterised walls and the milled ones fall on the same columns.
std::vector<Triangle> StripDesign() {
    std::vector<Triangle> t;
    AddBox(t, 100, 110.05, 100, 140, 0, 20);
    AddBox(t, 110.05, 129.95, 100, 140, 0, 15);
    AddBox(t, 129.95, 140, 100, 140, 0, 20);
    return t;
}

// The same design turned by -90 degrees about Z and at half its size: loaded with rotation 90 and
// scale 2 it is the design above.
std::vector<Triangle> TurnedHalfStripDesign() {
    std::vector<Triangle> t;
    AddBox(t, 0, 20, 0, 5.025, 0, 10);
    AddBox(t, 0, 20, 5.025, 14.975, 0, 7.5);
    AddBox(t, 0, 20, 14.975, 20, 0, 10);
    return t;
}

struct MoveGouge {
    int gouged;
    double depth;
    double position[3];
};

class DesignTest : public EngineTest {
  protected:
    static constexpr double kRes = 0.1;

    void SetUp() override {
        EngineTest::SetUp();
        ClampBlock(40, 40, 20, kRes);
        ClampTool(FlatEndMill(6)); // reference point 40 above the tip
    }
    bool LoadDesign(const std::vector<Triangle>& t, const double pos[3], const double rot[3] = nullptr,
                    double scale = 1, double tolerance = 0.02) {
        const double none[3] = {0, 0, 0};
        return FraxionSetDesign(in, t.data(), int(t.size()), pos, rot ? rot : none, scale, tolerance) == 1;
    }
    // The strip milled in four passes along Y at tip height 15, the third at `thirdDepth`; one
    // report per move, the moves tagged by their index. The tool stands on the cell its centre
    // falls in: the outer passes reach 110.0 + 3 and 127.0 + 3, each just short of the design's wall
    // column (the tool's footprint ends inside its radius).
    std::vector<MoveGouge> MillStrip(double thirdDepth) {
        const double xs[4] = {113.05, 118.05, 123.05, 127.04};
        std::vector<MoveGouge> reports;
        auto move = [&](int tag, double x, double y, double tip) {
            FraxionDesignTag(in, tag);
            Line(x, y, tip + 40);
            MoveGouge m{};
            m.gouged = FraxionDesignGouge(in, &m.depth, m.position);
            reports.push_back(m);
        };
        Skip(113.05, 90, 70);
        int tag = 0;
        for (int k = 0; k < 4; ++k) {
            const double tip = k == 2 ? thirdDepth : 15, y0 = k % 2 ? 150 : 90, y1 = k % 2 ? 90 : 150;
            move(tag++, xs[k], y0, tip); // down beside the part
            move(tag++, xs[k], y1, tip); // the pass
            move(tag++, xs[k], y1, 70);  // up
            if (k < 3) move(tag++, xs[k + 1], y1, 70);
        }
        return reports;
    }
};

} // namespace

TEST_F(DesignTest, APassTooDeepIsTheOneGougingMoveWithItsDepthAndFootprint) {
    const double pos[3] = {100, 100, 0}, turned[3] = {0, 0, 90};
    struct Case {
        const char* name;
        std::vector<Triangle> design;
        const double* rotation;
        double scale;
    } cases[] = {{"placed as drawn", StripDesign(), nullptr, 1},
                 {"turned and scaled", TurnedHalfStripDesign(), turned, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FraxionReloadPart(in);
        ASSERT_TRUE(LoadDesign(c.design, pos, c.rotation, c.scale));
        std::vector<MoveGouge> good = MillStrip(15);
        for (const MoveGouge& m : good)
            EXPECT_EQ(m.gouged, 0);
        FraxionDesignStats s{};
        ASSERT_EQ(FraxionDesignCompare(in, &s), 1);
        EXPECT_DOUBLE_EQ(s.tolerance, kRes / 2); // 0.02 given, raised to half a cell
        EXPECT_EQ(s.gougedCells, 0);
        EXPECT_EQ(s.largestGouge, 0);
        // Everything above the design is gone, to the resolution: a turned design's outline may fall
        // either side of the stock's edge cells (rounding of the turn), leaving at most that one row.
        EXPECT_LE(s.stockCells, 400);
        EXPECT_EQ(s.largestGougeTag, -1);

        FraxionReloadPart(in);
        std::vector<MoveGouge> bad = MillStrip(14.8);
        const int pass = 9; // the third pass (moves: down, pass, up, over per pass)
        for (size_t k = 0; k < bad.size(); ++k)
            EXPECT_EQ(bad[k].gouged, int(k) == pass ? 1 : 0) << "move " << k;
        EXPECT_NEAR(bad[pass].depth, 0.2, kRes);
        EXPECT_NEAR(bad[pass].position[0], 123.05, 3 + kRes); // under the tool of that pass
        EXPECT_NEAR(bad[pass].position[2], 14.8, kRes);
        ASSERT_EQ(FraxionDesignCompare(in, &s), 1);
        EXPECT_NEAR(s.largestGouge, 0.2, kRes);
        EXPECT_EQ(s.largestGougeTag, pass);
        // The footprint of the pass over the part: 6 mm wide (less what the next pass at 15 cuts
        // away too, none: it cuts no deeper) and 40 mm long, 0.2 mm deep.
        const double area = s.gougedCells * kRes * kRes;
        EXPECT_NEAR(area, 6 * 40, 2 * (6 + 40) * kRes);
        EXPECT_NEAR(s.gougedVolume, 6 * 40 * 0.2 / 1000, 2 * (6 + 40) * kRes * 0.2 / 1000);
        EXPECT_GT(s.gougePosition[0], 120);
        EXPECT_LT(s.gougePosition[0], 126.1);
    }
}

TEST_F(DesignTest, ReloadForgetsTheGougesAndUncutStockIsMeasured) {
    const double pos[3] = {100, 100, 0};
    ASSERT_TRUE(LoadDesign(StripDesign(), pos));
    MillStrip(14.8);
    FraxionReloadPart(in);
    FraxionDesignStats s{};
    ASSERT_EQ(FraxionDesignCompare(in, &s), 1);
    EXPECT_EQ(s.gougedCells, 0);
    // The uncut stock stands 5 mm over the strip: 19.9 x 40 mm of it.
    EXPECT_NEAR(s.largestStock, 5, 1e-4);
    EXPECT_NEAR(s.meanStock, 5, 1e-4);
    EXPECT_NEAR(s.stockVolume, 19.9 * 40 * 5 / 1000, 2 * (19.9 + 40) * kRes * 5 / 1000);
    EXPECT_NEAR(s.stockPosition[2], 20, 0.02);
}

TEST_F(DesignTest, MaterialTheStockNeverHadIsNoGouge) {
    // Design 60 x 60 x 30 around the 40 x 40 x 20 stock: the stock is short everywhere; only what a
    // move cuts below the stock's own top gouges.
    std::vector<Triangle> t;
    AddBox(t, 0, 60, 0, 60, 0, 30);
    const double pos[3] = {90, 90, 0};
    ASSERT_TRUE(LoadDesign(t, pos));
    Skip(120, 90, 70);
    Line(120, 90, 65); // air over the stock
    double depth = -1;
    EXPECT_EQ(FraxionDesignGouge(in, &depth, nullptr), 0);
    EXPECT_EQ(depth, 0);
    Line(120, 90, 55); // tip at 15, beside the part
    Line(120, 150, 55);
    EXPECT_EQ(FraxionDesignGouge(in, &depth, nullptr), 1);
    EXPECT_NEAR(depth, 5, 1e-4);
}

TEST_F(DesignTest, TheReachableTopCountsOverHolesAndOverhangs) {
    // A 10 mm floor with a 10 x 10 through hole at x 110..120, y 110..120, and a plate at 15..20
    // floating over x 125..135 (an overhang: the floor under it cannot be reached).
    std::vector<Triangle> t;
    AddBox(t, 100, 110, 100, 140, 0, 10);
    AddBox(t, 120, 140, 100, 140, 0, 10);
    AddBox(t, 110, 120, 100, 110, 0, 10);
    AddBox(t, 110, 120, 120, 140, 0, 10);
    AddBox(t, 125, 135, 100, 140, 15, 20);
    const double pos[3] = {100, 100, 0};
    ASSERT_TRUE(LoadDesign(t, pos));
    const DesignModel& d = *in->design;
    const PartGrid& g = *in->part;
    auto cell = [&](double x, double y) {
        return g.Index(int(std::lround((x - 100) / kRes)) + kGridMargin,
                       int(std::lround((140 - y) / kRes)) + kGridMargin);
    };
    EXPECT_NEAR(d.top[cell(105, 120)], 10.01, 1e-4);
    EXPECT_EQ(d.top[cell(115, 115)], 0);             // the hole: nothing wanted
    EXPECT_NEAR(d.top[cell(130, 120)], 20.01, 1e-4); // the overhang's top, not the floor's
    // Drilling through the hole gouges nothing; touching the overhang's top does.
    Skip(115, 115, 70);
    Line(115, 115, 38); // tip 2 below the stock's bottom
    EXPECT_EQ(FraxionDesignGouge(in, nullptr, nullptr), 0);
    Skip(130, 120, 70);
    Line(130, 120, 59.5);
    double depth = 0;
    EXPECT_EQ(FraxionDesignGouge(in, &depth, nullptr), 1);
    EXPECT_NEAR(depth, 0.5, 1e-4);
}

TEST_F(DesignTest, HostileDesignsAreRefusedOrHarmless) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    std::vector<Triangle> box;
    AddBox(box, 100, 140, 100, 140, 0, 20);
    std::vector<Triangle> withNan = box;
    withNan[3].b[1] = nan;
    const double pos[3] = {100, 100, 0}, far[3] = {1e300, -1e300, 0}, zero[3] = {0, 0, 0};
    const double badPos[3] = {inf, 0, 0};
    struct Case {
        const char* name;
        const std::vector<Triangle>* t;
        int count;
        const double* pos;
        double scale, tolerance;
        int loaded;
    } cases[] = {
        {"no triangles", &box, 0, pos, 1, 0.02, 0},
        {"NaN vertex", &withNan, int(box.size()), pos, 1, 0.02, 0},
        {"infinite place", &box, int(box.size()), badPos, 1, 0.02, 0},
        {"zero scale", &box, int(box.size()), pos, 0, 0.02, 0},
        {"scale to infinity", &box, int(box.size()), pos, 1e308, 0.02, 0},
        {"negative tolerance", &box, int(box.size()), pos, 1, -1, 0},
        {"far away", &box, int(box.size()), far, 1, 0.02, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int loaded = FraxionSetDesign(in, c.t->data(), c.count, c.pos, zero, c.scale, c.tolerance);
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(in->design != nullptr, c.loaded == 1);
        FraxionReloadPart(in);
        Skip(120, 120, 70);
        Line(120, 120, 50); // a plunge into the stock
        EXPECT_EQ(FraxionDesignGouge(in, nullptr, nullptr), 0);
    }
    // Null instance and null outputs do nothing.
    EXPECT_EQ(FraxionSetDesign(nullptr, box.data(), int(box.size()), pos, zero, 1, 0.02), 0);
    EXPECT_EQ(FraxionDesignGouge(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(FraxionDesignCompare(in, nullptr), 0);
}

TEST_F(DesignTest, TheDesignFollowsThePartAndIsDroppedWithIt) {
    std::vector<Triangle> box;
    AddBox(box, 100, 140, 100, 140, 0, 20);
    const double pos[3] = {100, 100, 0}, moved[3] = {200, 100, 0};
    ASSERT_TRUE(LoadDesign(box, pos));
    // The part moved away from the design: its cells no longer lie under it.
    FraxionMovePart(in, moved);
    Skip(220, 120, 70);
    Line(220, 120, 50);
    EXPECT_EQ(FraxionDesignGouge(in, nullptr, nullptr), 0);
    FraxionMovePart(in, pos);
    FraxionReloadPart(in);
    Skip(120, 120, 70);
    Line(120, 120, 50);
    EXPECT_EQ(FraxionDesignGouge(in, nullptr, nullptr), 1);
    FraxionReleasePart(in);
    FraxionDesignStats s{};
    EXPECT_EQ(FraxionDesignCompare(in, &s), 0);
    // A new part is compared again.
    ClampBlock(40, 40, 20, kRes);
    Skip(120, 120, 70);
    Line(120, 120, 50);
    EXPECT_EQ(FraxionDesignGouge(in, nullptr, nullptr), 1);
}

// The view's colours come from the same per-cell comparison as the figures: the deepest red cell is
// the largest gouge, the darkest blue the thickest stock; without a design nothing is coloured.
TEST_F(DesignTest, TheDeviationViewFollowsTheComparisonAndNeedsADesign) {
    double scale = -1;
    EXPECT_EQ(FraxionDeviationView(in, 1, &scale), 0);
    EXPECT_EQ(scale, 0);
    const double pos[3] = {100, 100, 0};
    ASSERT_TRUE(LoadDesign(StripDesign(), pos));
    MillStrip(14.8);
    FraxionDesignStats s{};
    ASSERT_EQ(FraxionDesignCompare(in, &s), 1);
    std::fill(in->part->topDirty.begin(), in->part->topDirty.end(), uint8_t(0));
    ASSERT_EQ(FraxionDeviationView(in, 1, &scale), 1);
    EXPECT_EQ(in->deviationView, 1);
    EXPECT_TRUE(std::all_of(in->part->topDirty.begin(), in->part->topDirty.end(), [](uint8_t d) {
        return d;
    })) << "every tile is drawn again in the new colours";
    double deepest = 0, thickest = 0;
    for (size_t c = 0; c < in->part->CellCount(); ++c) {
        const CellDeviation d = DesignCellDeviation(*in, c);
        deepest = std::max(deepest, d.gouge);
        thickest = std::max(thickest, d.stock);
    }
    EXPECT_DOUBLE_EQ(deepest, s.largestGouge);
    EXPECT_DOUBLE_EQ(thickest, s.largestStock);
    EXPECT_DOUBLE_EQ(scale, std::max(s.largestStock, 2 * s.tolerance));
    // The stock of the uncut part: the scale follows when asked again.
    FraxionReloadPart(in);
    ASSERT_EQ(FraxionDeviationView(in, 1, &scale), 1);
    EXPECT_NEAR(scale, 5, 1e-4);
    EXPECT_EQ(FraxionDeviationView(in, 0, &scale), 0);
    EXPECT_EQ(in->deviationView, 0);
    FraxionSetDesign(in, nullptr, 0, nullptr, nullptr, 1, 0);
    EXPECT_EQ(FraxionDeviationView(in, 1, &scale), 0) << "no design, no colours";
}
