// The machined part against its design model through the checker: the gouging line named with its
// depth, a correct program clean, the design from the command line, hostile design files, and the
// design kept in a project.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "check_support.h"

namespace {

using kavrion::test::Check;
using kavrion::test::CheckErrors;
using kavrion::test::CheckRun;
using kavrion::test::Field;
using kavrion::test::ReadFile;

const std::string kExamples = KAVRION_EXAMPLES_DIR;

// The example's setup with its files named absolutely; `program` replaces its program text, and
// `design` its [Design] section ("" leaves none).
class DesignCheckTest : public kavrion::test::ScratchDirTest {
  protected:
    DesignCheckTest() : ScratchDirTest("kavrion-design-") {}
    static std::string Example() { return ReadFile(kExamples + "/pocket_design.nc"); }
    // The example without its faulty plunge.
    static std::string CorrectProgram() {
        return std::regex_replace(Example(), std::regex("N120 Z-5\\.2[^\n]*\n"), "");
    }
    std::string Setup(const std::string& program, bool withDesign = true) {
        std::string ini = ReadFile(kExamples + "/pocket_design.ini");
        ini = std::regex_replace(ini, std::regex("Name=examples/pocket_design\\.nc"),
                                 "Name=" + Write("pocket.nc", program));
        const std::string stl = kExamples + "/pocket_design.stl";
        if (withDesign)
            ini = std::regex_replace(ini, std::regex("Name=examples/pocket_design\\.stl"), "Name=" + stl);
        else
            ini = ini.substr(0, ini.find("[Design]"));
        return Write("pocket.ini", ini);
    }
    static std::string LastLine(const CheckRun& r) { return r.lines.empty() ? "" : r.lines.back(); }
    // The "gouges" entries of a JSON report: one line each.
    static std::vector<std::string> Gouges(const CheckRun& r) {
        std::vector<std::string> g;
        for (const std::string& line : r.lines)
            if (line.find("{\"fileLine\"") != std::string::npos) g.push_back(line);
        return g;
    }
};

constexpr double kRes = 0.2; // the example's resolution

} // namespace

TEST_F(DesignCheckTest, TheTooDeepPlungeIsTheOneGougingLine) {
    const CheckRun r = Check("run " + Setup(Example()) + " --json");
    ASSERT_EQ(r.status, 1);
    std::vector<std::string> errors;
    for (const std::string& line : r.lines)
        if (line.find("\"condition\": ") != std::string::npos && line.find("{\"lineNumber\"") == 2)
            errors.push_back(line);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(Field(errors[0], "lineNumber"), "120");
    EXPECT_EQ(Field(errors[0], "condition"), "8");
    EXPECT_EQ(Field(errors[0], "text"), "\"Konturverletzung\"");
    const auto gouges = Gouges(r);
    ASSERT_EQ(gouges.size(), 1u);
    EXPECT_EQ(Field(gouges[0], "lineNumber"), "120");
    EXPECT_NEAR(std::stod(Field(gouges[0], "depth")), 0.2, kRes);
    // Gouged: the tool's footprint, 0.2 deep; the cells along its circle are in or out.
    const std::string summary = r.lines[r.lines.size() - gouges.size() - 1];
    const double footprint = M_PI * 25, outline = 2 * M_PI * 5 * kRes;
    EXPECT_NEAR(std::stod(Field(summary, "gougedCells")) * kRes * kRes, footprint, outline);
    EXPECT_NEAR(std::stod(Field(summary, "gougedVolume")), footprint * 0.2 / 1000, outline * 0.2 / 1000);
    EXPECT_EQ(std::stod(Field(summary, "largestStock")), 0);

    // The text report names the line the same way.
    const CheckRun text = Check("run " + Setup(Example()));
    std::string all;
    for (const std::string& line : text.lines)
        all += line + "\n";
    EXPECT_NE(all.find("120\tKonturverletzung\n"), std::string::npos) << all;
    EXPECT_NE(all.find("\nZeile 16 (N120)\t0.200 mm\t"), std::string::npos) << all;

    // And the report, measured before its pictures reload the stock.
    const std::string html = dir + "/report.html";
    EXPECT_EQ(Check("run " + Setup(Example()) + " --report " + html).status, 1);
    const std::string page = ReadFile(html);
    const auto section = page.find("<h2 id=\"fertigteil\">");
    ASSERT_NE(section, std::string::npos);
    EXPECT_NE(page.find("<td class=\"n\">0.200</td>", section), std::string::npos);
    EXPECT_NE(page.find("N120 Z-5.2", section), std::string::npos);
}

TEST_F(DesignCheckTest, TheCorrectProgramLeavesNeitherGougeNorStock) {
    const CheckRun r = Check("run " + Setup(CorrectProgram()) + " --json");
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(Gouges(r).empty());
    const std::string summary = LastLine(r);
    EXPECT_EQ(Field(summary, "gougedCells"), "0");
    // Stock is measured beyond the tolerance (half the resolution here): none is left.
    EXPECT_EQ(std::stod(Field(summary, "largestStock")), 0);
    EXPECT_EQ(std::stod(Field(summary, "stockVolume")), 0);
}

TEST_F(DesignCheckTest, TheDesignFromTheCommandLine) {
    const std::string stl = kExamples + "/pocket_design.stl";
    const std::string setup = Setup(Example(), false);
    struct Case {
        std::string args;
        int status;
        std::size_t gouges;
    } cases[] = {
        {"", 1, 1},                 // placed on the stock's corner, the default tolerance
        {" --tolerance 0.5", 0, 0}, // the 0.2 mm lie within the tolerance
        {" --tolerance 0.15", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CheckRun r = Check("run " + setup + " --design " + stl + c.args + " --json");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(Gouges(r).size(), c.gouges);
    }
    // Without a design there is no comparison, and a tolerance without a design is a usage error.
    const CheckRun none = Check("run " + setup + " --json");
    EXPECT_EQ(Field(LastLine(none), "design"), "<missing>");
    EXPECT_EQ(Check("run " + setup + " --tolerance 0.1").status, 2);
    EXPECT_EQ(Check("run " + setup + " --design " + stl + " --tolerance -1").status, 2);
}

TEST_F(DesignCheckTest, HostileDesignFilesAreRefusedWithTheirReason) {
    const std::string setup = Setup(Example(), false);
    const std::string tri = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                            "endloop\nendfacet\n";
    struct Case {
        const char* name;
        std::string content;
        const char* reason;
    } cases[] = {
        {"empty.stl", "", "konnte nicht"},
        {"flat.stl", "solid s\n" + tri + "endsolid s\n", "flach"},
        {"sheet.stl",
         "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 1\nvertex 0 1 "
         "0.5\nendloop\nendfacet\n"
         "endsolid s\n",
         "nicht geschlossen"},
        {"nan.stl",
         "solid s\nfacet normal 0 0 1\nouter loop\nvertex nan 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
         "endloop\nendfacet\nendsolid s\n",
         "konnte nicht"},
        {"truncated.stl", "solid s\n" + tri + tri.substr(0, tri.find("vertex 1")), "unvollständig"},
        {"binary-count.stl", std::string(80, 'x') + std::string("\xff\xff\xff\x7f", 4) + std::string(50, 0),
         "unvollständig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.content);
        const CheckRun r = CheckErrors("run " + setup + " --design " + path);
        EXPECT_EQ(r.status, 2);
        std::string all;
        for (const std::string& line : r.lines)
            all += line + "\n";
        EXPECT_NE(all.find(c.reason), std::string::npos) << all;
    }
    // A missing file named in the setup file is unusable input too.
    std::string ini = ReadFile(Setup(Example()));
    ini = std::regex_replace(ini, std::regex("pocket_design\\.stl"), "no_such_design.stl");
    EXPECT_EQ(Check("run " + Write("missing.ini", ini)).status, 2);
}

TEST_F(DesignCheckTest, AProjectKeepsTheDesignAndItsGouges) {
    const std::string withDesign = dir + "/with.sim", without = dir + "/without.sim";
    ASSERT_EQ(Check("run " + Setup(Example()) + " --save-project " + withDesign).status, 1);
    const CheckRun opened = Check("open " + withDesign + " --json");
    EXPECT_EQ(opened.status, 1);
    ASSERT_EQ(Gouges(opened).size(), 1u);
    EXPECT_EQ(Field(Gouges(opened)[0], "lineNumber"), "120");

    // Without a design the file is what it always was: the design module is the file's tail.
    ASSERT_EQ(Check("run " + Setup(Example(), false) + " --save-project " + without).status, 0);
    const std::string a = ReadFile(withDesign), b = ReadFile(without);
    ASSERT_GT(a.size(), b.size());
    EXPECT_EQ(a.substr(b.size(), 4), "KDSN");

    // A design module cut short is a damaged file.
    const std::string cut = Write("cut.sim", a.substr(0, b.size() + 100));
    EXPECT_EQ(Check("open " + cut).status, 2);
}

// In English the comparison, the condition and its CI rule speak English; the rule id and the numbers
// stay as they are in German.
TEST_F(DesignCheckTest, TheComparisonSpeaksEnglish) {
    const std::string setup = Setup(Example());
    const std::string sarif = dir + "/out.sarif", junit = dir + "/out.xml", html = dir + "/report.html";
    const CheckRun text =
        Check("run --lang en " + setup + " --sarif " + sarif + " --junit " + junit + " --report " + html);
    ASSERT_EQ(text.status, 1);
    std::string all;
    for (const std::string& line : text.lines)
        all += line + "\n";
    for (const char* english :
         {"120\tGouge\n", "\nDesign model\n", "\nLargest gouge\t0.200 mm\tX", "\nGouged volume\t",
          "\nRemaining stock, volume\t", "\nLine 16 (N120)\t0.200 mm\t"})
        EXPECT_NE(all.find(english), std::string::npos) << english << "\n" << all;
    EXPECT_EQ(all.find("Konturverletzung"), std::string::npos) << all;

    const std::string s = ReadFile(sarif);
    EXPECT_NE(s.find("{\"id\": \"condition/gouge\", \"shortDescription\": {\"text\": \"Gouge\"}"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("\"ruleId\": \"condition/gouge\""), std::string::npos);
    const std::string j = ReadFile(junit);
    EXPECT_NE(j.find("classname=\"kavrion.condition.gouge\" name=\"Gouge\""), std::string::npos) << j;
    const std::string page = ReadFile(html);
    const auto section = page.find("<h2 id=\"fertigteil\">Design model</h2>");
    ASSERT_NE(section, std::string::npos);
    for (const char* english :
         {"<th>Depth (mm)</th>", "<td>Largest gouge</td>", "<a href=\"#fertigteil\">Design model"})
        EXPECT_NE(page.find(english), std::string::npos) << english;
}
