#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "load_fixture.h"
#include "nc/arc_centres.h"

namespace kavrion {
namespace {

using test::LoadedProgram;

TEST(LoadProgram, TerminatingBlockAndIndices) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("G0 X1\nG1 X2\n", FileDin));
    const Program& prog = p.program();
    ASSERT_EQ(prog.blocks.size(), 3u);
    EXPECT_EQ(prog.record.blockCount, 3);
    for (std::size_t i = 0; i < prog.blocks.size(); ++i)
        EXPECT_EQ(prog.blocks[i].index, static_cast<int>(i));
    const NcBlock& term = prog.blocks.back();
    EXPECT_EQ(term.textSize, 1u);
    EXPECT_EQ(term.motion, 0);
    EXPECT_EQ(term.end, (Vec3{0, 0, 0}));
    EXPECT_EQ(prog.current, 0u);
}

TEST(LoadProgram, EmptyFileHasOnlyTheTerminatingBlock) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("", FileDin));
    EXPECT_EQ(p.program().record.blockCount, 1);
}

TEST(LoadProgram, LineEndings) {
    LoadedProgram p;
    // CR is dropped; the last line counts even without LF.
    ASSERT_TRUE(p.Load("G1 X1\r\nG1 X2\r\nG1 X3", FileDin));
    ASSERT_EQ(p.program().blocks.size(), 4u);
    EXPECT_EQ(p.program().Text(p.Block(0)), "G1 X1");
    EXPECT_DOUBLE_EQ(p.Block(2).end[0], 3);
}

TEST(LoadProgram, LongLineKeeps255Characters) {
    LoadedProgram p;
    const std::string longLine = "G1 X7" + std::string(300, ' ') + "Y9";
    ASSERT_TRUE(p.Load(longLine + "\nX8\n", FileDin));
    ASSERT_EQ(p.program().blocks.size(), 3u);
    EXPECT_EQ(p.program().Text(p.Block(0)).size(), 255u);
    EXPECT_DOUBLE_EQ(p.Block(0).end[1], 0); // Y9 was past the cut
    EXPECT_DOUBLE_EQ(p.Block(1).end[0], 8);
}

TEST(LoadProgram, LoadDefaults) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("X1\n", FileDin, {.defaultTool = 4}));
    const NcBlock& b = p.Block(0);
    EXPECT_EQ(b.tool, 4);
    EXPECT_EQ(b.radiusComp, 40);
    EXPECT_EQ(b.plane, 17);
    EXPECT_EQ(b.feedMode, 94);
    EXPECT_EQ(b.speedMode, 97);
    EXPECT_EQ(b.spindle, 5);
    EXPECT_EQ(b.coolant, 9);
    EXPECT_EQ(b.zeroOffset, 54);
    EXPECT_EQ(b.pathLength, -1);
    EXPECT_EQ(b.removedVolume, -1);
    EXPECT_EQ(b.cutSection, -1);
    // Feed per revolution is the lathe default for DIN/ISO only.
    ASSERT_TRUE(p.Load("1 L X+1\n", FileHeidenhain, {.turning = 1}));
    EXPECT_EQ(p.Block(0).feedMode, 94);
    EXPECT_EQ(p.Block(0).plane, 18);
}

TEST(LoadProgram, MissingFileKeepsTheOldList) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("X1\nX2\n", FileDin));
    EXPECT_FALSE(LoadProgram(*p.session, true, p.TempPath("missing.nc"), FileDin));
    EXPECT_EQ(p.program().blocks.size(), 3u);
}

TEST(ProgramToMachine, ZeroOffsets) {
    LoadedProgram p;
    ProgramRecord& rec = p.session->program.record;
    for (int i = 0; i < 18; ++i)
        rec.zeroOffsets[static_cast<std::size_t>(i)] = 10.0 * (i + 1);
    const Vec3 pt{1, 2, 3};
    EXPECT_EQ(ProgramToMachine(*p.session, pt, 0, 53, -1), pt);
    EXPECT_EQ(ProgramToMachine(*p.session, pt, 0, 54, -1), (Vec3{11, 22, 33}));
    EXPECT_EQ(ProgramToMachine(*p.session, pt, 0, 59, -1), (Vec3{161, 172, 183}));
    EXPECT_EQ(ProgramToMachine(*p.session, pt, 1, 55, -1), pt); // already machine coordinates
}

// Arcs written with relative centres (as CAM writes them) and read as absolute: one note says so, on the
// first arc that fits only the other way; read as written, or switched in the program itself, none.
TEST(ArcCentreMode, MostArcsFittingTheOtherModeAreNotedOnce) {
    const std::string relativeArcs = "G0 X0 Y0\nG1 X10 F100\nG2 X20 Y0 I5 J0\nG3 X30 Y0 I5 J0\n"
                                     "G2 X40 Y0 I5 J0\nG3 X50 Y0 I5 J0\nG2 X60 Y0 R5\n";
    auto modeNotes = [](const Program& p) {
        std::vector<const ProgramNote*> found;
        for (const ProgramNote& n : p.notes)
            if (n.text.find("I, J, K") != std::string::npos) found.push_back(&n);
        return found;
    };
    LoadedProgram p;
    ASSERT_TRUE(p.Load(relativeArcs, FileDin));
    const ArcCentreCheck c = CheckArcCentres(p.program(), false);
    EXPECT_EQ(c.arcs, 4u); // the R arc has no centre words
    EXPECT_EQ(c.onlyOther, 4u);
    EXPECT_EQ(c.onlyRead, 0u);
    EXPECT_TRUE(c.OtherModeFits());
    auto notes = modeNotes(p.program());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->block, 2);
    EXPECT_EQ(notes[0]->text.rfind("4 von 4 Kreisb", 0), 0u) << notes[0]->text;
    EXPECT_TRUE(std::is_sorted(p.program().notes.begin(), p.program().notes.end(),
                               [](const ProgramNote& a, const ProgramNote& b) { return a.block < b.block; }));

    const struct {
        const char* what;
        std::string text;
        int relative;
    } quiet[] = {
        {"read as written", relativeArcs, 1},
        {"switched by the program", "G91.1\n" + relativeArcs, 0},
        {"two arcs are no pattern", "G0 X0 Y0\nG1 X10 F100\nG2 X20 Y0 I5 J0\nG3 X30 Y0 I5 J0\n", 0},
    };
    for (const auto& q : quiet) {
        SCOPED_TRACE(q.what);
        ASSERT_TRUE(p.Load(q.text, FileDin, {.relativeIjk = q.relative}));
        EXPECT_TRUE(modeNotes(p.program()).empty());
    }
    ASSERT_TRUE(p.Load(relativeArcs, FileDin, {.relativeIjk = 1}));
    EXPECT_EQ(CheckArcCentres(p.program(), true).onlyRead, 4u);
}

TEST(FileTypeOfPath, Extensions) {
    EXPECT_EQ(FileTypeOfPath("a/b.NC"), FileDin);
    EXPECT_EQ(FileTypeOfPath("x.ngc"), FileDin);
    EXPECT_EQ(FileTypeOfPath("x.Tap"), FileDin);
    EXPECT_EQ(FileTypeOfPath("x.iso"), FileDin);
    EXPECT_EQ(FileTypeOfPath("x.CNC"), FileDin);
    EXPECT_EQ(FileTypeOfPath("x.H"), FileHeidenhain);
    EXPECT_EQ(FileTypeOfPath("x.ncp"), FileIsel);
    EXPECT_EQ(FileTypeOfPath("x.txt"), 0);
    EXPECT_EQ(FileTypeOfPath("dir.nc/file"), 0);
}

TEST(ReadProgramSection, KeysAndMissingSection) {
    LoadedProgram p;
    const std::string prog = p.TempPath("part.nc");
    std::ofstream(prog) << "G1 X1\n";
    const std::string setup = p.TempPath("setup.ini");
    std::ofstream(setup) << "[Machine]\nTurning=0\n[program]\nname=" << prog
                         << "\nTool=3\nRelIJK=1\nZero=2\nG55Y=12.5\nG59Z=-1e1\n";
    ReadProgramSection(*p.session, setup);
    const ProgramRecord& r = p.program().record;
    EXPECT_EQ(r.fileName, prog);
    EXPECT_EQ(r.defaultTool, 3);
    EXPECT_EQ(r.relativeIjk, 1);
    EXPECT_EQ(r.zeroReference, 2);
    EXPECT_DOUBLE_EQ(r.zeroOffsets[4], 12.5);
    EXPECT_DOUBLE_EQ(r.zeroOffsets[17], -10);
    EXPECT_EQ(p.program().blocks.size(), 2u);
    EXPECT_EQ(p.Block(0).tool, 3);

    std::ofstream(setup) << "[Machine]\nTurning=0\n";
    p.session->program.record.defaultTool = 9;
    ReadProgramSection(*p.session, setup);
    EXPECT_EQ(p.program().record.defaultTool, 0);
    EXPECT_EQ(p.program().record.fileType, FileDin);
}

} // namespace
} // namespace kavrion
