#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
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

// LF, CR LF and CR alone each end a line, mixed in one file too, and a CR LF split by the reader's
// 1 MiB chunks is one ending; the last line counts without an ending.
TEST(LoadProgram, LineEndings) {
    const std::string lines[] = {"N10 G0 X0 Y0 Z5", "N20 G1 Z-2 F100", "", "N30 X10", "N40 Y10"};
    auto joined = [&](const std::vector<std::string>& ends) {
        std::string text;
        for (std::size_t i = 0; i < std::size(lines); ++i)
            text += lines[i] + ends[i % ends.size()];
        return text;
    };
    // A 1 MiB line before them puts the CR of its CR LF at the last byte of the first chunk.
    const std::string straddle = "(" + std::string((1u << 20) - 3, 'A') + ")\r\n";
    struct Case {
        const char* what;
        std::string text;
        std::size_t first; // blocks before lines[0]
    } cases[] = {
        {"LF", joined({"\n"}), 0},
        {"CR LF", joined({"\r\n"}), 0},
        {"CR alone", joined({"\r"}), 0},
        {"mixed", joined({"\r", "\n", "\r\n"}), 0},
        {"no ending on the last line", joined({"\r"}).substr(0, joined({"\r"}).size() - 1), 0},
        {"CR LF across the chunk boundary", straddle + joined({"\r\n"}), 1},
    };
    for (const Case& c : cases) {
        LoadedProgram p;
        ASSERT_TRUE(p.Load(c.text, FileDin)) << c.what;
        const Program& prog = p.program();
        ASSERT_EQ(prog.blocks.size(), c.first + std::size(lines) + 1) << c.what;
        for (std::size_t i = 0; i < std::size(lines); ++i)
            EXPECT_EQ(prog.Text(p.Block(c.first + i)), lines[i]) << c.what << " line " << i;
        const NcBlock& last = p.Block(c.first + std::size(lines) - 1);
        EXPECT_EQ(last.end, (Vec3{10, 10, -2})) << c.what;
    }
}

// The readers take 255 characters a line: a longer line is read without its comments and runs of
// blanks, and words that still do not fit are named in a note, never dropped silently.
TEST(LoadProgram, LongLinesAreReadWithoutCommentsOrNoted) {
    const std::string words90 = [] {
        std::string w;
        for (int i = 0; i < 90; ++i)
            w += " X1";
        return w;
    }();
    struct Case {
        const char* what;
        std::string line;
        int type;
        double z;          // Z the line reaches
        const char* noted; // in the line's note, nullptr for none
    } cases[] = {
        {"comment before the words", "N50 G1 (" + std::string(300, 'C') + ") Z-4 F300", FileDin, -4, nullptr},
        {"blanks before the words", "N50 G1" + std::string(300, ' ') + "Z-4 F300", FileDin, -4, nullptr},
        {"Heidenhain blanks before the words",
         "5 L X+10" + std::string(300, ' ') + "Z-4 F300 ; " + std::string(300, 'C'), FileHeidenhain, -4,
         nullptr},
        {"words alone past 255", "N50 G1" + words90 + " Z-4 F300", FileDin, 5, "Z-4 F300"},
        {"an unclosed comment longer than what is kept", "N50 G1 Z-4 (" + std::string(70000, 'C') + ") Y7",
         FileDin, -4, "65536"},
    };
    for (const Case& c : cases) {
        LoadedProgram p;
        const std::string first = c.type == FileHeidenhain ? "4 L X+0 Y+0 Z+5 F100\n" : "G0 X0 Y0 Z5\n";
        ASSERT_TRUE(p.Load(first + c.line + "\n", c.type)) << c.what;
        const Program& prog = p.program();
        ASSERT_EQ(prog.blocks.size(), 3u) << c.what;
        EXPECT_LE(prog.Text(p.Block(1)).size(), 255u) << c.what;
        EXPECT_DOUBLE_EQ(p.Block(1).end[2], c.z) << c.what;
        const auto notes = prog.NotesOn(1);
        if (!c.noted) {
            EXPECT_TRUE(notes.empty()) << c.what << ": " << (notes.empty() ? "" : notes[0].text);
            continue;
        }
        EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](const ProgramNote& n) {
            return n.text.find(c.noted) != std::string::npos;
        })) << c.what;
    }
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
    EXPECT_FALSE(LoadProgram(p.session->nc, true, p.TempPath("missing.nc"), FileDin));
    EXPECT_EQ(p.program().blocks.size(), 3u);
}

TEST(ProgramToMachine, ZeroOffsets) {
    LoadedProgram p;
    ProgramRecord& rec = p.session->program.record;
    for (int i = 0; i < 18; ++i)
        rec.zeroOffsets[static_cast<std::size_t>(i)] = 10.0 * (i + 1);
    const Vec3 pt{1, 2, 3};
    EXPECT_EQ(ProgramToMachine(p.session->nc.Frame(), pt, 0, 53, -1), pt);
    EXPECT_EQ(ProgramToMachine(p.session->nc.Frame(), pt, 0, 54, -1), (Vec3{11, 22, 33}));
    EXPECT_EQ(ProgramToMachine(p.session->nc.Frame(), pt, 0, 59, -1), (Vec3{161, 172, 183}));
    EXPECT_EQ(ProgramToMachine(p.session->nc.Frame(), pt, 1, 55, -1), pt); // already machine coordinates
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
    ReadProgramSection(p.session->nc, setup);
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
    ReadProgramSection(p.session->nc, setup);
    EXPECT_EQ(p.program().record.defaultTool, 0);
    EXPECT_EQ(p.program().record.fileType, FileDin);
}

} // namespace
} // namespace kavrion
