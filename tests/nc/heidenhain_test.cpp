#include <gtest/gtest.h>

#include "load_fixture.h"

namespace kavrion {
namespace {

using test::LoadedProgram;

TEST(HeidenhainParser, UnitsFromBeginPgm) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("0 BEGIN PGM 1 INCH\n1 L X+1\n", FileHeidenhain));
    EXPECT_DOUBLE_EQ(p.Block(1).end[0], 25.4);
    ASSERT_TRUE(p.Load("0 BEGIN PGM 1 MM\n1 L X+1\n", FileHeidenhain, {.inch = 1}));
    EXPECT_DOUBLE_EQ(p.Block(1).end[0], 1);
    // A name that is no number leaves the units of the program settings.
    ASSERT_TRUE(p.Load("0 BEGIN PGM FLANGE MM\n1 L X+1\n", FileHeidenhain, {.inch = 1}));
    EXPECT_DOUBLE_EQ(p.Block(1).end[0], 25.4);
}

TEST(HeidenhainParser, BlankFormAndToolCall) {
    LoadedProgram p;
    ASSERT_TRUE(
        p.Load("1 BLK FORM 0.1 Z X+0 Y+0 Z-40\n2 BLK FORM 0.2 X+100 Y+80 Z+0\n3 TOOL CALL 5 Z S2000\n",
               FileHeidenhain));
    const ProgramRecord& r = p.program().record;
    EXPECT_EQ(r.blankMin, (Vec3{0, 0, -40}));
    EXPECT_EQ(r.blankSize, (Vec3{100, 80, 40}));
    EXPECT_EQ(p.Block(0).plane, 17);
    EXPECT_EQ(p.Block(0).hasMove, 0);
    EXPECT_EQ(p.Block(1).hasMove, 0);
    const NcBlock& t = p.Block(2);
    EXPECT_EQ(t.tool, 5);
    EXPECT_DOUBLE_EQ(t.speed, 2000);
    EXPECT_EQ(t.toolChange, 1);
    EXPECT_EQ(t.hasMove, 0);
    EXPECT_EQ(t.lineNumber, 3);
}

TEST(HeidenhainParser, ToolAxisSetsPlane) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("1 TOOL CALL 2 Y S100\n2 TOOL CALL 3 S100\n3 TOOL CALL X\n", FileHeidenhain));
    EXPECT_EQ(p.Block(0).plane, 18);
    EXPECT_EQ(p.Block(1).plane, 18);
    EXPECT_EQ(p.Block(1).tool, 3);
    EXPECT_EQ(p.Block(2).toolChange, 0); // no number after CALL
    EXPECT_EQ(p.Block(2).tool, 3);
}

TEST(HeidenhainParser, RapidRule) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("4 L X+10 Y+10 R0 FMAX\n5 L Z-5 F100\n6 L X+50\n7 L X+60 F MAX\n", FileHeidenhain));
    EXPECT_EQ(p.Block(0).motion, 0);
    EXPECT_EQ(p.Block(1).motion, 1);
    EXPECT_DOUBLE_EQ(p.Block(1).feed, 100);
    EXPECT_EQ(p.Block(2).motion, 1);
    EXPECT_DOUBLE_EQ(p.Block(2).feed, 100);
    EXPECT_EQ(p.Block(3).motion, 0);
}

TEST(HeidenhainParser, ArcsAboutCircleCentre) {
    LoadedProgram p;
    ASSERT_TRUE(
        p.Load("7 CC X+50 Y+50\n8 C X+50 Y+70 DR+\n9 C X+30 Y+50\n10 C X+50 Y+30 DR-\n", FileHeidenhain));
    EXPECT_EQ(p.Block(0).hasMove, 0);
    EXPECT_DOUBLE_EQ(p.Block(0).centre[0], 50);
    EXPECT_DOUBLE_EQ(p.Block(0).centre[1], 50);
    EXPECT_EQ(p.Block(1).motion, 3);
    EXPECT_DOUBLE_EQ(p.Block(1).centre[0], 50);
    EXPECT_EQ(p.Block(2).motion, 3);
    EXPECT_EQ(p.Block(3).motion, 2);
}

TEST(HeidenhainParser, IncrementalCentreAndMoves) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("1 L X+10 Y+5\n2 CC IX+5 IY+0\n3 L IX+5\n", FileHeidenhain));
    EXPECT_DOUBLE_EQ(p.Block(1).centre[0], 15);
    EXPECT_DOUBLE_EQ(p.Block(1).centre[1], 5);
    EXPECT_DOUBLE_EQ(p.Block(2).end[0], 15);
    EXPECT_EQ(p.Block(2).hasMove, 1);
}

TEST(HeidenhainParser, CompensationIsPendingOneLine) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("1 L X+20 RL\n2 L X+30\n3 L X+40 R0\n", FileHeidenhain));
    EXPECT_EQ(p.Block(0).radiusComp, 40);
    EXPECT_EQ(p.Block(0).compChanged, 0);
    EXPECT_EQ(p.Block(1).radiusComp, 41);
    EXPECT_EQ(p.Block(1).compChanged, 1);
    EXPECT_EQ(p.Block(2).radiusComp, 40);
    EXPECT_EQ(p.Block(2).compChanged, 1);
}

TEST(HeidenhainParser, CommentsAndUnknownLines) {
    LoadedProgram p;
    ASSERT_TRUE(
        p.Load("1 L X+1 ; X+9\n2 L Y+2 # Y+9\n3 L Z+3 (X+7)\n4 CYCL DEF 1.0 PECKING\n", FileHeidenhain));
    EXPECT_DOUBLE_EQ(p.Block(0).end[0], 1);
    EXPECT_DOUBLE_EQ(p.Block(1).end[1], 2);
    // Parentheses are no comment in this dialect: X+7 is read.
    EXPECT_DOUBLE_EQ(p.Block(2).end[0], 7);
    EXPECT_EQ(p.Block(3).hasMove, 0);
    EXPECT_EQ(p.Block(3).lineNumber, 4);
}

TEST(HeidenhainParser, MWords) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("1 L X+1 M3 M8\n2 L X+2 M5 M9 M1\n3 L X+3\n", FileHeidenhain));
    EXPECT_EQ(p.Block(0).spindle, 3);
    EXPECT_EQ(p.Block(0).coolant, 8);
    EXPECT_EQ(p.Block(1).spindle, 3);
    EXPECT_EQ(p.Block(2).spindle, 5);
    EXPECT_EQ(p.Block(2).coolant, 9);
    EXPECT_EQ(p.Block(2).breakpoint, 1);
}

} // namespace
} // namespace kavrion
