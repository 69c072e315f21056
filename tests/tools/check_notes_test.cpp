// kavrion-check names what the reader did not understand: text and JSON reports, dump, --strict.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "check_support.h"

namespace {

namespace fs = std::filesystem;
using kavrion::test::Check;
using kavrion::test::CheckRun;
using kavrion::test::Field;
using kavrion::test::ReadFile;

class NotesTest : public kavrion::test::ScratchDirTest {
  protected:
    NotesTest() : ScratchDirTest("kavrion-notes-") {}
    std::string Setup(const std::string& program) {
        return Write("setup.ini", ReadFile(KAVRION_TEST_DATA "/run/mill_machine.ini") +
                                      "\n[Program]\nName=" + program + "\nTool=0\nRelIJK=1\nZero=0\n");
    }
};

constexpr const char* kNoted = "N10 G0 X1 Y1 Z5\nN20 G1 X2 A90 F100\nN30 G1 X[1/0]\nN40 G0 Z10\n";
constexpr const char* kPlain = "N10 G0 X1 Y1 Z5\nN20 G1 X2 F100\nN30 G0 Z10\n";

TEST_F(NotesTest, DumpListsNotesAndStrictFails) {
    const std::string noted = Write("noted.nc", kNoted);
    const CheckRun r = Check("dump " + noted);
    ASSERT_EQ(r.status, 0);
    // Blocks, then one line per note, then the program object with the count.
    ASSERT_EQ(r.lines.size(), 5u + 2u + 1u);
    EXPECT_EQ(Field(r.lines[5], "line"), "2");
    EXPECT_EQ(Field(r.lines[5], "lineNumber"), "20");
    EXPECT_EQ(Field(r.lines[5], "kind"), "\"word\"");
    EXPECT_NE(Field(r.lines[5], "text").find("A90"), std::string::npos);
    EXPECT_EQ(Field(r.lines[6], "line"), "3");
    EXPECT_EQ(Field(r.lines[6], "kind"), "\"expression\"");
    EXPECT_EQ(Field(r.lines.back(), "notes"), "2");

    EXPECT_EQ(Check("dump --strict " + noted).status, 1);
    EXPECT_EQ(Check("dump --strict " + Write("plain.nc", kPlain)).status, 0);
    // The summary goes to the error stream, one line per file.
    const CheckRun summary = Check("dump --strict " + noted + " 2>&1 >/dev/null | cat");
    ASSERT_EQ(summary.lines.size(), 1u);
    EXPECT_EQ(summary.lines[0], noted + ": 4 blocks, 3 moves, 2 notes");
}

// Arcs and feeds a control refuses fail --strict like any other note.
TEST_F(NotesTest, RefusedArcsAndFeedsFailStrict) {
    for (const char* text : {"G0 X10 Y10\nG2 X50 Y10 I5 J0 F100\n", "G0 X10 Y10\nG2 X20 Y10 I0 J0 F100\n",
                             "G1 X5 F0\n", "G1 X5 F-100\n"}) {
        SCOPED_TRACE(text);
        const std::string path = Write("refused.nc", text);
        EXPECT_EQ(Check("dump --strict " + path).status, 1);
    }
    // Absolute centre words, as dump reads them without a setup.
    EXPECT_EQ(Check("dump --strict " + Write("fine.nc", "G0 X10 Y10\nG2 X30 Y10 I20 J10 F100\n")).status, 0);
}

TEST_F(NotesTest, RunReportsNotesInTextAndJson) {
    const std::string setup = Setup(Write("noted.nc", kNoted));
    const CheckRun text = Check("run " + setup);
    ASSERT_LE(text.status, 1);
    std::size_t at = 0;
    while (at < text.lines.size() && text.lines[at] != "Hinweise")
        ++at;
    ASSERT_LT(at + 2, text.lines.size());
    EXPECT_EQ(text.lines[at + 1].substr(0, 13), "2\t20\tword\tWor");
    EXPECT_EQ(text.lines[at + 2].substr(0, 16), "3\t30\texpression\t");
    EXPECT_EQ(Check("run " + setup + " --strict").status, 1);

    const CheckRun json = Check("run " + setup + " --json");
    int notes = 0;
    for (const std::string& line : json.lines)
        if (line.find("\"kind\": ") != std::string::npos) {
            ++notes;
            EXPECT_NE(Field(line, "text"), "<missing>");
        }
    EXPECT_EQ(notes, 2);

    // A program the reader understands has no notes section and no note in the JSON report.
    const std::string plain = Setup(Write("plain.nc", kPlain));
    for (const std::string& line : Check("run " + plain).lines)
        EXPECT_NE(line, "Hinweise");
    bool emptyNotes = false;
    for (const std::string& line : Check("run " + plain + " --json").lines)
        emptyNotes = emptyNotes || line.find("], \"notes\": [") != std::string::npos;
    EXPECT_TRUE(emptyNotes);
}

// A tool that the part's grid cannot hold would pass through the material without a trace: the
// line that brings it in says so, once however often it runs, and --strict fails.
TEST_F(NotesTest, ToolTooLargeForTheResolutionIsNamedOnItsLine) {
    const std::string huge = "[Tool2]\nFluteDiameter=20000\nTipDiameter=20000\nShankDiameter=20000\n"
                             "TotalLength=60\nFreeLength=50\nFluteLength=20\nCuttingLength=10\n";
    const std::string program = Write("huge.nc", "N10 T1 M6\nN20 S3000 M3 M8\nN30 G0 X80 Y100 Z15\n"
                                                 "N40 T2 M6\nN50 G1 X130 F600\nN60 M30\n");
    const std::string setup =
        Write("huge.ini", ReadFile(KAVRION_TEST_DATA "/run/mill_machine.ini") + huge +
                              "\n[Program]\nName=" + program + "\nTool=0\nRelIJK=1\nZero=0\n");
    const CheckRun json = Check("run " + setup + " --json");
    ASSERT_LE(json.status, 1);
    std::vector<std::string> notes;
    for (const std::string& line : json.lines)
        if (line.find("\"kind\": ") != std::string::npos) notes.push_back(line);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(Field(notes[0], "line"), "4");
    EXPECT_EQ(Field(notes[0], "kind"), "\"tool\"");
    EXPECT_NE(Field(notes[0], "text").find("T2"), std::string::npos);
    EXPECT_EQ(Check("run " + setup + " --strict").status, 1);
    // The same tool at a resolution that holds it is no note.
    std::string machine = ReadFile(KAVRION_TEST_DATA "/run/mill_machine.ini");
    machine.replace(machine.find("Res=0.5"), 7, "Res=5");
    const std::string coarse =
        Write("coarse.ini", machine + huge + "\n[Program]\nName=" + program + "\nTool=0\nRelIJK=1\nZero=0\n");
    for (const std::string& line : Check("run " + coarse + " --json").lines)
        EXPECT_EQ(line.find("\"kind\": \"tool\""), std::string::npos) << line;
}

} // namespace

// What the simulation merged or could not take is a note on its line, and --strict fails: cycle
// steps finer than the resolution (0.5 mm here), and a move that goes further than the library can
// walk. A move to Z -10 km is walked where it meets the part and ends with no note.
TEST_F(NotesTest, StepsMergedAndMovesNotMadeAreNamedOnTheirLines) {
    const std::string head = "N10 T1 M6\nN20 S3000 M3 M8 F300\nN30 G0 X100 Y100 Z25\n";
    const struct {
        const char* what;
        std::string line; // line 4
        std::string says; // "" for no note
    } cases[] = {
        {"tiny pecks", "N40 G83 Z-15 D0.0001 H2", "D0.0001"},
        {"a million bores", "N40 G85 Z-15 R20 J1000000 D5 H2", "1000000 Bohrungen"},
        {"face milling passes", "N40 G89 Z-6 U80 V40 I0 K0.0001 D2 H2", "K0.0001"},
        {"a move beyond reach", "N40 G1 Z-1000000000000 F500", "nicht simuliert"},
        {"a move far below the part", "N40 G1 X110 Z-10000000 F500", ""},
    };
    for (const auto& c : cases) {
        const std::string setup = Setup(Write("limits.nc", head + c.line + "\nN50 G80 G0 Z50\nN60 M30\n"));
        const CheckRun json = Check("run " + setup + " --json");
        ASSERT_LE(json.status, 1) << c.what;
        std::vector<std::string> notes;
        for (const std::string& line : json.lines)
            if (Field(line, "kind") == "\"approximation\"") notes.push_back(line);
        if (c.says.empty()) {
            EXPECT_TRUE(notes.empty()) << c.what << ": " << (notes.empty() ? "" : notes[0]);
            continue;
        }
        ASSERT_EQ(notes.size(), 1u) << c.what;
        EXPECT_EQ(Field(notes[0], "line"), "4") << c.what;
        EXPECT_NE(Field(notes[0], "text").find(c.says), std::string::npos) << c.what << ": " << notes[0];
        EXPECT_EQ(Check("run " + setup + " --strict").status, 1) << c.what;
    }
}
