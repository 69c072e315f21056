/*
 * Tests the reader of NC words on an NcLine. FindWord locates a key letter, and ReadInt and
 * ReadReal convert the value after it and remove that word from the line, so repeated reads walk
 * through the words in order. StripComments cuts comment text, and a line keeps at most 255
 * characters.
 */
#include <gtest/gtest.h>

#include "nc/words.h"

namespace kavrion {
namespace {

// "GOTO" and "MSG" contain G and M inside longer words, so only the standalone G1 and M3 are read.
// After both reads those two words are gone and blanks stand where they were.
TEST(FindWord, NeighbourRuleSkipsKeysInsideWords) {
    NcLine line("GOTO 5 MSG G1 M3");
    std::int32_t g = -1, m = -1;
    ASSERT_TRUE(ReadInt(line, "G", g));
    EXPECT_EQ(g, 1);
    ASSERT_TRUE(ReadInt(line, "M", m));
    EXPECT_EQ(m, 3);
    EXPECT_EQ(line.view(), "GOTO 5 MSG  ");
}

TEST(FindWord, RemovesWordSoNextSearchFindsNext) {
    NcLine line("G0 G17 G90");
    std::int32_t g;
    std::vector<int> seen;
    while (ReadInt(line, "G", g))
        seen.push_back(g);
    EXPECT_EQ(seen, (std::vector<int>{0, 17, 90}));
}

// The bare X fails and leaves v at 99, yet it is still removed, so the later read of Y finds 5.
TEST(FindWord, KeyWithoutValueIsRemovedAndFails) {
    NcLine line("X Y5");
    double v = 99;
    EXPECT_FALSE(ReadReal(line, "X", v));
    EXPECT_EQ(v, 99);
    EXPECT_TRUE(ReadReal(line, "Y", v));
    EXPECT_EQ(v, 5);
}

TEST(FindWord, LetterValues) {
    NcLine line(" Z S2000");
    WordValue w;
    ASSERT_TRUE(FindWord(line, {}, &w, true));
    EXPECT_EQ(w.view(), "Z");
}

// Each text is read twice, once as a real and once as an integer. For example, "X10,5" takes the
// comma as a decimal point, giving 10.5 and 10, and the 20-digit value reads 1e20 but saturates
// the integer at 2147483647.
TEST(ReadNumbers, ConversionTable) {
    struct Case {
        const char* text;
        double real;
        int integer;
    };
    const Case cases[] = {
        {"X10,5", 10.5, 10}, {"X-2", -2, -2},  {"X--5", 0, 0},
        {"X1.2.3", 1.2, 1},  {"X+.5", 0.5, 0}, {"X.", 0, 0},
        {"X1E999", 1, 1},    {"X 7", 7, 7},    {"X99999999999999999999", 1e20, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NcLine a(c.text), b(c.text);
        double r = -1;
        std::int32_t i = -1;
        ASSERT_TRUE(ReadReal(a, "X", r));
        ASSERT_TRUE(ReadInt(b, "X", i));
        EXPECT_DOUBLE_EQ(r, c.real);
        EXPECT_EQ(i, c.integer);
    }
}

TEST(ReadNumbers, NonFiniteReadsZero) {
    EXPECT_EQ(LeadingReal(std::string(400, '9')), 0);
    EXPECT_EQ(LeadingReal("-" + std::string(400, '9')), 0);
    EXPECT_EQ(LeadingReal("0." + std::string(400, '0') + "1"), 0); // underflow reads 0 as well
}

// Parentheses and brackets cut only what they enclose, and an unclosed one runs to the end. Slash,
// semicolon and asterisk cut the rest of the line, and a lone percent line becomes empty.
TEST(StripComments, CutsAndGroups) {
    const std::pair<const char*, const char*> cases[] = {
        {"G1 X10 (Y20)", "G1 X10 "},
        {"G1 X10 / Y20", "G1 X10 "},
        {"G1 X10 ; Y20", "G1 X10 "},
        {"G1 X1 * Y2", "G1 X1 "},
        {"%", ""},
        {"A(b)C[d]E", "ACE"},
        {"G1 (open to end", "G1 "},
        {"X1 [a] (b) Y2", "X1   Y2"},
    };
    for (auto [in, out] : cases) {
        NcLine line(in);
        StripComments(line);
        EXPECT_EQ(line.view(), out) << in;
    }
}

TEST(NcLine, KeepsAtMost255Characters) {
    const std::string longText(1000, 'A');
    NcLine line(longText);
    EXPECT_EQ(line.n, 255);
}

} // namespace
} // namespace kavrion
