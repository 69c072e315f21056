// Data a program sets for the control: work offsets (G10 L2 / L20), whose moves from the line on land
// where a G53 line to the same machine coordinates goes, and the offset register a D word names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "load_fixture.h"

namespace kavrion {
namespace {

using test::LoadedProgram;

// The machine point of block `i` of `text`.
Vec3 MachinePoint(const char* text, std::size_t i) {
    LoadedProgram p;
    EXPECT_TRUE(p.Load(text, FileDin));
    const NcBlock& b = p.Block(i);
    return ProgramToMachine(p.session->nc.Frame(), b.end, b.machineCoords, b.zeroOffset, b.tool);
}

TEST(WorkOffsets, G10SetsTheOffsetFromItsLineOn) {
    struct Case {
        const char* name;
        const char* text;
        std::size_t block;
        const char* same; // a program whose block `sameBlock` reaches the same machine point
        std::size_t sameBlock;
    };
    const Case cases[] = {
        {"L2 gives G54 in machine coordinates", "G10 L2 P1 X14 Y14 Z-14\nG54 G0 X0 Y0 Z0\n", 1,
         "G53 G0 X14 Y14 Z-14\n", 0},
        {"later moves in G54 too", "G10 L2 P1 X14 Y14 Z-14\nG54 G0 X0 Y0 Z0\nG0 X10 Y10 Z-10\n", 2,
         "G53 G0 X24 Y24 Z-24\n", 0},
        {"G55 set while G54 is active", "G10 L2 P2 X25 Y25 Z-15\nG0 X1 Y1 Z1\nG55 G0 X0 Y0 Z0\n", 2,
         "G53 G0 X25 Y25 Z-15\n", 0},
        {"the active offset is not moved by another's", "G10 L2 P2 X25 Y25 Z-15\nG0 X1 Y1 Z1\n", 1,
         "G0 X1 Y1 Z1\n", 0},
        {"an axis the next move does not name stays where it stood", "G0 X1 Y2 Z3\nG10 L2 P1 X50\nG0 Y5\n", 2,
         "G0 X1 Y5 Z3\n", 0},
        {"P0 is the active offset", "G56\nG10 L2 P0 X7 Y8 Z-9\nG0 X0 Y0 Z0\n", 2, "G53 G0 X7 Y8 Z-9\n", 0},
        {"L20 makes the current position the given one", "G0 X10 Y10 Z5\nG10 L20 P1 X0 Y0\nG0 X5 Y0\n", 2,
         "G0 X15 Y10 Z5\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 got = MachinePoint(c.text, c.block), want = MachinePoint(c.same, c.sameBlock);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(got[a], want[a], 1e-9) << "axis " << a;
    }
}

TEST(WorkOffsets, TheSettingLineIsReadNotNoted) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("G10 L2 P3 X1 Y2 Z3\nG10 L20 P1 X0\n", FileDin));
    EXPECT_TRUE(p.program().notes.empty());
    EXPECT_EQ(p.Block(0).hasMove, 0);
    EXPECT_EQ(p.Block(1).hasMove, 0);
}

void GiveMill(LoadedProgram& p, int number, double diameter) {
    ToolRecord& t = p.session->tools.magazine[static_cast<std::size_t>(number)];
    t.number = number;
    t.shape.mill.FluteDiameter = diameter;
    t.shape.mill.TipDiameter = diameter;
    t.shape.mill.FreeLength = 30;
}

// Tool 5 (D10) is clamped; G41 D15 compensates with entry 15's radius (D4), an empty entry with the tool's.
TEST(OffsetRegisters, DNamesTheMagazineEntryWhoseRadiusCompensates) {
    struct Case {
        const char* d;
        double offsetY; // beside the move along +X, left of it
        bool noted;
    };
    const Case cases[] = {{"D15", 2, false}, {"D16", 5, true}, {"", 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        LoadedProgram p;
        GiveMill(p, 5, 10);
        GiveMill(p, 15, 4);
        const std::string text =
            std::string("T5 M6\nG0 X-10 Y-10\nG41 ") + c.d + " G1 X0 Y0 F100\nX50 Y0\nX50 Y50\nG40 X60 Y60\n";
        ASSERT_TRUE(p.Load(text, FileDin));
        const NcBlock& along = p.Block(3);
        ASSERT_DOUBLE_EQ(along.end[0], 50);
        EXPECT_NEAR(along.compOffset[1], c.offsetY, 1e-8);
        bool noted = false;
        for (const ProgramNote& n : p.program().notes)
            noted = noted || n.text.find("kein Werkzeug auf Platz 16") != std::string::npos;
        EXPECT_EQ(noted, c.noted);
    }
}

// The note on an empty D register follows the magazine: a tool given to the entry takes it away (and its
// radius compensates), an entry emptied again brings it back once.
TEST(OffsetRegisters, TheEmptyRegisterNoteFollowsTheTools) {
    LoadedProgram p;
    GiveMill(p, 5, 10);
    ASSERT_TRUE(p.Load("T5 M6\nG0 X-10 Y-10\nG41 D16 G1 X0 Y0 F100\nX50 Y0\nG40 X60 Y60\n", FileDin));
    auto notes = [&] {
        int n = 0;
        for (const ProgramNote& note : p.program().notes)
            n += note.text.find("kein Werkzeug auf Platz 16") != std::string::npos;
        return n;
    };
    ASSERT_EQ(notes(), 1);
    GiveMill(p, 16, 6);
    CompensateProgram(p.session->nc);
    EXPECT_EQ(notes(), 0);
    EXPECT_NEAR(p.Block(3).compOffset[1], 3, 1e-8);
    p.session->tools.magazine[16] = ToolRecord{};
    CompensateProgram(p.session->nc);
    EXPECT_EQ(notes(), 1);
    EXPECT_NEAR(p.Block(3).compOffset[1], 5, 1e-8);
}

// G10 L1 P.. R.. writes the radius of the control's table: compensation with that tool, or with a D
// register naming that entry, takes it from the line on (in a loop, from the pass after it).
TEST(OffsetRegisters, G10L1SetsTheTableRadiusFromItsLineOn) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<double> offsetY; // of the moves along +X, in run order
        const char* note;            // a note that must be there, or null for none at all
    };
    const char* contour = "G0 X-10 Y-10\nG41 G1 X0 Y0 F100\nX50 Y0\nG40 X60 Y60\n";
    const std::string before = std::string("T5 M6\n") + contour + "G10 L1 P5 R2\n";
    const std::string after = std::string("T5 M6\nG10 L1 P5 R2\n") + contour;
    const std::string reg = std::string("T5 M6\nG10 L1 P16 R1.5\n") +
                            "G0 X-10 Y-10\nG41 D16 G1 X0 Y0 F100\nX50 "
                            "Y0\nG40 X60 Y60\n";
    const std::string loop = std::string("T5 M6\n#1 = 0\no1 while [#1 LT 2]\n") + contour +
                             "G10 L1 P5 R2\n#1 = [#1 + 1]\no1 endwhile\nM30\n";
    const std::string length = std::string("T5 M6\nG10 L1 P5 R2 Z30\n") + contour;
    const Case cases[] = {
        {"a setting after the contour changes nothing before it", before.c_str(), {5}, nullptr},
        {"a setting before the contour", after.c_str(), {2}, nullptr},
        {"a D register whose entry only the program fills", reg.c_str(), {1.5}, nullptr},
        {"the second pass of a loop", loop.c_str(), {5, 2}, nullptr},
        {"a length is noted, the radius taken", length.c_str(), {2}, "G10 L1: Länge Z30 für T5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedProgram p;
        GiveMill(p, 5, 10);
        ASSERT_TRUE(p.Load(c.text, FileDin));
        std::vector<double> got;
        for (const NcBlock& b : p.program().blocks)
            if (b.hasMove && b.radiusComp == 41 && b.end[0] == 50 && b.end[1] == 0)
                got.push_back(b.compOffset[1]);
        ASSERT_EQ(got.size(), c.offsetY.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.offsetY[i], 1e-8) << "pass " << i + 1;
        if (!c.note)
            for (const ProgramNote& n : p.program().notes)
                ADD_FAILURE() << n.text;
        else
            EXPECT_TRUE(
                std::any_of(p.program().notes.begin(), p.program().notes.end(),
                            [&](const ProgramNote& n) { return n.text.find(c.note) != std::string::npos; }));
    }
}

} // namespace
} // namespace kavrion
