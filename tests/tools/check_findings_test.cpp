// What only a run finds, and settings that come in other ways than the dialog: each is said where it
// happens (a note on the line, a line on standard error) instead of giving a quietly wrong figure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "check_support.h"

namespace {

using kavrion::test::Check;
using kavrion::test::CheckErrors;
using kavrion::test::CheckRun;
using kavrion::test::Field;
using kavrion::test::ReadFile;

std::string Joined(const CheckRun& r) {
    std::string all;
    for (const std::string& line : r.lines)
        all += line + "\n";
    return all;
}

// A 200 x 200 x 100 mill with MaxFeed 5000, a D10 end mill (T1), a D6 drill (T2) and a
// 100 x 50 x 20 block at 0.2 mm; `tools` replaces or adds tool sections.
std::string Machine(const std::string& tools = "") {
    return "[Machine]\nTurning=0\nMaxPosX=200\nMaxPosY=200\nMaxPosZ=100\nFastFeed=5000\nMaxFeed=5000\n"
           "TimeFactor=1\nToolChgTime=30\n"
           "[Tool1]\nFluteDiameter=10\nTipDiameter=10\nShankDiameter=10\nTotalLength=60\nFreeLength=40\n"
           "FluteLength=35\nCuttingLength=25\n"
           "[Tool2]\nFluteDiameter=6\nTipDiameter=0\nShankDiameter=6\nAngle=59\nTotalLength=60\n"
           "FreeLength=40\nFluteLength=35\nCuttingLength=25\n" +
           tools + "[Part]\nType=0\nSizeX=100\nSizeY=50\nSizeZ=20\nRes=0.2\n";
}

// The "before" times of a JSON report: rapid + cutting + empty moves, and the total.
struct Times {
    double moves = 0, total = 0;
};
Times BeforeTimes(const CheckRun& r) {
    const std::string report = Joined(r);
    const auto at = report.find("\"before\": ");
    if (at == std::string::npos) return {NAN, NAN};
    const std::string before = report.substr(at);
    Times t;
    for (const char* key : {"rapid", "cutting", "emptyMoves"})
        t.moves += std::stod(Field(before, key));
    t.total = std::stod(Field(before, "total"));
    return t;
}

class FindingsTest : public kavrion::test::ScratchDirTest {
  protected:
    FindingsTest() : ScratchDirTest("kavrion-findings-") {}
    // A setup for the program `text` on `machine`.
    std::string Setup(const std::string& name, const std::string& text,
                      const std::string& machine = Machine()) {
        const std::string program = Write(name + ".nc", text);
        return Write(name + ".ini", machine + "[Program]\nName=" + program + "\nFileType=1\nZero=0\n");
    }
};

// A cycle the library refuses (it then does nothing) is a note naming what is wrong, and --strict
// fails; a sound cycle removes material without a note.
TEST_F(FindingsTest, RefusedCyclesAreNoted) {
    struct Case {
        const char* what;
        const char* cycle; // line N40 after T at X50 Y25 Z25
        int tool;
        const char* noted; // nullptr: the cycle runs
    } cases[] = {
        {"drilling", "G81 Z-15 D5 H2 F100", 2, nullptr},
        {"drilling without H", "G81 Z-15 D5 F100", 2, "Sicherheitsabstand H"},
        {"drilling to a Z above the start", "G81 Z30 D5 H2 F100", 2, "Tiefe Z30"},
        {"pocket without H", "G86 Z-6 U40 V20 I0 K5 D2 E100 F200", 1, "Sicherheitsabstand H"},
        {"pocket narrower than the tool", "G86 Z-6 U4 V20 I0 K5 D2 E100 H2 F200", 1,
         "schmaler als der Werkzeugdurchmesser 10"},
    };
    for (const Case& c : cases) {
        const std::string setup = Setup("cycle", "N10 T" + std::to_string(c.tool) +
                                                     " M6\nN20 S3000 M3 M8\nN30 G0 X50 Y25 Z25\nN40 " +
                                                     c.cycle + "\nN50 G80 G0 Z50\nN60 M30\n");
        const CheckRun r = Check("run " + setup + " --json --strict");
        const std::string report = Joined(r);
        double removed = -1;
        for (const std::string& line : r.lines)
            if (line.find("\"lineNumber\": 40,") != std::string::npos &&
                line.find("\"index\"") != std::string::npos)
                removed = std::stod(Field(line, "removedVolume"));
        if (!c.noted) {
            EXPECT_EQ(report.find("\"kind\": \"cycle\""), std::string::npos) << c.what << "\n" << report;
            EXPECT_GT(removed, 0) << c.what;
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(removed, -1) << c.what;
        EXPECT_NE(report.find("\"kind\": \"cycle\""), std::string::npos) << c.what << "\n" << report;
        EXPECT_NE(report.find(c.noted), std::string::npos) << c.what << "\n" << report;
    }
}

// A feed above MaxFeed runs and is timed at MaxFeed, with a note; a feed move before any F is a note
// too. Both fail --strict.
TEST_F(FindingsTest, FeedsAboveTheMachineOrMissingAreNoted) {
    auto program = [](const char* feed) {
        return std::string("N10 T1 M6\nN20 G0 X10 Y10 Z30 S3000 M3 M8\nN30 G1 Z15 ") + feed +
               "\nN40 G1 X90\nN90 G0 Z30\nN95 M30\n";
    };
    const CheckRun atMax = Check("run " + Setup("f5000", program("F5000")) + " --json --strict");
    ASSERT_EQ(Joined(atMax).find("\"kind\": \"feed\""), std::string::npos) << Joined(atMax);
    struct Case {
        const char* what;
        const char* feed;
        const char* noted;
    } cases[] = {
        {"ten times MaxFeed", "F50000", "50000 mm/min"},
        {"no F at all", "", "kein F programmiert"},
    };
    for (const Case& c : cases) {
        const CheckRun r = Check("run " + Setup("feed", program(c.feed)) + " --json --strict");
        const std::string report = Joined(r);
        EXPECT_EQ(r.status, 1) << c.what << "\n" << report;
        EXPECT_NE(report.find("\"kind\": \"feed\""), std::string::npos) << c.what;
        EXPECT_NE(report.find(c.noted), std::string::npos) << c.what << "\n" << report;
        // Either way the control runs the moves at MaxFeed, and so are they timed.
        EXPECT_NEAR(BeforeTimes(r).moves, BeforeTimes(atMax).moves, 1e-9) << c.what;
    }
}

// A tool the simulation cannot use, or that no maker could build, is named with what is wrong with
// it, not called too large, and not only "Werkzeug fehlt".
TEST_F(FindingsTest, ToolNotesSayWhatIsWrong) {
    const std::string lathe = ReadFile(KAVRION_TEST_DATA "/run/lathe_machine.ini");
    std::string impossibleInsert = lathe;
    impossibleInsert.replace(impossibleInsert.find("LengthL2=6"), 10, "LengthL2=0");
    struct Case {
        const char* what;
        std::string machine;
        const char* program;
        const char* noted;
    } cases[] = {
        {"a 0.1 mm tool",
         Machine("[Tool3]\nFluteDiameter=0.1\nTipDiameter=0.1\nTotalLength=60\nFreeLength=40\n"
                 "FluteLength=35\nCuttingLength=25\n"),
         "T3 M6\nS3000 M3 M8\nG0 X10 Y10 Z30\nG1 Z15 F500\nG1 X90\n", "zu klein"},
        {"a free-form tool without segments",
         Machine("[Tool3]\nFree=1\nFluteDiameter=10\nFreeLength=40\nCuttingLength=25\nSegCnt=0\n"),
         "T3 M6\nS3000 M3 M8\nG0 X10 Y10 Z30\nG1 Z15 F500\nG1 X90\n", "ohne Segmente"},
        {"a flank angle of 90 degrees",
         Machine("[Tool3]\nFluteDiameter=10\nTipDiameter=0\nAngle=90\nTotalLength=60\nFreeLength=40\n"
                 "FluteLength=35\nCuttingLength=25\n"),
         "T3 M6\nS3000 M3 M8\nG0 X10 Y10 Z30\nG1 Z15 F500\nG1 X90\n", "Winkel 90"},
        {"an insert without its L2 edge", impossibleInsert,
         "T1 M6\nS1000 M3 M8\nG0 X45 Z2\nG1 X30 Z0 F0.2\nG1 Z-20\n", "L2: Länge 0"},
    };
    for (const Case& c : cases) {
        const CheckRun r = Check("run " + Setup("tool", c.program, c.machine) + " --json --strict");
        const std::string report = Joined(r);
        EXPECT_EQ(r.status, 1) << c.what << "\n" << report;
        EXPECT_NE(report.find("\"kind\": \"tool\""), std::string::npos) << c.what << "\n" << report;
        EXPECT_NE(report.find(c.noted), std::string::npos) << c.what << "\n" << report;
        EXPECT_EQ(report.find("zu gro"), std::string::npos) << c.what << "\n" << report;
    }
}

// Time factor, tool-change time and rapid feed get the one range check whichever way they come in:
// set over the stored settings, from the setup file, from a project's machine module. A refused
// value is named, never kept, and the times stay those of the fresh-start machine.
TEST_F(FindingsTest, TimeSettingsAreCheckedEveryWayIn) {
    const std::string program = "T1 M6\nS3000 M3\nG0 X10 Y10 Z30\nG1 Z15 F500\nG1 X90\nG0 Z30\n";
    // No time settings in the file: the stored (fresh-start) ones apply.
    const std::string machine =
        "[Machine]\nMaxPosX=200\nMaxPosY=200\nMaxPosZ=100\nMaxFeed=5000\n"
        "[Tool1]\nFluteDiameter=10\nTipDiameter=10\nTotalLength=60\nFreeLength=40\n"
        "FluteLength=35\nCuttingLength=25\n[Part]\nType=0\nSizeX=100\nSizeY=50\nSizeZ=20\n"
        "Res=0.5\n";
    const std::string setup = Setup("times", program, machine);
    const CheckRun fresh = Check("run " + setup + " --json");
    ASSERT_NE(fresh.status, 2);
    const Times want = BeforeTimes(fresh);
    ASSERT_GT(want.total, 0);
    struct Case {
        const char* what;
        std::string args;
        const char* said;
    } cases[] = {
        {"negative time factor", "--set MchTimeFactor=-1", "MchTimeFactor=-1"},
        {"time factor 0", "--set MchTimeFactor=0", "MchTimeFactor=0"},
        {"huge time factor", "--set MchTimeFactor=1e308", "MchTimeFactor=1e+308"},
        {"huge tool-change time", "--set MchToolChgTime=1e300", "MchToolChgTime=1e+300"},
        {"rapid feed of almost nothing", "--set MchFastFeed=0.001", "MchFastFeed=0.001"},
    };
    for (const Case& c : cases) {
        const std::string args = setup + " " + c.args;
        const CheckRun errors = CheckErrors("run " + args + " --json");
        EXPECT_NE(errors.status, 2) << c.what << "\n" << Joined(errors);
        EXPECT_NE(Joined(errors).find(c.said), std::string::npos) << c.what << "\n" << Joined(errors);
        EXPECT_EQ(Joined(errors).find("kept -1"), std::string::npos) << c.what << "\n" << Joined(errors);
        const Times t = BeforeTimes(Check("run " + args + " --json"));
        EXPECT_NEAR(t.total, want.total, 1e-9) << c.what;
    }
    // The setup file's own empty value keeps the stored one, which was brought into range first.
    std::string withEmpty = ReadFile(setup);
    withEmpty.replace(withEmpty.find("[Machine]\n"), 10, "[Machine]\nTimeFactor=\n");
    const std::string emptySetup = Write("emptyfactor.ini", withEmpty);
    const CheckRun said = CheckErrors("run " + emptySetup + " --set MchTimeFactor=-1");
    EXPECT_EQ(Joined(said).find("kept -1"), std::string::npos) << Joined(said);
    EXPECT_NEAR(BeforeTimes(Check("run " + emptySetup + " --set MchTimeFactor=-1 --json")).total, want.total,
                1e-9);

    // A project whose machine module holds a time factor of -1 (offset 56 of the module after the
    // 4-byte version) opens with the fresh-start factor and says so.
    const std::string project = dir + "/p.sim";
    ASSERT_NE(Check("run " + setup + " --save-project " + project).status, 2);
    std::string bytes = ReadFile(project);
    ASSERT_GT(bytes.size(), 4u + 648u);
    const double minusOne = -1;
    std::memcpy(&bytes[4 + 56], &minusOne, sizeof minusOne);
    std::ofstream(project, std::ios::binary | std::ios::trunc) << bytes;
    const CheckRun opened = CheckErrors("open " + project);
    EXPECT_NE(Joined(opened).find("TimeFactor=-1"), std::string::npos) << Joined(opened);
    EXPECT_NEAR(BeforeTimes(Check("open " + project + " --json")).total, want.total, 1e-9);
}

// A number the setup reader cannot read whole ("80,5", "1e400") keeps the value before it and is
// named with key and value; it never becomes the number's leading part or 0.
TEST_F(FindingsTest, UnreadableSetupNumbersAreNamed) {
    const std::string program = "T1 M6\nS3000 M3\nG0 X10 Y10 Z30\nG1 Z15 F500\nG1 X90\n";
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* said;
    } cases[] = {
        {"decimal comma in a size", "SizeX=100", "SizeX=80,5", "SizeX=80,5: kept"},
        {"decimal comma in the resolution", "Res=0.2", "Res=0,2", "Res=0,2: kept"},
        {"a size beyond double", "SizeX=100", "SizeX=1e400", "SizeX=1e400: kept"},
        {"decimal comma in MaxFeed", "MaxFeed=5000", "MaxFeed=80,5", "MaxFeed=80,5: kept"},
    };
    for (const Case& c : cases) {
        std::string machine = Machine();
        machine.replace(machine.find(c.from), std::strlen(c.from), c.to);
        const CheckRun r = CheckErrors("run " + Setup("numbers", program, machine));
        EXPECT_NE(r.status, 2) << c.what << "\n" << Joined(r);
        EXPECT_NE(Joined(r).find(c.said), std::string::npos) << c.what << "\n" << Joined(r);
    }
    // A zero offset of the program section too.
    const std::string offset = Setup("offset", program);
    std::string text = ReadFile(offset);
    text += "G54X=12,5\n";
    const CheckRun r = CheckErrors("run " + Write("offset2.ini", text));
    EXPECT_NE(Joined(r).find("G54X=12,5: kept 0"), std::string::npos) << Joined(r);
}

// Messages that named the wrong cause: a part scaled beyond any machine is no lack of memory, and a
// number option out of range says which option and why, not only the usage line.
TEST_F(FindingsTest, MessagesNameTheCause) {
    const std::string program = "T1 M6\nG0 X10 Y10 Z30\n";
    // A closed model (a tetrahedron): an open one would be refused before its size is looked at.
    std::string solid = "solid t\n";
    const char* const corners[4][3] = {{"0 0 0", "0 10 0", "10 0 0"},
                                       {"0 0 0", "10 0 0", "0 0 5"},
                                       {"0 0 0", "0 0 5", "0 10 0"},
                                       {"10 0 0", "0 10 0", "0 0 5"}};
    for (const auto& f : corners)
        solid += std::string("facet normal 0 0 0\nouter loop\nvertex ") + f[0] + "\nvertex " + f[1] +
                 "\nvertex " + f[2] + "\nendloop\nendfacet\n";
    const std::string stl = Write("t.stl", solid + "endsolid t\n");
    std::string machine = Machine();
    machine.replace(machine.find("Type=0"), 6, "Type=2\nName=" + stl + "\nScale=1e300");
    const CheckRun scaled = CheckErrors("run " + Setup("scaled", program, machine));
    EXPECT_EQ(scaled.status, 2);
    EXPECT_NE(Joined(scaled).find("passt auf keine Maschine"), std::string::npos) << Joined(scaled);
    EXPECT_EQ(Joined(scaled).find("Arbeitsspeicher"), std::string::npos) << Joined(scaled);

    const std::string setup = Setup("opt", program);
    for (const char* option : {"--min-feed 1e400", "--max-feed abc", "--target 5x"}) {
        const CheckRun r = CheckErrors("run " + setup + " --optimise " + dir +
                                       "/o.nc --target 5 --overshoot 10 "
                                       "--min-feed 50 --max-feed 2000 " +
                                       option);
        EXPECT_EQ(r.status, 2) << option;
        const std::string name = std::string(option).substr(0, std::string(option).find(' '));
        EXPECT_NE(Joined(r).find("kavrion-check: " + name), std::string::npos) << option << "\n" << Joined(r);
    }
}

} // namespace
