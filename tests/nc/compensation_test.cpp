#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "load_fixture.h"
#include "nc/program_ops.h"
#include "nc/quantities.h"

namespace kavrion {
namespace {

using test::LoadedProgram;

// The displacement itself is computed with a quarter turn of 1.57079632675 rad, a few 1e-10 from exact.
constexpr double kTol = 1e-8;
constexpr double kRadius = 5; // tool 1: D10

void GiveTool(LoadedProgram& p, double diameter) {
    ToolRecord& t = p.session->tools.magazine[1];
    t.number = 1;
    t.shape.mill.FluteDiameter = diameter;
    t.shape.mill.TipDiameter = diameter;
    t.shape.mill.FreeLength = 30;
}

bool LoadWithTool(LoadedProgram& p, const std::string& text, int relIjk = 0) {
    GiveTool(p, 2 * kRadius);
    return p.Load(text, FileDin, {.relativeIjk = relIjk, .defaultTool = 1});
}

double X(const NcBlock& b) {
    return b.end[0] + b.compOffset[0];
}
double Y(const NcBlock& b) {
    return b.end[1] + b.compOffset[1];
}

// Distance of point (x, y) from the infinite line through a and b.
double LineDistance(double x, double y, double ax, double ay, double bx, double by) {
    return std::fabs((bx - ax) * (ay - y) - (ax - x) * (by - ay)) / std::hypot(bx - ax, by - ay);
}

// A 50 x 50 square, programmed clockwise or counter-clockwise, milled with G41 or G42.
struct SquareCase {
    int comp;
    bool clockwise;
    bool outside; // tool outside the square: corners need arcs
};

TEST(Compensation, SquareContours) {
    const SquareCase cases[] = {{41, true, true}, {42, true, false}, {41, false, false}, {42, false, true}};
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.comp) + (c.clockwise ? " cw" : " ccw"));
        const double pts[5][2] = {{0, 0}, {0, 50}, {50, 50}, {50, 0}, {0, 0}};
        std::string text = "G0 X-20 Y-20\nG" + std::to_string(c.comp) + " G1 X0 Y0 F100\n";
        for (int i = 1; i <= 4; ++i) {
            const int k = c.clockwise ? i : 4 - i;
            text += "X" + std::to_string(pts[k][0]) + " Y" + std::to_string(pts[k][1]) + "\n";
        }
        text += "G40 X-20 Y-20\n";
        LoadedProgram p;
        ASSERT_TRUE(LoadWithTool(p, text));
        // Blocks 2, 3, 4 end at corners between two contour sides.
        for (int i = 2; i <= 4; ++i) {
            const NcBlock& b = p.Block(i);
            const NcBlock& prev = p.Block(i - 1);
            const NcBlock& next = p.Block(i + 1);
            EXPECT_EQ(b.cornerArc, c.outside ? 1 : 0) << i;
            // The displaced end lies at the tool radius from this block's side.
            EXPECT_NEAR(LineDistance(X(b), Y(b), prev.end[0], prev.end[1], b.end[0], b.end[1]), kRadius,
                        kTol);
            if (c.outside) {
                EXPECT_EQ(b.cornerArcCcw, c.comp == 42 ? 1 : 0);
                EXPECT_NEAR(std::hypot(X(b) - b.end[0], Y(b) - b.end[1]), kRadius, kTol);
                EXPECT_NEAR(std::hypot(b.cornerPoint[0] - b.end[0], b.cornerPoint[1] - b.end[1]), kRadius,
                            kTol);
                EXPECT_NEAR(LineDistance(b.cornerPoint[0], b.cornerPoint[1], b.end[0], b.end[1], next.end[0],
                                         next.end[1]),
                            0 + kRadius, kTol);
            } else {
                // Inside corners meet at the intersection: also at the radius from the next side.
                EXPECT_NEAR(LineDistance(X(b), Y(b), b.end[0], b.end[1], next.end[0], next.end[1]), kRadius,
                            kTol);
                EXPECT_NEAR(std::hypot(X(b) - b.end[0], Y(b) - b.end[1]), kRadius * std::sqrt(2.0), kTol);
            }
        }
        // Approach and departure: offset perpendicular to the first and last side; G40 returns to the point.
        EXPECT_NEAR(std::hypot(p.Block(1).compOffset[0], p.Block(1).compOffset[1]), kRadius, kTol);
        EXPECT_NEAR(std::hypot(p.Block(5).compOffset[0], p.Block(5).compOffset[1]), kRadius, kTol);
        EXPECT_EQ(p.Block(6).compOffset, (Vec3{0, 0, 0}));
    }
}

TEST(Compensation, CircleContours) {
    // Two half circles of radius 20 about the origin, clockwise (G2) or counter-clockwise (G3).
    struct Case {
        int comp;
        int g;
        double expected; // distance of the displaced ends from the centre
    };
    const Case cases[] = {{41, 2, 25}, {42, 2, 15}, {41, 3, 15}, {42, 3, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.comp) + " G" + std::to_string(c.g));
        const std::string g = "G" + std::to_string(c.g);
        const std::string text = "G0 X-20 Y-40\nG" + std::to_string(c.comp) + " G1 X-20 Y0 F100\n" + g +
                                 " X20 Y0 I0 J0\n" + g + " X-20 Y0 I0 J0\n" + g +
                                 " X20 Y0 I0 J0\nG40 G1 X0 Y-40\n";
        LoadedProgram p;
        ASSERT_TRUE(LoadWithTool(p, text));
        for (int i = 2; i <= 4; ++i) {
            const NcBlock& b = p.Block(i);
            EXPECT_NEAR(std::hypot(X(b), Y(b)), c.expected, kTol) << i;
            EXPECT_EQ(b.cornerArc, 0) << i;
        }
    }
}

TEST(Compensation, EdgeCases) {
    {
        SCOPED_TRACE("plunge between two compensated moves");
        LoadedProgram p;
        ASSERT_TRUE(LoadWithTool(p, "G42 G1 X0 Y0 F100\nX0 Y50\nZ-5\nX50 Y50\nX50 Y0\nG40 X0 Y0\n"));
        EXPECT_EQ(p.Block(2).compOffset[0], p.Block(1).compOffset[0]);
        EXPECT_EQ(p.Block(2).compOffset[1], p.Block(1).compOffset[1]);
        EXPECT_EQ(p.Block(1).cornerArc, 0);
    }
    {
        SCOPED_TRACE("collinear lines: no corner arc");
        LoadedProgram p;
        ASSERT_TRUE(LoadWithTool(p, "G41 G1 X0 Y0 F100\nX0 Y20\nX0 Y40\nX20 Y40\nG40 X30 Y30\n"));
        EXPECT_EQ(p.Block(1).cornerArc, 0);
        EXPECT_NEAR(X(p.Block(1)), -kRadius, kTol);
        EXPECT_NEAR(Y(p.Block(1)), 20, kTol);
    }
    {
        SCOPED_TRACE("reversal: parallel offsets give a corner arc");
        LoadedProgram p;
        ASSERT_TRUE(LoadWithTool(p, "G41 G1 X0 Y0 F100\nX0 Y20\nX0 Y0\nX20 Y0\nG40 X30 Y30\n"));
        EXPECT_EQ(p.Block(1).cornerArc, 1);
    }
    {
        SCOPED_TRACE("compensation switched on in the last move: no displacement");
        LoadedProgram p;
        ASSERT_TRUE(LoadWithTool(p, "G0 X5 Y5\nG41 G1 X0 Y0 F100\nM30\n"));
        EXPECT_EQ(p.Block(1).compOffset, (Vec3{0, 0, 0}));
    }
    {
        SCOPED_TRACE("no tool in the magazine: radius 0");
        LoadedProgram p;
        ASSERT_TRUE(p.Load("G41 G1 X0 Y0\nX0 Y50\nX50 Y50\nG40 X0 Y0\n", FileDin, {.defaultTool = 7}));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p.Block(i).compOffset, (Vec3{0, 0, 0}));
    }
}

TEST(Compensation, DegenerateProgramsStayFinite) {
    const char* programs[] = {
        "G41 G1 X0 Y0\nX0 Y0\nX0 Y0\nX10 Y0\nG40 X0 Y0\n",                  // zero-length moves
        "G41 G1 X10 Y0\nG2 X10 Y0 I-10 J0\nG2 X10 Y0 I-10 J0\nG40 X0 Y0\n", // full circles
        "G41 G1 X0 Y0\nG2 X0 Y0 I0 J0\nG3 X5 Y0 I5 J0\nG40 X1 Y1\n",        // arcs of radius 0
        "G41 G1 X0 Y0\nX10 Y0\nX0 Y0\nX10 Y0\nX0 Y0\nG40 X5 Y5\n",          // reversals
        "G18 G42 G1 X0 Z0\nG2 X10 Z10 I5 K5\nG3 X0 Z20 I-10 K0\nG40 X0 Z30\n",
    };
    for (const char* text : programs) {
        SCOPED_TRACE(text);
        LoadedProgram p;
        ASSERT_TRUE(LoadWithTool(p, text, 1));
        for (const NcBlock& b : p.program().blocks)
            for (double v : {b.compOffset[0], b.compOffset[1], b.compOffset[2], b.cornerPoint[0],
                             b.cornerPoint[1], b.cornerPoint[2]})
                ASSERT_TRUE(std::isfinite(v));
    }
    LoadedProgram huge;
    GiveTool(huge, 1e300);
    ASSERT_TRUE(huge.Load("G41 G1 X0 Y0\nX0 Y50\nX50 Y50\nG40 X0 Y0\n", FileDin, {.defaultTool = 1}));
    for (const NcBlock& b : huge.program().blocks)
        for (double v : {b.compOffset[0], b.compOffset[1], b.cornerPoint[0], b.cornerPoint[1]})
            ASSERT_TRUE(std::isfinite(v));
}

// The compensation notes of a program as "file line: text".
std::vector<std::string> Refusals(const Program& prog) {
    std::vector<std::string> out;
    for (const ProgramNote& n : prog.notes)
        if (n.kind == NoteKind::Compensation) out.push_back(std::to_string(NoteLine(n)) + ": " + n.text);
    return out;
}

TEST(Compensation, ArcWhoseOffsetMissesTheNextLineIsRefusedAndTakesTheShortWay) {
    // The offsets of the arc and the line do not meet: going round the programmed end with G42 (ccw)
    // would turn 254°. The line is refused, and the corner goes the short way (cw, 106°).
    LoadedProgram p;
    ASSERT_TRUE(LoadWithTool(p, "G1 F1000\nG0 X1 Y-15\nG42 G1 X-1 Y1\nX-20 Y6\n"
                                "G2 X-12.5617 Y7.3082 I-13 J-12\nG1 X-24 Y-30\nG40 X40 Y40\n"));
    const NcBlock& arc = p.Block(4);
    EXPECT_NEAR(X(arc), -12.6752, 1e-4);
    EXPECT_NEAR(Y(arc), 2.3095, 1e-4);
    EXPECT_EQ(arc.cornerArc, 1);
    EXPECT_EQ(arc.cornerArcCcw, 0);
    EXPECT_NEAR(arc.cornerPoint[0], -17.3421, 1e-4);
    EXPECT_NEAR(arc.cornerPoint[1], 8.7738, 1e-4);
    // The arc (its end 24.4 from the centre, its start 17.7) is not reached from the line before either.
    EXPECT_EQ(Refusals(p.program()),
              (std::vector<std::string>{"5: Radiuskorrektur: Ecke nur mit Konturverletzung erreichbar",
                                        "6: Radiuskorrektur: Ecke nur mit Konturverletzung erreichbar"}));
}

// Angle from a to b about c in the arc's direction, 0 .. 2π.
double SweepAbout(double cx, double cy, double ax, double ay, double bx, double by, bool ccw) {
    const double pi2 = 2 * M_PI;
    double d = std::atan2(by - cy, bx - cx) - std::atan2(ay - cy, ax - cx);
    if (!ccw) d = -d;
    d = std::fmod(d, pi2);
    return d < 0 ? d + pi2 : d;
}

TEST(Compensation, NoArcTurnsIntoANearFullCircle) {
    // Closed-ish contours of random lines and arcs: a compensated arc may lose length at an inside
    // corner or gain what a corner turns (at most a half turn), never go the long way round.
    unsigned seed = 12345;
    auto next = [&seed](double lo, double hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (hi - lo) * double((seed >> 8) & 0xFFFF) / 65535.0;
    };
    int arcsChecked = 0;
    for (int program = 0; program < 300; ++program) {
        const int comp = program % 2 ? 41 : 42;
        double x = next(-30, 30), y = next(-30, 30);
        char line[160];
        std::snprintf(line, sizeof line, "G0 X%.4f Y%.4f\nG%d G1 X%.4f Y%.4f F500\n", x - 40, y - 40, comp, x,
                      y);
        std::string text = line;
        for (int k = 0; k < 8; ++k) {
            if (next(0, 1) < 0.5) {
                x = next(-30, 30), y = next(-30, 30);
                std::snprintf(line, sizeof line, "G1 X%.4f Y%.4f\n", x, y);
            } else {
                const double radius = next(8, 30), from = next(0, 2 * M_PI), turn = next(0.1, 3.0);
                const double cx = x - radius * std::cos(from), cy = y - radius * std::sin(from);
                const bool ccw = next(0, 1) < 0.5;
                const double to = from + (ccw ? turn : -turn);
                x = cx + radius * std::cos(to), y = cy + radius * std::sin(to);
                std::snprintf(line, sizeof line, "G%d X%.4f Y%.4f I%.4f J%.4f\n", ccw ? 3 : 2, x, y, cx, cy);
            }
            text += line;
        }
        text += "G40 G1 X-50 Y-50\n";
        SCOPED_TRACE(text);
        LoadedProgram p;
        ASSERT_TRUE(LoadWithTool(p, text));
        const auto& blocks = p.program().blocks;
        for (std::size_t i = 3; i + 2 < blocks.size(); ++i) {
            const NcBlock& b = blocks[i];
            const NcBlock& before = blocks[i - 1];
            if (b.cornerArc) {
                EXPECT_LE(SweepAbout(b.end[0], b.end[1], X(b), Y(b), b.cornerPoint[0], b.cornerPoint[1],
                                     b.cornerArcCcw != 0),
                          M_PI + 1e-9)
                    << "corner arc of block " << i;
            }
            if (b.motion != 2 && b.motion != 3) continue;
            const bool ccw = b.motion == 3;
            const double programmed =
                SweepAbout(b.centre[0], b.centre[1], before.end[0], before.end[1], b.end[0], b.end[1], ccw);
            const double sx = before.cornerArc ? before.cornerPoint[0] : X(before);
            const double sy = before.cornerArc ? before.cornerPoint[1] : Y(before);
            const double compensated = SweepAbout(b.centre[0], b.centre[1], sx, sy, X(b), Y(b), ccw);
            EXPECT_LE(compensated, programmed + M_PI + 1e-9) << "block " << i;
            ++arcsChecked;
        }
    }
    EXPECT_GT(arcsChecked, 500);
}

TEST(Compensation, ContoursAControlRefusesAreNotedOnTheirLine) {
    const std::string entryLine = "Radiuskorrektur: Anfahrbewegung nicht länger als der Werkzeugradius";
    const std::string entryArc =
        "Radiuskorrektur: Sehne des Anfahrbogens nicht länger als der Werkzeugradius";
    const std::string insideArc =
        "Radiuskorrektur: Innenbogen mit Radius nicht größer als der Werkzeugradius";
    const std::string gouge = "Radiuskorrektur: Ecke nur mit Konturverletzung erreichbar";
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> refused;
    };
    const Case cases[] = {
        {"entry move shorter than the radius",
         "G0 X0 Y-9\nG41 G1 X0 Y-5 F100\nX0 Y50\nX50 Y50\nG40 X60 Y60\n",
         {"2: " + entryLine}},
        {"entry move of exactly the radius",
         "G0 X0 Y-5\nG41 G1 X0 Y0 F100\nX0 Y50\nX50 Y50\nG40 X60 Y60\n",
         {"2: " + entryLine}},
        {"entry move after a plunge counts in the plane",
         "G0 X0 Y-20 Z5\nG1 Z0 F100\nG41\nG1 Z-1\nX0 Y50\nX50 Y50\nG40 X60 Y60\n",
         {"4: " + entryLine}},
        {"long entry move", "G0 X0 Y-20\nG41 G1 X0 Y0 F100\nX0 Y50\nX50 Y50\nG40 X60 Y60\n", {}},
        {"entry arc with a short chord",
         "G0 X0 Y0\nG41 G3 X4 Y0 I2 J0 F100\nG1 X4 Y50\nG40 X60 Y60\n",
         {"2: " + entryArc}},
        {"tool inside an arc of its own radius",
         "G0 X-20 Y0\nG41 G1 X0 Y0 F100\nG3 X10 Y0 I5 J0\nG1 X10 Y50\nG40 X60 Y60\n",
         {"3: " + insideArc}},
        {"tool inside an arc larger than itself",
         "G0 X-20 Y0\nG41 G1 X0 Y0 F100\nG3 X12 Y0 I6 J0\nG1 X12 Y50\nG40 X60 Y60\n",
         {}},
        {"tool outside a small arc",
         "G0 X-20 Y0\nG42 G1 X0 Y0 F100\nG3 X4 Y0 I2 J0\nG1 X4 Y50\nG40 X60 Y60\n",
         {}},
        {"step lower than the tool: the offsets do not meet",
         "G0 X0 Y-20\nG41 G1 X0 Y0 F100\nX50 Y0\nX50 Y2\nX100 Y2\nG40 X100 Y-20\n",
         {"4: " + gouge}},
        {"step higher than the tool",
         "G0 X0 Y-20\nG41 G1 X0 Y0 F100\nX50 Y0\nX50 Y12\nX100 Y12\nG40 X100 Y-20\n",
         {}},
        {"slot narrower than the tool: the side runs backwards",
         "G0 X-20 Y0\nG42 G1 X0 Y0 F100\nX0 Y20\nX8 Y20\nX8 Y0\nG40 X30 Y0\n",
         {"5: " + gouge}},
        {"inside corner with room",
         "G0 X-20 Y0\nG42 G1 X0 Y0 F100\nX0 Y20\nX12 Y20\nX12 Y0\nG40 X30 Y0\n",
         {}},
        {"a refused line in every pass of a loop is noted once",
         "G0 X0 Y-9\no1 repeat [3]\nG41 G1 X0 Y-5 F100\nX0 Y50\nG40 G0 X0 Y-9\no1 endrepeat\n",
         {"3: " + entryLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedProgram p;
        ASSERT_TRUE(LoadWithTool(p, c.text));
        EXPECT_EQ(Refusals(p.program()), c.refused);
        // The pass runs again when the tools change: the notes are found afresh, not added twice.
        CompensateProgram(*p.session);
        EXPECT_EQ(Refusals(p.program()), c.refused);
        for (const NcBlock& b : p.program().blocks) {
            if (!b.cornerArc) continue;
            const double turn = SweepAbout(b.end[0], b.end[1], X(b), Y(b), b.cornerPoint[0], b.cornerPoint[1],
                                           b.cornerArcCcw != 0);
            EXPECT_LE(turn, M_PI + 1e-9) << "corner arc of block " << b.index;
        }
    }
}

TEST(BlockQuantities, SpeedsFeedsTimes) {
    LoadedProgram p;
    p.session->settings.TimeFactor = 1;
    p.session->settings.FastFeed = 8000;
    ASSERT_TRUE(p.Load("G96 S200 G1 X100 F500\nX100\nX0\nG0 X10\nG97 S1000 G95 G1 F0.2 X20\n", FileDin));
    const auto& b = p.program().blocks;
    auto rpm = BlockSpindleSpeed(b[1], &b[0]);
    ASSERT_TRUE(rpm);
    EXPECT_NEAR(*rpm, 200 / (100 * 3.1415926535 * 0.001), 1e-9);
    EXPECT_NEAR(*rpm, 636.6, 0.05);
    EXPECT_FALSE(BlockSpindleSpeed(b[2], nullptr)); // X 0 alone: no diameter
    EXPECT_DOUBLE_EQ(*BlockCuttingSpeed(b[1], &b[0]), 200);
    EXPECT_DOUBLE_EQ(*BlockFeed(*p.session, b[3], &b[2], false), 8000); // rapid
    EXPECT_DOUBLE_EQ(*BlockFeed(*p.session, b[4], &b[3], false), 1000 * 0.2);
    EXPECT_DOUBLE_EQ(*BlockFeedPerRev(*p.session, b[4], &b[3], false), 0.2);
    EXPECT_DOUBLE_EQ(*BlockFeedPerRev(*p.session, b[1], &b[0], false), 500 / *rpm);

    NcBlock m = b[1];
    m.speedMode = 97;
    m.pathLength = 100;
    m.removedVolume = 2;
    m.cutSection = 0.01;
    EXPECT_DOUBLE_EQ(*BlockTime(*p.session, m, nullptr, false), 0.2);
    const auto rates = BlockRemovalRates(*p.session, m, nullptr, false);
    ASSERT_TRUE(rates);
    EXPECT_DOUBLE_EQ(rates->average, 2 / 0.2);
    EXPECT_DOUBLE_EQ(rates->peak, 5);
    m.pathLength = -1; // not simulated yet
    EXPECT_FALSE(BlockTime(*p.session, m, nullptr, false));
    EXPECT_FALSE(BlockRemovalRates(*p.session, m, nullptr, false));
    m.optimisedFeed = 250;
    m.pathLength = 100;
    EXPECT_DOUBLE_EQ(*BlockTime(*p.session, m, nullptr, true), 0.4);
}

} // namespace
} // namespace kavrion
