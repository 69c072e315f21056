// kavrion-check with several setups in one call, and its JUnit and SARIF outputs. The documents'
// validity against the published schemas is checked by ci_schema_test.py; here their content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "check_support.h"
#include "tools/ci_formats.h"

namespace {

using kavrion::test::Check;
using kavrion::test::CheckErrors;
using kavrion::test::CheckRun;
using kavrion::test::ReadFile;

const std::string kData = KAVRION_TEST_DATA "/run/";

class CiTest : public kavrion::test::ScratchDirTest {
  protected:
    CiTest() : ScratchDirTest("kavrion-ci-") {}
    // A setup file `name` for `program` on the test milling machine.
    std::string Setup(const std::string& name, const std::string& program) {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << ReadFile(kData + "mill_machine.ini") << "\n[Program]\nName=" << program
                            << "\nTool=0\nRelIJK=1\nZero=0\n";
        return path;
    }
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Several setups: each one's report in input order whatever order the processes end in, a summary
// line each, and the worst status of them.
TEST_F(CiTest, SeveralSetupsReportInOrderWithTheWorstStatus) {
    const std::string errors = Setup("errors.ini", kData + "conditions.nc");
    const std::string clean = Setup("clean.ini", kData + "slot.nc");
    const std::string missing = Setup("missing.ini", dir + "/no-such-program.nc");
    struct Case {
        std::vector<std::string> setups;
        int status;
    };
    const std::vector<Case> cases = {
        {{clean, clean}, 0}, {{clean, errors}, 1}, {{errors, missing, clean}, 2}, {{missing, errors}, 2}};
    for (const Case& c : cases) {
        std::string args, expectedOut;
        for (const std::string& s : c.setups) {
            args += s + " ";
            for (const std::string& line : Check("run " + s).lines)
                expectedOut += line + "\n";
        }
        for (const char* jobs : {"-j 1", "-j3"}) {
            SCOPED_TRACE(args + jobs);
            const CheckRun r = Check("run " + args + jobs);
            EXPECT_EQ(r.status, c.status);
            std::string out;
            for (const std::string& line : r.lines)
                out += line + "\n";
            EXPECT_EQ(out, expectedOut);
            std::vector<std::string> summaries;
            for (const std::string& line : CheckErrors("run " + args + jobs).lines)
                if (line.find(", Status ") != std::string::npos) summaries.push_back(line);
            ASSERT_EQ(summaries.size(), c.setups.size());
            for (std::size_t i = 0; i < summaries.size(); ++i)
                EXPECT_EQ(summaries[i].find("kavrion-check: " + c.setups[i] + ": "), 0u) << summaries[i];
        }
    }
    const std::vector<std::string> err = CheckErrors("run " + errors + " " + missing + " " + clean).lines;
    EXPECT_NE(
        std::find(err.begin(), err.end(), "kavrion-check: " + errors + ": 11 Fehler, 0 Hinweise, Status 1"),
        err.end());
    EXPECT_NE(std::find(err.begin(), err.end(),
                        "kavrion-check: " + missing +
                            ": nicht pr\xC3\xBC"
                            "fbar, Status 2"),
              err.end());
}

TEST_F(CiTest, OutputsNamedOnceAreRefusedForSeveralSetups) {
    const std::string a = Setup("a.ini", kData + "slot.nc"), b = Setup("b.ini", kData + "slot.nc");
    for (const std::string& extra :
         {"--report " + dir + "/r.html", "--export-stl " + dir + "/p.stl", "--save-project " + dir + "/p.sim",
          std::string("-j 0"), std::string("-j x"), std::string("-j")}) {
        SCOPED_TRACE(extra);
        EXPECT_EQ(Check("run " + a + " " + b + " " + extra).status, 2);
        EXPECT_FALSE(std::filesystem::exists(dir + "/r.html") || std::filesystem::exists(dir + "/p.stl") ||
                     std::filesystem::exists(dir + "/p.sim"));
    }
}

// One suite per setup; a test case per condition and per note kind (8 + 9); each error entry a failure naming
// the file line, the N number, the condition and the block's text; checks that are off are skipped.
TEST_F(CiTest, JUnitNamesLineConditionAndBlock) {
    const std::string errors = Setup("errors.ini", kData + "conditions.nc");
    const std::string missing = Setup("missing.ini", dir + "/none.nc");
    const std::string junit = dir + "/out.xml";
    EXPECT_EQ(Check("run " + errors + " " + missing + " --junit " + junit).status, 2);
    const std::string xml = ReadFile(junit);
    EXPECT_EQ(Count(xml, "<testsuite "), 2u);
    EXPECT_NE(xml.find("<testsuite name=\"" + errors +
                       "\" tests=\"17\" failures=\"7\" errors=\"0\" skipped=\"1\">"),
              std::string::npos)
        << xml;
    EXPECT_NE(
        xml.find("<failure type=\"condition/rapid-in-material\" message=\"Zeile 8 (N70): Eilgangfahrt im "
                 "Material\">N70 G0 Y70</failure>"),
        std::string::npos)
        << xml;
    EXPECT_EQ(Count(xml, "type=\"condition/empty-move\""), 5u);
    // Collision detection is off in the default settings: its case is skipped, not passed.
    const auto collision = xml.find("classname=\"kavrion.condition.collision\"");
    ASSERT_NE(collision, std::string::npos);
    EXPECT_LT(xml.find("<skipped>", collision), xml.find("</testcase>", collision));
    // The unusable setup is an error of its own suite, quoting why.
    const auto second =
        xml.find("<testsuite name=\"" + missing + "\" tests=\"1\" failures=\"0\" errors=\"1\"");
    ASSERT_NE(second, std::string::npos) << xml;
    EXPECT_NE(xml.find("none.nc", xml.find("<error message=", second)), std::string::npos);
    // A result that cannot be written fails the call, whatever the check found.
    const std::string unwritable = dir + "/no/such/folder/out.xml";
    for (const std::string& option : {std::string("--junit "), std::string("--sarif ")}) {
        const CheckRun r = CheckErrors("run " + errors + " " + option + unwritable);
        EXPECT_EQ(r.status, 2) << option;
        ASSERT_FALSE(r.lines.empty());
        EXPECT_NE(r.lines.back().find(unwritable), std::string::npos) << r.lines.back();
    }
}

// One result per error-list entry and per note, each on the program file and its line.
TEST_F(CiTest, SarifHasAResultPerEntryAndNote) {
    const std::string program = dir + "/notes.nc";
    std::ofstream(program) << "N10 G0 X0 Y0 Z50\nN20 G77 X1\nN30 G1 X10 Z-5 F100\nN40 M30\n";
    const std::string setup = Setup("notes.ini", program), sarif = dir + "/out.sarif";
    ASSERT_EQ(Check("run " + setup + " --strict --sarif " + sarif).status, 1);
    const std::string json = ReadFile(sarif);
    EXPECT_NE(json.find("\"version\": \"2.1.0\""), std::string::npos);
    EXPECT_EQ(Count(json, "\"ruleId\": \"note/code\""), 1u) << json;
    EXPECT_NE(json.find("{\"ruleId\": \"note/code\", \"ruleIndex\": 8, \"level\": \"warning\""),
              std::string::npos);
    EXPECT_NE(json.find("\"uri\": \"file://" + program +
                        "\"}, \"region\": {\"startLine\": 2, \"snippet\": "
                        "{\"text\": \"N20 G77 X1\"}}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"ruleId\": \"condition/"), std::string::npos);
    // Without --strict a note is a note, not a warning.
    ASSERT_EQ(Check("run " + setup + " --sarif " + sarif).status, 1);
    EXPECT_NE(ReadFile(sarif).find("\"ruleIndex\": 8, \"level\": \"note\""), std::string::npos);
}

TEST(CiFormats, OutcomeSurvivesTheTripBetweenProcesses) {
    kavrion::CheckOutcome o;
    o.input = "a:b\n.ini";
    o.status = 1;
    o.errors = 12;
    o.notes = 3;
    o.failure = std::string("x\0y", 3);
    o.junitCases = "<testcase name=\"12:3\"/>";
    o.tests = 15;
    o.failures = 2;
    o.skipped = 1;
    o.sarifResults = "{}";
    const std::string bytes = kavrion::EncodeOutcome(o);
    const auto back = kavrion::DecodeOutcome(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(kavrion::EncodeOutcome(*back), bytes);
    EXPECT_EQ(back->failure, o.failure);
    EXPECT_EQ(back->skipped, 1);
    // A child that died while writing leaves a cut record: refused, never half read.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, bytes.size() / 2, bytes.size() - 1})
        EXPECT_FALSE(kavrion::DecodeOutcome(std::string_view(bytes).substr(0, cut))) << cut;
    EXPECT_FALSE(kavrion::DecodeOutcome(bytes + "0:"));
    EXPECT_FALSE(kavrion::DecodeOutcome("99999999999999999999999:"));
}

TEST(CiFormats, TextAndPathsAreEscaped) {
    const struct {
        std::string in, xml;
    } texts[] = {
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;"},
        {"N1\tX\x01\x1F\r\n", "N1&#9;X\xEF\xBF\xBD\xEF\xBF\xBD&#13;&#10;"},
        {"\xB0\xE4", "\xC2\xB0\xC3\xA4"},                           // code page 1252
        {"\xEF\xBF\xBE|\xEF\xBF\xBF", "\xEF\xBF\xBD|\xEF\xBF\xBD"}, // U+FFFE, U+FFFF
    };
    for (const auto& t : texts)
        EXPECT_EQ(kavrion::XmlEscape(t.in), t.xml) << t.in;
    const struct {
        std::string in, uri;
    } paths[] = {
        {"prog/a_b-1.nc", "prog/a_b-1.nc"},
        {"/tmp/Teil 1.nc", "file:///tmp/Teil%201.nc"},
        {"c:x#1?.nc", "c%3Ax%231%3F.nc"},
        {"\xE4%.h", "%E4%25.h"},
    };
    for (const auto& p : paths)
        EXPECT_EQ(kavrion::PathUri(p.in), p.uri) << p.in;
}

} // namespace
