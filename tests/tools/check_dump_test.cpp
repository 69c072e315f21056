// kavrion-check end to end: the dump of small programs, read back field by field.
#include <gtest/gtest.h>

#include <string>

#include "check_support.h"

namespace {

using kavrion::test::Check;
using kavrion::test::CheckRun;
using kavrion::test::Field;

// Directory prefix with a trailing slash, so each test only appends a file name.
const std::string kData = KAVRION_TEST_DATA "/dump/";

// One expected field: `block` indexes `CheckRun::lines`, and `value` is the field's text exactly
// as the dump prints it, quotes and brackets included.
struct Expect {
    int block;
    const char* key;
    const char* value;
};

// Checks each expectation in order; a failed ASSERT_LT leaves only this helper, so the calling
// test goes on to its later checks.
void CheckFields(const CheckRun& r, std::initializer_list<Expect> expects) {
    for (const Expect& e : expects) {
        // The index check comes first so that an expectation beyond the dump fails instead of
        // reading past `lines`.
        ASSERT_LT(static_cast<std::size_t>(e.block), r.lines.size());
        // The streamed block and key tell which expectation failed when several share a block.
        EXPECT_EQ(Field(r.lines[static_cast<std::size_t>(e.block)], e.key), e.value)
            << "block " << e.block << " " << e.key;
    }
}

TEST(CheckDump, DinEdgeCases) {
    const CheckRun r = Check("dump " + kData + "edge_din.nc");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.lines.size(), 15u); // 13 lines, the terminating block, the program
    CheckFields(r, {{0, "lineNumber", "10"},
                    {0, "motion", "1"},
                    {0, "end", "[10.5, -2, 0]"},
                    {0, "feed", "200"},
                    {0, "hasMove", "1"},
                    {1, "end", "[10, -2, 0]"},
                    {2, "hasMove", "0"},
                    {2, "end", "[10, -2, 0]"},
                    {4, "end", "[20, -2, 0]"},
                    {5, "hasMove", "0"},
                    {6, "end", "[100, -2, 0]"},
                    {7, "breakpoint", "0"},
                    {8, "breakpoint", "1"},
                    {8, "programmedStop", "1"},
                    {9, "tool", "0"},
                    {10, "tool", "3"},
                    {10, "toolChange", "1"},
                    {11, "cycleKind", "6"},
                    {12, "cycle",
                     "{\"U\": 0, \"V\": 0, \"Z\": -5, \"R\": 0, \"D\": 2, \"I\": 0, \"J\": 0, "
                     "\"E\": 0, \"H\": 2, \"K\": 0}"},
                    {12, "end", "[110, 10, 0]"}, // the G92 shift stays
                    {13, "text", "\"\""}});
    // The last line is the program's own record; 14 counts the 13 lines plus the terminating
    // block.
    EXPECT_EQ(Field(r.lines.back(), "blockCount"), "14");
}

TEST(CheckDump, HeidenhainEdgeCases) {
    const CheckRun r = Check("dump " + kData + "edge_heidenhain.h");
    ASSERT_EQ(r.status, 0);
    // No line-count check here, so only the listed blocks and the program record are pinned down.
    CheckFields(r, {{1, "plane", "17"},
                    {1, "hasMove", "0"},
                    {3, "tool", "5"},
                    {3, "speed", "2000"},
                    {3, "toolChange", "1"},
                    {4, "motion", "0"},
                    {5, "motion", "1"},
                    {6, "motion", "1"},
                    {6, "feed", "100"},
                    {8, "motion", "3"},
                    {8, "centre", "[50, 50, 0]"},
                    {9, "motion", "3"},
                    {10, "radiusComp", "40"},
                    {11, "radiusComp", "41"},
                    {11, "compChanged", "1"},
                    {11, "end", "[25, 50, -5]"}});
    // The program record carries the blank box from the Heidenhain file, with its minimum corner
    // and size given separately.
    const std::string& prog = r.lines.back();
    EXPECT_EQ(Field(prog, "blankMin"), "[0, 0, -40]");
    EXPECT_EQ(Field(prog, "blankSize"), "[100, 80, 40]");
    EXPECT_EQ(Field(prog, "fileType"), "2");
}

TEST(CheckDump, IselEdgeCases) {
    const CheckRun r = Check("dump " + kData + "edge_isel.ncp");
    ASSERT_EQ(r.status, 0);
    CheckFields(r, {{0, "lineNumber", "10"},
                    {0, "end", "[10, 5, 0]"},
                    {1, "feed", "300"},
                    {2, "speed", "12000"},
                    {2, "spindle", "3"},
                    {5, "end", "[20, 30, 5]"},
                    {6, "breakpoint", "1"},
                    {7, "breakpoint", "0"},
                    {7, "motion", "2"},
                    {7, "centre", "[25, 30, 0]"},
                    {7, "end", "[30, 30, 5]"}});
}

TEST(CheckDump, ExampleWithSetupIsCompensated) {
    const std::string examples = KAVRION_EXAMPLES_DIR;
    // With --setup, the tool data from mill.ini is applied, so moves under radius compensation get
    // a nonzero offset.
    const CheckRun r = Check("dump --setup " + examples + "/mill.ini " + examples + "/mill_pocket.nc");
    ASSERT_EQ(r.status, 0);
    int compensated = 0;
    // Counts lines whose compOffset is present and not zero; lines without the key, which Field
    // reports as "<missing>", are skipped.
    for (const std::string& line : r.lines)
        if (Field(line, "compOffset") != "[0, 0, 0]" && Field(line, "compOffset") != "<missing>")
            ++compensated;
    // A lower bound only, so a change in how many pocket moves are compensated does not break the
    // test as long as at least six are.
    EXPECT_GE(compensated, 6);
    EXPECT_EQ(Field(r.lines.back(), "defaultTool"), "1");
    EXPECT_EQ(Field(r.lines.back(), "relativeIjk"), "1");
}

// Status 2 is expected for a missing program file, a missing file argument, an unknown --type and
// an unknown command.
TEST(CheckDump, BadInputExitsWithTwo) {
    EXPECT_EQ(Check("dump " + kData + "does-not-exist.nc").status, 2);
    EXPECT_EQ(Check("dump").status, 2);
    EXPECT_EQ(Check("dump --type pascal x.nc").status, 2);
    EXPECT_EQ(Check("frobnicate").status, 2);
}

// Each tool of the example magazine is one line; the setup defines three.
TEST(CheckTools, ListsTheExampleMagazine) {
    const std::string examples = KAVRION_EXAMPLES_DIR;
    const CheckRun r = Check("tools --setup " + examples + "/mill.ini");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(Field(r.lines[0], "number"), "1");
    EXPECT_EQ(Field(r.lines[0], "radius"), "5");
    EXPECT_EQ(Field(r.lines[0], "length"), "40");
    EXPECT_EQ(Field(r.lines[2], "description"), "\"D8 L35-15 F\"");
    // Checks only that the first tool has an outline, without pinning down its shape.
    EXPECT_NE(Field(r.lines[0], "outline"), "null");
}

} // namespace
