// kavrion-check dump --source: the file's lines with how often each ran, and notes naming file lines.
#include <gtest/gtest.h>

#include <string>

#include "check_support.h"

namespace {

using kavrion::test::Check;
using kavrion::test::Field;

class CheckSourceTest : public kavrion::test::ScratchDirTest {
  protected:
    CheckSourceTest() : ScratchDirTest("kavrion-check-source-") {}
};

TEST_F(CheckSourceTest, LinesWithTheirRunsAndNotes) {
    const std::string program = Write("p.ngc", "#1 = 0\no1 while [#1 LT 2]\nG1 X#1 F100 M77\n#1 = [#1 + 1]\n"
                                               "o1 endwhile\no2 sub\nG0 X9\no2 endsub\nM30\n");
    const auto r = Check("dump --source " + program);
    ASSERT_EQ(r.status, 0);
    ASSERT_GE(r.lines.size(), 11u);
    const char* runs[] = {"1", "3", "2", "2", "2", "0", "0", "0", "1"};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(Field(r.lines[i], "line"), std::to_string(i + 1));
        EXPECT_EQ(Field(r.lines[i], "runs"), runs[i]) << "line " << i + 1;
    }
    EXPECT_EQ(Field(r.lines[2], "text"), "\"G1 X#1 F100 M77\"");
    // The unknown M code is one note on file line 3, though the line ran twice.
    EXPECT_EQ(Field(r.lines[9], "note"),
              "{\"line\": 3, \"lineNumber\": 3, \"kind\": \"code\", \"text\": \"M-Code "
              "M77 nicht ausgewertet\"}");
    EXPECT_NE(r.lines[10].find("\"program\""), std::string::npos);
}

} // namespace
