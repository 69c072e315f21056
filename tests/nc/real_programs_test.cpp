// What real controls' programs use beyond the plain dialects, and the notes on what stays unread.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/tools.h"
#include "load_fixture.h"

namespace kavrion {
namespace {

using test::LoadedProgram;
using test::LoadOptions;

int NotesOf(const Program& p, int block, NoteKind kind) {
    int n = 0;
    for (const ProgramNote& note : p.notes)
        n += note.block == block && note.kind == kind;
    return n;
}

struct LineCase {
    const char* name;
    const char* text;
    LoadOptions options;
    std::size_t block; // the block checked
    Vec3 end;
    Vec3 centre; // checked for arcs only
    int hasMove;
    NoteKind note; // the kind of note expected on the block; with `notes` 0 the block has none
    int notes;
};

constexpr NoteKind kNone = NoteKind::Code;

// One table of lines per case: end point, centre, whether it moves, and the notes it gets.
TEST(RealPrograms, DinLines) {
    const LineCase cases[] = {
        // Units and codes that no longer drop the line's coordinates.
        {"G20 is inch", "G20\nG1 X1 Y-0.5\n", {}, 1, {25.4, -12.7, 0}, {}, 1, kNone, 0},
        {"G21 back to mm", "G20\nG21\nG1 X1\n", {}, 2, {1, 0, 0}, {}, 1, kNone, 0},
        {"G43 H moves", "T1 M6\nG43 H01 Z0.1\n", {}, 1, {0, 0, 0.1}, {}, 1, kNone, 0},
        {"G43 H other tool", "T1 M6\nG43 H02 Z5\n", {}, 1, {0, 0, 5}, {}, 1, NoteKind::Approximation, 1},
        {"G49 moves", "G0 Z1\nG49 Z7\n", {}, 1, {0, 0, 7}, {}, 1, NoteKind::Approximation, 1},
        {"G49 then G43 is quiet", "G49\nG0 X5\nT1 M6\nG43 H1 Z7\n", {}, 3, {5, 0, 7}, {}, 1, kNone, 0},
        // From Z0, below the R plane: the cycle goes up to R1 first and ends there.
        {"G73 peck bore", "G73 X1 Y2 Z-3 R1 Q0.5 F100\n", {}, 0, {1, 2, 1}, {}, 1, kNone, 0},
        {"program number alone", "O1001\n", {}, 0, {}, {}, 0, kNone, 0},
        {"path modes", "G64 P0.01 Q0.01 X5\nG61 Y2\n", {}, 1, {5, 2, 0}, {}, 1, kNone, 0},
        {"G98 drilling return", "G98 G81 X1 Y2 Z-3 R1 F100\n", {}, 0, {1, 2, 1}, {}, 1, kNone, 0},
        {"G90.1 is not G90 twice", "G91\nG90.1 X5\nX5\n", {}, 2, {10, 0, 0}, {}, 1, kNone, 0},
        {"G91.1 is not incremental", "G91.1\nG1 X5\nX5\n", {}, 2, {5, 0, 0}, {}, 1, kNone, 0},
        {"G92.1 cancels the shift", "G92 X10\nG92.1\nG1 X0\n", {}, 2, {0, 0, 0}, {}, 1, kNone, 0},
        {"dwell gives no note", "G1 X1\nG04 X2\n", {}, 1, {1, 0, 0}, {}, 0, kNone, 0},
        {"lathe G71 cycle is no unit switch",
         "G20\nG71 P10 Q20 U0.01\nG1 X1\n",
         {},
         2,
         {25.4, 0, 0},
         {},
         1,
         kNone,
         0},
        {"lathe G71 noted", "G71 P10 Q20 U0.01\n", {}, 0, {}, {}, 0, NoteKind::Code, 1},
        // R arcs: the short arc for positive R, the long one for negative; G2 and G3 on opposite sides.
        {"R half circle", "G2 X10 Y0 R5\n", {}, 0, {10, 0, 0}, {5, 0, 0}, 1, kNone, 0},
        {"R short cw", "G2 X10 Y10 R10\n", {}, 0, {10, 10, 0}, {10, 0, 0}, 1, kNone, 0},
        {"R short ccw", "G3 X10 Y10 R10\n", {}, 0, {10, 10, 0}, {0, 10, 0}, 1, kNone, 0},
        {"R long cw", "G2 X10 Y10 R-10\n", {}, 0, {10, 10, 0}, {0, 10, 0}, 1, kNone, 0},
        {"R in G18", "G18 G2 X10 Z10 R10\n", {}, 0, {10, 0, 10}, {0, 0, 10}, 1, kNone, 0},
        {"R in G19", "G19 G3 Y10 Z10 R10\n", {}, 0, {0, 10, 10}, {0, 0, 10}, 1, kNone, 0},
        {"R inch", "G20 G2 X1 R0.5\n", {}, 0, {25.4, 0, 0}, {12.7, 0, 0}, 1, kNone, 0},
        {"R lathe diameter",
         "G0 X20 Z0\nG2 X20 Z-10 R5\n",
         {.turning = 1},
         1,
         {20, 0, -10},
         {20, 0, -5},
         1,
         kNone,
         0},
        {"R too small", "G2 X10 Y0 R2\n", {}, 0, {10, 0, 0}, {5, 0, 0}, 1, NoteKind::Arc, 1},
        // Arcs and feeds a control refuses are named; a G1 with no F at all is read as before.
        {"radii differ",
         "G0 X10 Y10\nG2 X50 Y10 I5 J0 F100\n",
         {.relativeIjk = 1},
         1,
         {50, 10, 0},
         {15, 10, 0},
         1,
         NoteKind::Arc,
         1},
        {"centre on the start",
         "G0 X10 Y10\nG2 X20 Y10 I0 J0 F100\n",
         {.relativeIjk = 1},
         1,
         {20, 10, 0},
         {10, 10, 0},
         1,
         NoteKind::Arc,
         1},
        {"radii within rounding",
         "G0 X10 Y0\nG3 X0 Y10.004 I-10 J0 F100\n",
         {.relativeIjk = 1},
         1,
         {0, 10.004, 0},
         {0, 0, 0},
         1,
         kNone,
         0},
        {"F0", "G1 X1 F0\n", {}, 0, {1, 0, 0}, {}, 1, NoteKind::Feed, 1},
        {"negative F", "G1 X1 F100\nG1 X2 F-5\n", {}, 1, {2, 0, 0}, {}, 1, NoteKind::Feed, 1},
        {"F0 carried to the next cut", "G1 X1 F0\nX2\n", {}, 1, {2, 0, 0}, {}, 1, NoteKind::Feed, 1},
        {"F0 on a rapid is quiet", "G1 F0\nG0 X5\n", {}, 1, {5, 0, 0}, {}, 1, kNone, 0},
        // Centre words: relative words left out are 0, a circle without end words is full.
        {"relative missing J is 0",
         "G0 X10 Y0\nG2 X0 Y10 I-10 J5\nG3 X10 Y0 I10\n",
         {.relativeIjk = 1},
         2,
         {10, 0, 0},
         {10, 10, 0},
         1,
         kNone,
         0},
        {"full circle", "G0 X30 Y0\nG3 I-20\n", {.relativeIjk = 1}, 1, {30, 0, 0}, {10, 0, 0}, 1, kNone, 0},
        {"full circle with blank",
         "G0 X30 Y0\nG3 I -20\n",
         {.relativeIjk = 1},
         1,
         {30, 0, 0},
         {10, 0, 0},
         1,
         kNone,
         0},
        // Parameters and expressions, in program order.
        {"parameters", "#1=5\n#2=[#1*2]\nG1 X#2 Y[#1+1] Z-[#1]\n", {}, 2, {10, 6, -5}, {}, 1, kNone, 0},
        {"named parameter", "#<scale>=2\nG1 X[#<scale>*3] Y[10/4]\n", {}, 1, {6, 2.5, 0}, {}, 1, kNone, 0},
        {"functions", "G1 X[SQRT[16]+ABS[-1]] Y[ATAN[1]/[1]]\n", {}, 0, {5, 45, 0}, {}, 1, kNone, 0},
        {"assignment and use on one line", "#1=3 G1 X#1\n", {}, 0, {3, 0, 0}, {}, 1, kNone, 0},
        {"inch expression", "G20\nG1 X[0.5*2]\n", {}, 1, {25.4, 0, 0}, {}, 1, kNone, 0},
        {"bracket comment stays a comment", "G1 X3 [Y9]\n", {}, 0, {3, 0, 0}, {}, 1, kNone, 0},
        {"slash outside brackets still cuts", "#1=4\nG1 X[#1/2] / Y9\n", {}, 1, {2, 0, 0}, {}, 1, kNone, 0},
        // Bad input: a note on the line, the word dropped, the rest read.
        {"division by zero", "G1 X1\nG1 X[1/0] Y2\n", {}, 1, {1, 2, 0}, {}, 1, NoteKind::Expression, 1},
        {"undefined parameter", "G1 X1\nG1 X#7 Y2\n", {}, 1, {1, 2, 0}, {}, 1, NoteKind::Expression, 1},
        {"parameter out of range", "#10000=1\n", {}, 0, {}, {}, 0, NoteKind::Expression, 1},
        {"unbalanced", "G1 X[[1+2] Y3\n", {}, 0, {0, 0, 0}, {}, 0, NoteKind::Expression, 1},
        // What is still not understood is named.
        {"unknown G", "G1 X1\nG12 X5 Y5\n", {}, 1, {1, 0, 0}, {}, 0, NoteKind::Code, 1},
        {"unknown decimal G", "G28.4 X0\n", {}, 0, {}, {}, 0, NoteKind::Code, 1},
        {"unknown M", "G1 X1 M98 P100\n", {}, 0, {1, 0, 0}, {}, 1, NoteKind::Code, 1},
        {"rotary axis", "G1 X1 A90\n", {}, 0, {1, 0, 0}, {}, 1, NoteKind::Word, 1},
        {"duplicate word", "G1 X4 Y4 Y-4\n", {}, 0, {4, 4, 0}, {}, 1, NoteKind::Word, 1},
        // Subroutines and loops are not run: the line that would branch says so, the body reads once.
        {"o-word loop", "O100 WHILE [#1 LT 3]\n", {}, 0, {}, {}, 0, NoteKind::Code, 1},
        {"o-word call", "N5 o100 call [1] [2]\n", {}, 0, {}, {}, 0, NoteKind::Code, 1},
        {"o-word named sub", "o<pocket> sub\n", {}, 0, {}, {}, 0, NoteKind::Code, 1},
        {"uncalled sub is passed over",
         "O100 SUB\nG1 X1\nO100 ENDSUB\nG1 X2\n",
         {},
         0,
         {2, 0, 0},
         {},
         1,
         kNone,
         0},
        {"end of a structure is quiet",
         "O100 SUB\nG1 X1\nO100 ENDSUB\nO100 CALL\n",
         {},
         3,
         {1, 0, 0},
         {},
         0,
         kNone,
         0},
        {"M98 call", "G1 X1\nM98 P100 L2\n", {}, 1, {1, 0, 0}, {}, 0, NoteKind::Code, 1},
        {"M99 return", "M99\n", {}, 0, {}, {}, 0, NoteKind::Code, 1},
        // Lathe X as radius (G8) or diameter (G7); on a mill neither is known.
        {"G8 radius X", "G8\nG1 X10 Z-5\n", {.turning = 1}, 1, {20, 0, -5}, {}, 1, kNone, 0},
        {"G7 back to diameter", "G8\nG7\nG1 X10\n", {.turning = 1}, 2, {10, 0, 0}, {}, 1, kNone, 0},
        {"G8 incremental", "G8\nG0 X5\nG91 G1 X1\n", {.turning = 1}, 2, {12, 0, 0}, {}, 1, kNone, 0},
        {"G8 R arc",
         "G8\nG0 X10 Z0\nG2 X10 Z-10 R5\n",
         {.turning = 1},
         2,
         {20, 0, -10},
         {20, 0, -5},
         1,
         kNone,
         0},
        {"G7 on a mill", "G7 X5\n", {}, 0, {}, {}, 0, NoteKind::Code, 1},
        // Lathe cycles the reader does not run are named on their line.
        {"lathe G73 is no peck", "G73 P10 Q20 U0.1 W0.1\n", {.turning = 1}, 0, {}, {}, 0, NoteKind::Code, 1},
        {"mill G73 P Q is a peck", "G73 X1 Y2 Z-3 R1 Q0.5 P1 F100\n", {}, 0, {1, 2, 1}, {}, 1, kNone, 0},
        {"lathe G76",
         "G0 X10\nG76 X8 Z-20 K1 D0.2 F1.5\n",
         {.turning = 1},
         1,
         {10, 0, 0},
         {},
         0,
         NoteKind::Code,
         1},
        {"comp register names an empty entry",
         "G41 D15 G1 X1\n",
         {},
         0,
         {1, 0, 0},
         {},
         1,
         NoteKind::Approximation,
         1},
        {"offset number beside T", "T1 D1\nG1 X1\n", {}, 0, {}, {}, 0, kNone, 0},
        {"D alone is unread", "G1 X1 D1\n", {}, 0, {1, 0, 0}, {}, 1, NoteKind::Word, 1},
        // The radius is read into the table; the length is noted.
        {"G10 tool length noted", "G10 L1 P1 R0.125 Z0\n", {}, 0, {}, {}, 0, NoteKind::Approximation, 1},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedProgram p;
        ASSERT_TRUE(p.Load(c.text, FileDin, c.options));
        const NcBlock& b = p.Block(c.block);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(b.end[a], c.end[a], 1e-9) << "end axis " << a;
        if (b.motion == 2 || b.motion == 3) {
            for (int a = 0; a < 3; ++a) {
                if (a != (b.plane == 17 ? 2 : b.plane == 18 ? 1 : 0)) {
                    EXPECT_NEAR(b.centre[a], c.centre[a], 1e-9) << "centre axis " << a;
                }
            }
        }
        EXPECT_EQ(b.hasMove, c.hasMove);
        if (c.notes == 0) {
            for (const ProgramNote& n : p.program().notes)
                EXPECT_NE(n.block, static_cast<int>(c.block)) << n.text;
        } else {
            EXPECT_EQ(NotesOf(p.program(), static_cast<int>(c.block), c.note), c.notes);
        }
    }
}

// A roughing cycle's contour lines are read as one path, each with a note that names the cycle's line.
TEST(RealPrograms, LatheContourLinesBelongToTheirCycle) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("G0 X30 Z2\nG71 U1 R0.5\nG71 P10 Q20 U0.2 W0.1 F0.2\nN10 G0 X10\nN11 G1 Z-5\n"
                       "N20 X30\nN30 G0 Z5\nG70 P10 Q20\n",
                       FileDin, {.turning = 1}));
    const Program& prog = p.program();
    EXPECT_EQ(NotesOf(prog, 1, NoteKind::Code), 1); // the two-line form's first line
    ASSERT_EQ(NotesOf(prog, 2, NoteKind::Code), 1);
    for (std::size_t i = 3; i <= 5; ++i) {
        EXPECT_EQ(NotesOf(prog, static_cast<int>(i), NoteKind::Approximation), 1) << i;
        EXPECT_EQ(p.Block(i).hasMove, 1) << i;
    }
    EXPECT_DOUBLE_EQ(p.Block(4).end[2], -5);
    EXPECT_EQ(NotesOf(prog, 6, NoteKind::Approximation), 0);
    EXPECT_EQ(NotesOf(prog, 7, NoteKind::Code), 1);
    bool named = false;
    for (const ProgramNote& n : prog.notes)
        named = named || (n.block == 4 && n.text.find("G71 (Zeile 3)") != std::string::npos);
    EXPECT_TRUE(named);
    // Neither line of the cycle is read as a unit switch: the contour stays in millimetres.
    EXPECT_DOUBLE_EQ(p.Block(3).end[0], 10);
}

// M98's P and L are the call's words: one note for the call, none for its words.
TEST(RealPrograms, SubroutineCallIsOneNote) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("G1 X1\nM98 P100 L2\n", FileDin));
    ASSERT_EQ(p.program().notes.size(), 1u);
    EXPECT_EQ(p.program().notes[0].kind, NoteKind::Code);
}

// Jumps and calls run; one that finds no label is named once on its line, however often it runs.
TEST(RealPrograms, HeidenhainJumpsToMissingLabelsAreNamed) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("0 BEGIN PGM 1 MM\n1 FN 0: Q1 = +1\n2 LBL 1\n3 L X+10 F100\n"
                       "4 FN 9: IF +Q1 EQU +1 GOTO LBL 7\n5 CALL LBL 1 REP 3/3\n6 CALL LBL 2\n7 LBL 0\n",
                       FileHeidenhain));
    const Program& prog = p.program();
    int moves = 0;
    for (const NcBlock& b : prog.blocks)
        moves += b.hasMove;
    EXPECT_EQ(moves, 4); // the part between LBL 1 and its call, run once and repeated three times
    ASSERT_EQ(prog.notes.size(), 2u);
    EXPECT_EQ(NoteLine(prog.notes[0]), 5u);
    EXPECT_NE(prog.notes[0].text.find("LBL 7"), std::string::npos) << prog.notes[0].text;
    EXPECT_EQ(NoteLine(prog.notes[1]), 7u);
    EXPECT_NE(prog.notes[1].text.find("LBL 2"), std::string::npos) << prog.notes[1].text;
}

TEST(RealPrograms, NotesCarryLineAndNumber) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("N10 G1 X1\nN20 G1 X[1/0]\n", FileDin));
    ASSERT_EQ(p.program().notes.size(), 1u);
    const ProgramNote& n = p.program().notes[0];
    EXPECT_EQ(n.block, 1);
    EXPECT_EQ(n.lineNumber, 20);
    EXPECT_EQ(n.kind, NoteKind::Expression);
    EXPECT_NE(n.text.find("Division durch 0"), std::string::npos) << n.text;
    // A new load starts with no notes.
    ASSERT_TRUE(p.Load("G1 X1\n", FileDin));
    EXPECT_TRUE(p.program().notes.empty());
}

TEST(RealPrograms, MachineCoordinatesForOneLine) {
    LoadedProgram p;
    p.session->program.record.zeroOffsets[3] = 100; // G55 X
    p.session->program.record.zeroOffsets[5] = -50; // G55 Z
    ASSERT_TRUE(p.Load("G55 G0 X1 Z2\nG53 Z0\nG0 X3\nG91 G28 Z0\nG90 G0 X4\n", FileDin));
    // The G53 line: its Z counts from the reference point, as a control's machine coordinates do; its X
    // is the same place as before, in machine coordinates.
    const Vec3 reference = ReferencePosition(p.session->nc.Frame(), p.Block(1).tool);
    EXPECT_EQ(p.Block(1).machineCoords, 1);
    EXPECT_EQ(p.Block(1).zeroOffset, 53);
    EXPECT_DOUBLE_EQ(p.Block(1).end[0], 101);
    EXPECT_DOUBLE_EQ(p.Block(1).end[2], reference[2]);
    // The next line is back on G55; the Z it keeps is that machine Z seen from G55.
    EXPECT_EQ(p.Block(2).machineCoords, 0);
    EXPECT_EQ(p.Block(2).zeroOffset, 55);
    EXPECT_DOUBLE_EQ(p.Block(2).end[0], 3);
    EXPECT_DOUBLE_EQ(p.Block(2).end[2], reference[2] + 50);
    // G28 Z0 from G91: straight up to the reference position; X stays where it is.
    const NcBlock& home = p.Block(3);
    EXPECT_EQ(home.machineCoords, 1);
    EXPECT_EQ(home.hasMove, 1);
    EXPECT_DOUBLE_EQ(home.end[2], reference[2]);
    EXPECT_DOUBLE_EQ(home.end[0], 103);
    const Vec3 machine = ProgramToMachine(p.session->nc.Frame(), home.end, 1, home.zeroOffset, home.tool);
    EXPECT_DOUBLE_EQ(machine[2], p.session->settings.MaxPosZ);
    EXPECT_DOUBLE_EQ(p.Block(4).end[0], 4);
    EXPECT_TRUE(p.program().notes.empty());
}

TEST(RealPrograms, HeidenhainQParametersAndDatumShift) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("0 BEGIN PGM 1 MM\n"
                       "1 FN 0: Q1 = +5\n"
                       "2 FN 1: Q2 = +Q1 + +3\n"
                       "3 FN 2: Q3 = +Q2 - +1\n"
                       "4 FN 3: Q4 = +Q3 * +2\n"
                       "5 FN 4: Q5 = +Q4 DIV +7\n"
                       "6 L X+Q1 Y-Q2 Z+Q5 FQ4\n"
                       "7 Q6 = (0 - Q1) / 2.5\n"
                       "8 L X-Q6 Y+0\n"
                       "9 CYCL DEF 7.0 NULLPUNKT\n"
                       "10 CYCL DEF 7.1 X+20\n"
                       "11 CYCL DEF 7.2 Y+10\n"
                       "12 L X+0 Y+0\n"
                       "13 L X+Q9\n"
                       "14 CYCL DEF 200 BOHREN\n"
                       "15 FN18: SYSREAD Q32 = ID270 NR1 IDX3\n"
                       "16 CR X+5 Y+5 R+5 DR-\n"
                       "17 STOP\n"
                       "18 L X+1\n",
                       FileHeidenhain));
    const NcBlock& move = p.Block(6);
    EXPECT_DOUBLE_EQ(move.end[0], 5);
    EXPECT_DOUBLE_EQ(move.end[1], -8);
    EXPECT_DOUBLE_EQ(move.end[2], 2);
    EXPECT_DOUBLE_EQ(move.feed, 14);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(p.Block(static_cast<std::size_t>(i)).hasMove, 0);
    EXPECT_DOUBLE_EQ(p.Block(8).end[0], 2);
    for (int i = 9; i <= 11; ++i)
        EXPECT_EQ(p.Block(static_cast<std::size_t>(i)).hasMove, 0) << "cycle 7 line " << i;
    EXPECT_DOUBLE_EQ(p.Block(12).end[0], 20);
    EXPECT_DOUBLE_EQ(p.Block(12).end[1], 10);
    // An undefined Q: noted, the word dropped.
    EXPECT_EQ(NotesOf(p.program(), 13, NoteKind::Expression), 1);
    EXPECT_EQ(p.Block(13).hasMove, 0);
    EXPECT_DOUBLE_EQ(p.Block(13).end[0], 20);
    EXPECT_EQ(NotesOf(p.program(), 14, NoteKind::Code), 1);
    EXPECT_EQ(NotesOf(p.program(), 15, NoteKind::Code), 1);
    EXPECT_EQ(NotesOf(p.program(), 16, NoteKind::Code), 1);
    EXPECT_EQ(p.program().notes.size(), 4u);
    EXPECT_EQ(p.Block(17).breakpoint, 0);
    EXPECT_EQ(p.Block(18).breakpoint, 1);
    EXPECT_EQ(p.Block(18).programmedStop, 1);
}

TEST(RealPrograms, IselDrilling) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("IMF_PBL_V1.0\nVEL 5000\nFASTVEL 10000\nDRILLDEF S2000\nDRILLDEF V1000\n"
                       "DRILLDEF D1800 ; depth\nDRILLDEF C1 P0\nGETTOOL 11\nDRILL X011502 Y013322\n"
                       "DRILL X014826 Y019825\nFASTABS X0 Y0\nPROGEND\n",
                       FileIsel));
    for (std::size_t i : {8u, 9u}) {
        const NcBlock& b = p.Block(i);
        EXPECT_EQ(b.hasMove, 1);
        EXPECT_EQ(b.cycleKind, 6);
        EXPECT_EQ(b.motion, 81);
        EXPECT_DOUBLE_EQ(b.end[2], 2);
        EXPECT_DOUBLE_EQ(b.feed, 60);
        ASSERT_NE(p.program().Cycle(b), nullptr);
        EXPECT_DOUBLE_EQ(p.program().Cycle(b)->Z, -1.8);
        EXPECT_DOUBLE_EQ(p.program().Cycle(b)->H, 2);
    }
    EXPECT_DOUBLE_EQ(p.Block(8).end[0], 11.502);
    EXPECT_DOUBLE_EQ(p.Block(9).end[1], 19.825);
    EXPECT_EQ(p.Block(10).cycleKind, 0);
    EXPECT_EQ(p.Block(10).motion, 0);
    EXPECT_TRUE(p.program().notes.empty());
    ASSERT_TRUE(p.Load("FOO 1\n", FileIsel));
    EXPECT_EQ(NotesOf(p.program(), 0, NoteKind::Code), 1);
}

TEST(RealPrograms, NotesAndParametersStayBounded) {
    // More assignments to numbers out of range than notes are kept: noted up to the cap, the rest counted.
    constexpr std::size_t kLines = Program::kMaxNotes + 50'000;
    std::string text;
    text.reserve(kLines * 9);
    for (std::size_t i = 0; i < kLines; ++i)
        text += "#20000=1\n";
    LoadedProgram p;
    ASSERT_TRUE(p.Load(text, FileDin));
    EXPECT_EQ(p.program().notes.size(), Program::kMaxNotes);
    EXPECT_EQ(p.program().notesDropped, kLines - Program::kMaxNotes);
    // Nesting deeper than any program writes: a note, no crash.
    ASSERT_TRUE(p.Load("G1 X" + std::string(250, '[') + "\n", FileDin));
    EXPECT_EQ(NotesOf(p.program(), 0, NoteKind::Expression), 1);
}

} // namespace
} // namespace kavrion
