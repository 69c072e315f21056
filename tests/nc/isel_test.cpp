#include <gtest/gtest.h>

#include "load_fixture.h"

namespace kavrion {
namespace {

using test::LoadedProgram;

TEST(IselParser, MoveWithLineNumber) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("N5 MOVEABS Z3000\nN10 MOVEABS X10000 Y5000\n", FileIsel));
    const NcBlock& b = p.Block(1);
    EXPECT_EQ(b.lineNumber, 10);
    EXPECT_EQ(b.motion, 1);
    EXPECT_EQ(b.end, (Vec3{10, 5, 3}));
}

TEST(IselParser, FeedsAreModal) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("VEL 5000\nFASTVEL 10000\nMOVEABS X1\nFASTABS X2\nMOVEABS X3\n", FileIsel));
    EXPECT_DOUBLE_EQ(p.Block(0).feed, 300);
    EXPECT_DOUBLE_EQ(p.Block(2).feed, 300);
    EXPECT_DOUBLE_EQ(p.Block(3).feed, 600);
    EXPECT_EQ(p.Block(3).motion, 0);
    EXPECT_DOUBLE_EQ(p.Block(4).feed, 300);
}

TEST(IselParser, Spindle) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("SPINDLE CW RPM12000\nSPINDLE RPM0\nspindle ccw rps200\n", FileIsel));
    EXPECT_DOUBLE_EQ(p.Block(0).speed, 12000);
    EXPECT_EQ(p.Block(0).spindle, 3);
    EXPECT_EQ(p.Block(1).spindle, 5);
    EXPECT_DOUBLE_EQ(p.Block(2).speed, 12000);
    EXPECT_EQ(p.Block(2).spindle, 4);
}

TEST(IselParser, WorkpieceZero) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("MOVEABS X20000 Y30000 Z5000\nWPZERO\nMOVEABS X0 Y0\nWPZEROABS X1000 Y2000 Z3000\n"
                       "MOVEABS X0\nWPCLEAR\nMOVEABS X0\n",
                       FileIsel));
    EXPECT_EQ(p.Block(2).end, (Vec3{20, 30, 5}));
    EXPECT_EQ(p.Block(2).machineCoords, 0);
    EXPECT_EQ(p.Block(3).machineCoords, 1);
    EXPECT_DOUBLE_EQ(p.Block(4).end[0], 1);
    EXPECT_EQ(p.Block(4).machineCoords, 1);
    EXPECT_DOUBLE_EQ(p.Block(6).end[0], 0);
}

TEST(IselParser, HaltStopsOnItsOwnLine) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("MOVEABS X1\nHALT\nMOVEABS X2\n", FileIsel));
    EXPECT_EQ(p.Block(1).breakpoint, 1);
    EXPECT_EQ(p.Block(1).programmedStop, 1);
    EXPECT_EQ(p.Block(2).breakpoint, 0);
}

TEST(IselParser, IncrementalHalfCircle) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("MOVEABS X10000 Y10000\nCWREL X10000 Y0 I5000 J0\n", FileIsel));
    const NcBlock& b = p.Block(1);
    EXPECT_EQ(b.motion, 2);
    EXPECT_EQ(b.end, (Vec3{20, 10, 0}));
    EXPECT_DOUBLE_EQ(b.centre[0], 15);
    EXPECT_DOUBLE_EQ(b.centre[1], 10);
}

TEST(IselParser, PlaneAddressesArcCentres) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("PLANE XZ\nCCWABS X1000 Z2000 I500 J700\n", FileIsel));
    EXPECT_EQ(p.Block(0).plane, 18);
    EXPECT_DOUBLE_EQ(p.Block(1).centre[0], 0.5);
    EXPECT_DOUBLE_EQ(p.Block(1).centre[2], 0.7);
}

TEST(IselParser, CommentsToolsCoolant) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("GETTOOL 4 ; comment\nCOOLANT ON\nCOOLANT OFF\n\nMOVEABS X1 ; Y5000\n", FileIsel));
    EXPECT_EQ(p.Block(0).tool, 4);
    EXPECT_EQ(p.Block(0).toolChange, 1);
    EXPECT_EQ(p.Block(1).coolant, 8);
    EXPECT_EQ(p.Block(2).coolant, 9);
    EXPECT_EQ(p.Block(3).lineNumber, 4);
    EXPECT_DOUBLE_EQ(p.Block(4).end[1], 0);
}

} // namespace
} // namespace kavrion
