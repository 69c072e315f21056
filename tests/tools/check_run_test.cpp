// kavrion-check run and open end to end, on setups whose results are known independently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "check_support.h"

namespace {

namespace fs = std::filesystem;
using kavrion::test::Check;
using kavrion::test::CheckRun;
using kavrion::test::Field;
using kavrion::test::ReadFile;

const std::string kData = KAVRION_TEST_DATA "/run/";

class RunTest : public kavrion::test::ScratchDirTest {
  protected:
    RunTest() : ScratchDirTest("kavrion-run-") {}
    // A setup file: the machine, tools and part of `machine`, then the program section for `program`.
    std::string Setup(const std::string& machine, const std::string& program,
                      const std::string& extra = "Zero=0\n") {
        const std::string path = dir + "/setup.ini";
        std::ofstream(path) << ReadFile(kData + machine) << "\n[Program]\nName=" << program
                            << "\nTool=0\nRelIJK=1\n"
                            << extra;
        return path;
    }
};

// The value of a block's field in the --json report, by line number.
double BlockValue(const CheckRun& r, int lineNumber, const std::string& key) {
    const std::string tag = "\"lineNumber\": " + std::to_string(lineNumber) + ",";
    for (const std::string& line : r.lines)
        if (line.find("{\"index\"") != std::string::npos && line.find(tag) != std::string::npos)
            return std::stod(Field(line, key));
    ADD_FAILURE() << "no block with line number " << lineNumber;
    return NAN;
}

TEST_F(RunTest, EachConditionBeginsAtItsLine) {
    const std::string setup = Setup("mill_machine.ini", kData + "conditions.nc");
    const CheckRun r = Check("run " + setup + " --set SimCheckCollisions=1");
    ASSERT_EQ(r.status, 1);
    std::vector<std::string> errors;
    for (std::size_t i = 1; i < r.lines.size() && !r.lines[i].empty(); ++i)
        errors.push_back(r.lines[i]);
    const std::vector<std::string> expected = {
        "70\tEilgangfahrt im Material",
        "80\tLeerfahrt",
        "110\tSpindel ist ausgeschaltet",
        "110\tLeerfahrt",
        "130\tKühlmittel ist ausgeschaltet",
        "130\tLeerfahrt",
        "150\tEndschalter überfahren",
        "150\tLeerfahrt",
        "160\tTischverletzung",
        "190\tKollision Werkzeug/Werkstück",
        "220\tWerkzeug fehlt",
        "220\tLeerfahrt",
    };
    EXPECT_EQ(errors, expected);
    // Collision detection is a setting of the registry only: without it the collision is not listed.
    const CheckRun quiet = Check("run " + setup);
    for (const std::string& line : quiet.lines)
        EXPECT_EQ(line.find("Kollision"), std::string::npos);
}

TEST_F(RunTest, SlotVolumeMatchesTheHandCalculation) {
    const CheckRun r = Check("run " + Setup("mill_machine.ini", kData + "slot.nc") + " --json");
    ASSERT_EQ(r.status, 0);
    // Plunge: a D10 cylinder 5 deep; slot: 50 x 10 x 5 beyond it (mm3 → cm3).
    const double plunge = M_PI * 25 * 5 / 1000, slot = 50.0 * 10 * 5 / 1000;
    // At 0.5 mm cells the tool covers whole cells: the width can be short by up to one cell (5 %).
    EXPECT_NEAR(BlockValue(r, 40, "removedVolume"), plunge, 0.06 * plunge);
    EXPECT_NEAR(BlockValue(r, 50, "removedVolume"), slot, 0.06 * slot);
    EXPECT_DOUBLE_EQ(BlockValue(r, 50, "pathLength"), 50);
    EXPECT_EQ(BlockValue(r, 30, "pathLength"), -1); // the first move only positions the tool
}

// A setup names its program and part model relative to its own folder, wherever the checker runs.
TEST_F(RunTest, RelativeNamesAreFoundBesideTheSetup) {
    std::ofstream(dir + "/here.nc") << ReadFile(kData + "slot.nc");
    std::ofstream(dir + "/here.stl")
        << "solid t\n"
           "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 0 100 0\nvertex 100 0 0\nendloop\nendfacet\n"
           "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 100 0 0\nvertex 0 0 20\nendloop\nendfacet\n"
           "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 20\nvertex 0 100 0\nendloop\nendfacet\n"
           "facet normal 0 0 0\nouter loop\nvertex 100 0 0\nvertex 0 100 0\nvertex 0 0 "
           "20\nendloop\nendfacet\n"
           "endsolid t\n";
    ASSERT_NE(fs::current_path(), fs::path(dir));
    const CheckRun r = Check("run " + Setup("mill_machine.ini", "here.nc") + " --json");
    ASSERT_EQ(r.status, 0);
    EXPECT_DOUBLE_EQ(BlockValue(r, 50, "pathLength"), 50);
    std::string machine = ReadFile(kData + "mill_machine.ini");
    machine.replace(machine.find("Type=0"), 6, "Type=2\nName=here.stl");
    std::ofstream(dir + "/stl.ini") << machine << "\n[Program]\nName=here.nc\nTool=0\nRelIJK=1\nZero=0\n";
    EXPECT_LE(Check("run " + dir + "/stl.ini").status, 1);
}

TEST_F(RunTest, OptimisedFeedsFollowTheFormula) {
    const std::string setup = Setup("mill_machine.ini", kData + "slot.nc");
    const std::string out = dir + "/slot_opt.din";
    const CheckRun r = Check("run " + setup + " --json --optimise " + out +
                             " --target 12 --overshoot 20 --min-feed 100 --max-feed 4000");
    ASSERT_EQ(r.status, 0);
    // c = T / A * f with A = V / (L / f), limited by the peak T (1 + P/100) / section, rounded up.
    auto expectedFeed = [&](int line, double f) {
        const double v = BlockValue(r, line, "removedVolume"), l = BlockValue(r, line, "pathLength");
        const double section = BlockValue(r, line, "cutSection");
        double c = 12 / (v / (l / f)) * f;
        const double limit = 12 * 1.2;
        if (c * section > limit) c = c * limit / (c * section);
        return std::ceil(std::clamp(c, 100.0, 4000.0));
    };
    const double f40 = expectedFeed(40, 300), f50 = expectedFeed(50, 600);
    EXPECT_EQ(BlockValue(r, 40, "optimisedFeed"), f40);
    EXPECT_EQ(BlockValue(r, 50, "optimisedFeed"), f50);
    const std::string text = ReadFile(out);
    EXPECT_NE(text.find("N4 G1 Z15 F" + std::to_string(static_cast<int>(f40)) + "\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("N5 G1 X130 F" + std::to_string(static_cast<int>(f50)) + "\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("N3 G0 X80 Y100 Z25\r\n"), std::string::npos) << text;
}

TEST_F(RunTest, ProjectSaveOpenSaveIsByteExact) {
    const std::string setup = Setup("mill_machine.ini", kData + "slot.nc");
    const std::string a = dir + "/a.sim", b = dir + "/b.sim", stl = dir + "/part.stl";
    const CheckRun first = Check("run " + setup + " --json --save-project " + a + " --export-stl " + stl);
    ASSERT_EQ(first.status, 0);
    const CheckRun reopened = Check("open " + a + " --json --save-project " + b);
    ASSERT_EQ(reopened.status, 0);
    EXPECT_EQ(ReadFile(a), ReadFile(b));
    // The stored state gives the same report as the run that made it.
    EXPECT_EQ(reopened.lines, first.lines);
    const std::string mesh = ReadFile(stl);
    ASSERT_GE(mesh.size(), 84u);
    std::uint32_t count;
    std::memcpy(&count, mesh.data() + 80, 4);
    ASSERT_EQ(mesh.size(), 84 + 50 * static_cast<std::size_t>(count));
    // Facets wound counter-clockwise from outside enclose a positive volume: the block less the slot.
    double volume = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        float f[12];
        std::memcpy(f, mesh.data() + 84 + 50 * i, sizeof f);
        const float *p = f + 3, *q = f + 6, *r = f + 9;
        volume += (p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0]) +
                   p[2] * (q[0] * r[1] - q[1] * r[0])) /
                  6;
    }
    const double removed = BlockValue(first, 40, "removedVolume") + BlockValue(first, 50, "removedVolume");
    EXPECT_NEAR(volume, 100.0 * 100 * 20 - removed * 1000, 0.01 * 200000);
}

TEST_F(RunTest, OtherDialectsRun) {
    const std::string examples = KAVRION_EXAMPLES_DIR;
    for (const char* program : {"/flange.h", "/plate.ncp"}) {
        SCOPED_TRACE(program);
        const std::string type = std::string(program).ends_with(".h") ? "2" : "3";
        // Zero on the workpiece top: the program's origin is the block's upper corner.
        const std::string setup =
            Setup("mill_machine.ini", examples + program, "Zero=2\nFileType=" + type + "\n");
        const CheckRun r = Check("run " + setup + " --json");
        ASSERT_LE(r.status, 1);
        double removed = 0;
        for (const std::string& line : r.lines)
            if (line.find("{\"index\"") != std::string::npos) {
                const double v = std::stod(Field(line, "removedVolume"));
                ASSERT_TRUE(std::isfinite(v));
                if (v > 0) removed += v;
            }
        EXPECT_GT(removed, 0) << "the program cut nothing";
    }
}

TEST_F(RunTest, TurningRemovesTheRing) {
    const std::string examples = KAVRION_EXAMPLES_DIR;
    const CheckRun r = Check("run " + Setup("lathe_machine.ini", examples + "/shaft_turning.nc") + " --json");
    ASSERT_EQ(r.status, 0);
    // N60: the bar D40 turned to D36 over its 50 mm: pi / 4 (40² - 36²) 50 mm³; the nose radius 0.4 and
    // the 0.05 mm profile steps leave a little standing.
    const double ring = M_PI / 4 * (40 * 40 - 36 * 36) * 50 / 1000;
    EXPECT_NEAR(BlockValue(r, 60, "removedVolume"), ring, 0.03 * ring);
    EXPECT_EQ(BlockValue(r, 70, "removedVolume"), 0); // the rapid return runs in the cut groove
}

// The stored turned part is the reload copy (the bar before turning); its record must describe
// those points, or the reopened project saves differently.
TEST_F(RunTest, LatheProjectSaveOpenSaveIsByteExact) {
    const std::string examples = KAVRION_EXAMPLES_DIR;
    const std::string a = dir + "/a.sim", b = dir + "/b.sim";
    const std::string setup = Setup("lathe_machine.ini", examples + "/shaft_turning.nc");
    ASSERT_EQ(Check("run " + setup + " --save-project " + a).status, 0);
    ASSERT_EQ(Check("open " + a + " --save-project " + b).status, 0);
    const std::string first = ReadFile(a);
    ASSERT_GT(first.size(), 0u);
    EXPECT_TRUE(first == ReadFile(b));
}

TEST_F(RunTest, UnusableInput) {
    EXPECT_EQ(Check("run " + dir + "/missing.ini").status, 2);
    EXPECT_EQ(Check("run " + Setup("mill_machine.ini", dir + "/missing.nc")).status, 2);
    EXPECT_EQ(Check("run " + Setup("mill_machine.ini", kData + "slot.nc") + " --set NoSuchValue=1").status,
              2);
    EXPECT_EQ(Check("run " + Setup("mill_machine.ini", kData + "slot.nc") + " --optimise x.din").status, 2);
    std::ofstream(dir + "/junk.sim") << "not a project";
    EXPECT_EQ(Check("open " + dir + "/junk.sim").status, 2);
}

} // namespace
