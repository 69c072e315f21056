// The library's stamp against the plain per-cell stamp: two instances receive the same random moves,
// arcs, cycles, reloads and envelope passes; the grids must agree bit for bit, the reports up to the
// last bits of a sum taken in another order.
#include "tests/engine/engine_fixture.h"
#include "tests/engine/reference_stamp.h"

#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace {

struct Report {
    double path = 0, volume = 0, section = 0;
    int collision = 0;
    std::array<double, 3> envMin{1e9, 1e9, 1e9}, envMax{-1e9, -1e9, -1e9};
};

// A call made on one instance; the same call goes to both.
using Op = std::function<void(SimInstance*, Report&)>;

ToolShape Shape(double D, double F, double I, double S, double angle, double cutting) {
    ToolShape s{};
    s.mill.FluteDiameter = D;
    s.mill.TipDiameter = F;
    s.mill.InnerDiameter = I;
    s.mill.ShankDiameter = S;
    s.mill.Angle = angle;
    s.mill.TotalLength = 70;
    s.mill.FreeLength = 40;
    s.mill.FluteLength = 20;
    s.mill.BevelLength = S > D ? 4 : 0;
    s.mill.CuttingLength = cutting;
    return s;
}

ToolShape FreeForm(std::initializer_list<ToolSegment> segments, double cutting) {
    ToolShape s{};
    s.free = 1;
    s.freeForm.FluteDiameter = 8;
    s.freeForm.FreeLength = 40;
    s.freeForm.CuttingLength = cutting;
    for (const ToolSegment& g : segments)
        s.freeForm.segments[s.segCount++] = g;
    return s;
}

struct ToolCase {
    const char* name;
    ToolShape shape;
};

const ToolCase kTools[] = {
    {"flat D8", Shape(8, 8, 0, 8, 0, 15)},
    {"flat D6, shank D10", Shape(6, 6, 0, 10, 0, 12)},
    {"ball D6", Shape(6, 0, 0, 6, 0, 15)},
    // More long rows in one stamp than the kernel takes in one call.
    {"ball D20", Shape(20, 0, 0, 20, 0, 15)},
    {"bull nose D10 r2", Shape(10, 6, 0, 10, 0, 15)},
    {"cone D8 45 deg, short edges", Shape(8, 2, 0, 8, 45, 2)},
    {"bored D10, bore 4", Shape(10, 10, 4, 10, 0, 15)},
    {"free-form rounded", FreeForm({{200, 0, 0}, {200, 200, -200}, {0, 1500, 0}}, 10)},
    // A ridge above the cutting length between two cutting rings: the map has a gap inside each row.
    {"free-form with a gap",
     FreeForm({{100, 0, 0}, {50, 1500, 0}, {150, -1500, 0}, {100, 0, 0}, {0, 2000, 0}}, 10)},
};

// The row kernels, widest first; each case runs with the kernel capped at one of them.
const char* const kKernels[] = {"avx512", "avx2", "sse2"};

bool CpuHas(const std::string& kernel) {
    __builtin_cpu_init();
    if (kernel == "avx512") return __builtin_cpu_supports("avx512f");
    if (kernel == "avx2") return __builtin_cpu_supports("avx2");
    return true;
}

class StampEquivalence : public ::testing::TestWithParam<std::tuple<int, bool, int>> {
  protected:
    void SetUp() override {
        setenv("FRAXION_HEADLESS", "1", 1);
        for (SimInstance*& in : twins) {
            in = FraxionOpen(nullptr, 0, nullptr, nullptr);
            const double lo[3] = {0, 0, 0}, hi[3] = {500, 400, 300};
            FraxionMachine(in, 0, 0, 0, lo, hi, 50, 100);
        }
        twins[1]->stampCellsOverride = ReferenceStampCells;
    }
    void TearDown() override {
        for (SimInstance* in : twins)
            FraxionClose(in);
        unsetenv("FRAXION_STAMP_KERNEL");
    }

    // Runs `op` on both and compares what they report and, when `grids`, the whole state.
    void Both(const std::string& what, const Op& op) {
        Report rep[2];
        for (int k = 0; k < 2; ++k) {
            PartGrid* g = twins[k]->part.get();
            if (g) std::fill(g->topDirty.begin(), g->topDirty.end(), 0);
            if (g) std::fill(g->bottomDirty.begin(), g->bottomDirty.end(), 0);
            op(twins[k], rep[k]);
        }
        SCOPED_TRACE(what);
        EXPECT_EQ(rep[0].path, rep[1].path);
        EXPECT_NEAR(rep[0].volume, rep[1].volume, 1e-12 * std::max(1.0, std::fabs(rep[1].volume)));
        EXPECT_NEAR(rep[0].section, rep[1].section, 1e-12 * std::max(1.0, std::fabs(rep[1].section)));
        EXPECT_EQ(rep[0].collision, rep[1].collision);
        EXPECT_EQ(rep[0].envMin, rep[1].envMin);
        EXPECT_EQ(rep[0].envMax, rep[1].envMax);
        volume += rep[1].volume;
        collisions += rep[1].collision;
        const SimInstance &a = *twins[0], &b = *twins[1];
        EXPECT_EQ(0, std::memcmp(a.toolPos, b.toolPos, sizeof a.toolPos));
        ASSERT_TRUE(a.part && b.part);
        const PartGrid &ga = *a.part, &gb = *b.part;
        // Bit for bit: memcmp, so that -0 and 0 or two NaNs would not pass as equal.
        ASSERT_EQ(ga.top.size(), gb.top.size());
        EXPECT_EQ(0, std::memcmp(ga.top.data(), gb.top.data(), ga.top.size() * sizeof(float)));
        EXPECT_EQ(0, std::memcmp(ga.bottom.data(), gb.bottom.data(), ga.bottom.size() * sizeof(float)));
        EXPECT_EQ(ga.topDirty, gb.topDirty);
        EXPECT_EQ(ga.bottomDirty, gb.bottomDirty);
        if (::testing::Test::HasFailure()) FAIL() << "first difference after " << what;
    }

    SimInstance* twins[2] = {};
    double volume = 0;
    int collisions = 0;
};

TEST_P(StampEquivalence, RandomMovesArcsAndCyclesLeaveTheSameGrid) {
    const auto [toolIndex, checkCollisions, kernel] = GetParam();
    if (!CpuHas(kKernels[kernel])) GTEST_SKIP() << "no " << kKernels[kernel] << " on this processor";
    // The kernel is chosen when the tool is clamped.
    setenv("FRAXION_STAMP_KERNEL", kKernels[kernel], 1);
    const ToolCase& tool = kTools[toolIndex];
    SCOPED_TRACE(tool.name);
    std::mt19937 rng(1234u + unsigned(toolIndex) * 7u + (checkCollisions ? 1u : 0u));
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    // A block 40 x 30 x 20 at (100, 100, 0) at 0.25 mm; the tool's reference point is 40 above its tip.
    for (SimInstance* in : twins) {
        FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 1, 1, checkCollisions ? 1 : 0);
        const double size[3] = {40, 30, 20}, pos[3] = {100, 100, 0}, rot[3] = {0, 0, 0};
        FraxionClampPart(in, nullptr, 0, size, pos, rot, 0.25);
        FraxionClampTool(in, &tool.shape, 1);
    }
    ASSERT_GT(twins[0]->tool->mapSize, 0);
    // Current reference point, the same for both instances.
    double at[3] = {95, 95, 70};
    Both("start", [&](SimInstance* in, Report&) { FraxionMoveSkip(in, at); });

    auto randomPoint = [&](double p[3]) {
        p[0] = uni(92, 148), p[1] = uni(92, 138), p[2] = uni(40 - 3, 40 + 24);
    };
    for (int step = 0; step < 40; ++step) {
        const int kind = pick(10);
        const int envelopeOnly = pick(6) == 0;
        const int stop = checkCollisions && pick(4) == 0;
        double target[3];
        std::string what = "step " + std::to_string(step) + " kind " + std::to_string(kind);
        if (kind <= 3) { // a line anywhere, sometimes along an axis or straight down and up
            randomPoint(target);
            const int axis = pick(5);
            for (int k = 0; k < 3; ++k)
                if (axis < 3 && k != axis) target[k] = at[k];
            Both(what, [&](SimInstance* in, Report& r) {
                FraxionMoveLin(in, target, 1000, r.envMin.data(), r.envMax.data(), envelopeOnly, &r.path,
                               &r.volume, &r.section, &r.collision, stop, 0);
            });
        } else if (kind <= 6) { // an arc or a helix in one of the three planes
            const int plane = pick(3);
            const double radius = uni(0.3, 15), turn = uni(0.1, 6.3), axial = pick(2) ? uni(-6, 6) : 0;
            // The centre beside the current point in the plane; the end on the circle, moved along the axis.
            const int u = plane == 2 ? 1 : 0, w = plane == 0 ? 1 : 2, a = 3 - u - w;
            const double start = uni(0, 6.28);
            double centre[3] = {at[0], at[1], at[2]};
            centre[u] -= radius * std::cos(start), centre[w] -= radius * std::sin(start);
            target[a] = at[a] + axial;
            target[u] = centre[u] + radius * std::cos(start + turn);
            target[w] = centre[w] + radius * std::sin(start + turn);
            const int ccw = pick(2);
            what += " plane " + std::to_string(plane);
            Both(what, [&](SimInstance* in, Report& r) {
                FraxionMoveArc(in, target, centre, ccw, plane, 1000, r.envMin.data(), r.envMax.data(),
                               envelopeOnly, &r.path, &r.volume, &r.section, &r.collision, stop);
            });
        } else if (kind == 7) { // a cycle from above the part
            randomPoint(target);
            target[2] = 40 + 22;
            Both(what + " skip", [&](SimInstance* in, Report&) { FraxionMoveSkip(in, target); });
            const int cycle = pick(6);
            const double d = tool.shape.free ? 8 : tool.shape.mill.FluteDiameter, bottom = 40 + uni(8, 18);
            what += " cycle " + std::to_string(cycle);
            Both(what, [&](SimInstance* in, Report& r) {
                double *lo = r.envMin.data(), *hi = r.envMax.data();
                double *p = &r.path, *v = &r.volume, *s = &r.section;
                int* c = &r.collision;
                switch (cycle) {
                case 0:
                    FraxionMillRectPocket(in, 16, 12, 0, d, bottom, 3, 2, 20, 800, 300, 5000, lo, hi,
                                          envelopeOnly, p, v, s, c, stop);
                    break;
                case 1:
                    FraxionMillCircPocket(in, 9, 3, d, bottom, 4, 2, 800, 300, 5000, lo, hi, envelopeOnly, p,
                                          v, s, c, stop);
                    break;
                case 2:
                    FraxionMillSlotPocket(in, 25, 12, d, bottom, 0, 2, 30, 800, 300, 5000, lo, hi,
                                          envelopeOnly, p, v, s, c, stop);
                    break;
                case 3:
                    FraxionMillRectPlane(in, 20, 14, 0, d, bottom, 2, 2, 0, 800, 5000, lo, hi, envelopeOnly,
                                         p, v, s, c, stop);
                    break;
                case 4:
                    FraxionMillSingleBore(in, target[0] + 3, target[1] - 2, bottom, 3, 2, 200, 5000, lo, hi,
                                          envelopeOnly, p, v, s, c, stop);
                    break;
                default:
                    FraxionMillCircBore(in, 8, 5, bottom, 0, 2, 15, 200, 5000, lo, hi, envelopeOnly, p, v, s,
                                        c, stop);
                    break;
                }
            });
        } else if (kind == 8) { // a jump
            randomPoint(target);
            Both(what + " skip", [&](SimInstance* in, Report&) { FraxionMoveSkip(in, target); });
        } else { // back to the clamped state, without a jump: the next stamp still follows the last one
            Both(what + " reload", [&](SimInstance* in, Report&) { FraxionReloadPart(in); });
            continue;
        }
        ModelToMachine(*twins[1], twins[1]->toolPos, at);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // The walk must have cut something (else it proves nothing); collisions where they are checked.
    EXPECT_GT(volume, 0.1);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, bool, int>>& info) {
    std::string name = kTools[std::get<0>(info.param)].name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + (std::get<1>(info.param) ? "_collisions_" : "_") + kKernels[std::get<2>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(AllTools, StampEquivalence,
                         ::testing::Combine(::testing::Range(0, int(std::size(kTools))), ::testing::Bool(),
                                            ::testing::Range(0, int(std::size(kKernels)))),
                         CaseName);

// Straight slots with a flat end mill are where the library cuts only the cells a step adds to the
// footprint; long runs in all eight directions, at one height and climbing, must still agree.
TEST_F(StampEquivalence, FlatSlotsInAllDirections) {
    for (SimInstance* in : twins) {
        const double size[3] = {40, 40, 20}, pos[3] = {100, 100, 0}, rot[3] = {0, 0, 0};
        FraxionClampPart(in, nullptr, 0, size, pos, rot, 0.2);
        const ToolShape flat = Shape(6, 6, 0, 6, 0, 15);
        FraxionClampTool(in, &flat, 1);
    }
    const double centre[2] = {120, 120};
    for (int dir = 0; dir < 16; ++dir) {
        const double angle = dir * 3.14159265358979 / 8, climb = dir % 3 == 0 ? 0.7 : 0;
        const double from[3] = {centre[0] - 15 * std::cos(angle), centre[1] - 15 * std::sin(angle),
                                40.0 + 18 - dir},
                     to[3] = {centre[0] + 15 * std::cos(angle), centre[1] + 15 * std::sin(angle),
                              from[2] + climb};
        Both("jump " + std::to_string(dir), [&](SimInstance* in, Report&) { FraxionMoveSkip(in, from); });
        Both("slot " + std::to_string(dir), [&](SimInstance* in, Report& r) {
            FraxionMoveLin(in, to, 1000, nullptr, nullptr, 0, &r.path, &r.volume, &r.section, &r.collision, 0,
                           0);
        });
        // Back along the slot one cell higher, then once more at the floor: nothing new to cut.
        const double back[3] = {from[0], from[1], from[2] + 0.2};
        Both("back " + std::to_string(dir), [&](SimInstance* in, Report& r) {
            FraxionMoveLin(in, back, 1000, nullptr, nullptr, 0, &r.path, &r.volume, &r.section, &r.collision,
                           0, 0);
        });
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(volume, 1.0);
}

} // namespace
