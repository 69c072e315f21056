// Inputs a checker must refuse with exit status 2 and a reason, or read with a note, instead of
// going on as if nothing were wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

#include "check_support.h"

namespace {

namespace fs = std::filesystem;
using kavrion::test::Check;
using kavrion::test::CheckErrors;
using kavrion::test::CheckRun;
using kavrion::test::Field;
using kavrion::test::ReadFile;

const std::string kData = KAVRION_TEST_DATA "/run/";

// A closed tetrahedron, 10 mm across.
constexpr const char* kTetrahedron =
    "solid t\n"
    "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 0 10 0\nvertex 10 0 0\nendloop\nendfacet\n"
    "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 10 0 0\nvertex 0 0 5\nendloop\nendfacet\n"
    "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 5\nvertex 0 10 0\nendloop\nendfacet\n"
    "facet normal 0 0 0\nouter loop\nvertex 10 0 0\nvertex 0 10 0\nvertex 0 0 5\nendloop\nendfacet\n"
    "endsolid t\n";

std::string Joined(const CheckRun& r) {
    std::string all;
    for (const std::string& line : r.lines)
        all += line + "\n";
    return all;
}

// `text` with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class HostileTest : public kavrion::test::ScratchDirTest {
  protected:
    HostileTest() : ScratchDirTest("kavrion-hostile-") {}
    // The milling test machine with its [Part] section edited, and a program section for `program`.
    std::string Setup(const std::string& program, const std::string& from = "", const std::string& to = "",
                      const std::string& name = "setup.ini") {
        std::string machine = ReadFile(kData + "mill_machine.ini");
        if (!from.empty()) machine = Replaced(machine, from, to);
        return Write(name, machine + "\n[Program]\nName=" + program + "\nTool=0\nRelIJK=1\nZero=0\n");
    }
};

TEST_F(HostileTest, UnusableSetupsAndProgramsExitTwoWithAReason) {
    const std::string slot = kData + "slot.nc";
    const std::string stlPart = "Type=0\nRes=0.5";
    struct Case {
        std::string what, args, says;
    } cases[] = {
        {"no program section", "run " + Write("np.ini", ReadFile(kData + "mill_machine.ini")),
         "names no program"},
        {"empty program", "run " + Setup(Write("empty.nc", "")), "is empty"},
        {"blank program", "run " + Setup(Write("blank.nc", "\n  \n\t\r\n"), "", "", "b.ini"), "is empty"},
        {"device as program", "run " + Setup("/dev/zero", "", "", "z.ini"), "/dev/zero"},
        {"missing STL part",
         "run " + Setup(slot, stlPart, "Type=2\nName=" + dir + "/none.stl\nRes=0.5", "m.ini"), "none.stl"},
        {"STL without a triangle",
         "run " + Setup(slot, stlPart,
                        "Type=2\nName=" + Write("e.stl", "solid e\nendsolid e\n") + "\nRes=0.5", "e.ini"),
         "e.stl"},
        {"block too large for memory",
         "run " + Setup(slot, "SizeX=100\nSizeY=100", "SizeX=40000\nSizeY=40000\nRes=0.02", "big.ini"),
         "Arbeitsspeicher"},
        {"STL model too large for memory",
         "run " + Setup(slot, stlPart,
                        "Type=2\nName=" + Write("t.stl", kTetrahedron) + "\nScale=5000\nRes=0.02", "bs.ini"),
         "Arbeitsspeicher"},
        {"automatic block too large for memory",
         "run " + Setup(Write("far.nc", "T1 M6\nG0 X0 Y0 Z5\nG1 X90000 Y90000 Z-5 F100\n"), "Type=0",
                        "Type=1", "ba.ini"),
         "Arbeitsspeicher"},
        {"dump with a missing setup", "dump --setup " + dir + "/missing.ini " + slot, "missing.ini"},
        {"tools with a missing setup", "tools --setup " + dir + "/missing.ini", "missing.ini"},
        {"export to a folder that does not exist",
         "run " + Setup(slot, "", "", "x.ini") + " --export-stl " + dir + "/no/part.stl", "No such file"},
    };
    for (const Case& c : cases) {
        const CheckRun r = CheckErrors(c.args);
        EXPECT_EQ(r.status, 2) << c.what << "\n" << Joined(r);
        EXPECT_NE(Joined(r).find(c.says), std::string::npos) << c.what << "\n" << Joined(r);
    }
}

TEST_F(HostileTest, OptionValuesOutOfRangeAreRefused) {
    const std::string setup = Setup(kData + "slot.nc");
    const std::string out = dir + "/opt.nc";
    const std::string good = " --target 5 --overshoot 10 --min-feed 50 --max-feed 2000";
    struct Case {
        std::string options;
    } cases[] = {
        {" --target 5 --overshoot 10 --min-feed 0 --max-feed 2000"},
        {" --target 5 --overshoot 10 --min-feed -1 --max-feed 2000"},
        {" --target 5 --overshoot 10 --min-feed 3000 --max-feed 2000"},
        {" --target 5 --overshoot 10 --min-feed 50 --max-feed 1e400"},
        {" --target 0 --overshoot 10 --min-feed 50 --max-feed 2000"},
        {" --target 5 --overshoot 1e400 --min-feed 50 --max-feed 2000"},
        {" --target 5 --overshoot -1 --min-feed 50 --max-feed 2000"},
    };
    for (const Case& c : cases) {
        const CheckRun r = CheckErrors("run " + setup + " --optimise " + out + c.options);
        EXPECT_EQ(r.status, 2) << c.options << "\n" << Joined(r);
        EXPECT_FALSE(fs::exists(out)) << c.options;
    }
    ASSERT_EQ(Check("run " + setup + " --optimise " + out + good).status, 0);
    EXPECT_EQ(ReadFile(out).find("F-"), std::string::npos);
    for (const char* size : {"1e300x1e300", "800x-600", "0x600", "800.5x600", "70000x600"})
        EXPECT_EQ(Check("run " + setup + " --size " + size).status, 2) << size;
}

// The dialog would not take these; the setup file's values are reported and the defaults kept, so
// the times stay finite and add up.
TEST_F(HostileTest, MachineValuesOutOfRangeKeepTheirDefaults) {
    std::string machine = ReadFile(kData + "mill_machine.ini");
    machine = Replaced(machine, "FastFeed=5000", "FastFeed=-5");
    machine = Replaced(machine, "TimeFactor=1", "TimeFactor=0\nToolChgTime=-3");
    machine = Replaced(machine, "SizeX=100", "SizeX=-100");
    const std::string setup =
        Write("bad.ini", machine + "\n[Program]\nName=" + kData + "slot.nc\nTool=0\nRelIJK=1\nZero=0\n");
    const CheckRun errors = CheckErrors("run " + setup);
    EXPECT_EQ(errors.status, 0) << Joined(errors);
    for (const char* key : {"FastFeed=-5", "TimeFactor=0", "ToolChgTime=-3"})
        EXPECT_NE(Joined(errors).find(key), std::string::npos) << key << "\n" << Joined(errors);

    const CheckRun r = Check("run " + setup + " --json");
    ASSERT_EQ(r.status, 0);
    const std::string report = Joined(r);
    const auto times = report.find("\"before\": ");
    ASSERT_NE(times, std::string::npos);
    const std::string before = report.substr(times);
    double sum = 0;
    for (const char* key : {"rapid", "cutting", "emptyMoves", "toolChange"}) {
        const double v = std::stod(Field(before, key));
        EXPECT_TRUE(std::isfinite(v) && v >= 0) << key;
        sum += v;
    }
    EXPECT_GT(sum, 0);
    EXPECT_NEAR(std::stod(Field(before, "total")), sum, 1e-9 * sum);
    // The block of size -100 is the block of size 100: the slot (50 x 10 x 5 mm) cuts material.
    double removed = 0;
    for (const std::string& line : r.lines)
        if (line.find("\"lineNumber\": 50,") != std::string::npos)
            removed = std::stod(Field(line, "removedVolume"));
    EXPECT_GT(removed, 2.0);
}

// A save stopped by the file-size limit fails, says so and leaves the old file as it was and no
// temporary file beside it.
TEST_F(HostileTest, SaveOverTheFileSizeLimitKeepsTheOldFile) {
    const std::string setup = Setup(kData + "slot.nc");
    const std::string project = Write("old.sim", "old project");
    const CheckRun r = CheckErrors("run " + setup + " --save-project " + project, "ulimit -f 2; ");
    EXPECT_EQ(r.status, 2) << Joined(r);
    EXPECT_EQ(ReadFile(project), "old project");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"old.sim", "setup.ini"}));
}

mode_t NodeType(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A FIFO named as setup, tool file or project would block the open for ever (no writer comes):
// every command refuses it at once, as the program and STL readers do.
TEST_F(HostileTest, FifosGivenAsInputsAreRefusedAtOnce) {
    const std::string fifo = dir + "/input.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& args : {"run " + fifo, "tools --setup " + fifo, "tol " + fifo, "open " + fifo,
                                    "dump --setup " + fifo + " " + kData + "slot.nc"}) {
        // The timeout only ends a hang; a sound run answers at once.
        const CheckRun r = CheckErrors(args, "timeout 300 env ");
        EXPECT_EQ(r.status, 2) << args << "\n" << Joined(r);
        EXPECT_NE(Joined(r).find("input.fifo"), std::string::npos) << args << "\n" << Joined(r);
        EXPECT_EQ(NodeType(fifo), S_IFIFO) << args;
    }
}

// Every output aimed at a FIFO or a device node is written into it, never replaced by a regular
// file (with /dev/null as root that would remove the system's null device); a FIFO nobody reads
// fails at once.
TEST_F(HostileTest, OutputsAimedAtFifosOrDevicesNeverReplaceThem) {
    const std::string setup = Setup(kData + "slot.nc");
    const std::string fifo = dir + "/out.fifo", device = dir + "/null";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; // as root only
    const std::string optimise = " --target 5 --overshoot 10 --min-feed 50 --max-feed 2000 --optimise ";
    for (const std::string& option :
         std::vector<std::string>{" --report ", " --export-stl ", " --save-project ", optimise}) {
        const CheckRun toFifo = CheckErrors("run " + setup + option + fifo, "timeout 300 env ");
        EXPECT_EQ(toFifo.status, 2) << option << Joined(toFifo);
        EXPECT_EQ(NodeType(fifo), S_IFIFO) << option;
        if (!haveDevice) continue;
        const CheckRun toDevice = CheckErrors("run " + setup + option + device);
        EXPECT_LE(toDevice.status, 1) << option << Joined(toDevice);
        EXPECT_EQ(NodeType(device), S_IFCHR) << option;
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names.size(), haveDevice ? 3u : 2u) << "no temporary file may stay";
}

// The snapshot goes through a temporary file of its own: a file that happens to bear the name the
// picture plus ".tmp" is neither overwritten nor removed.
TEST_F(HostileTest, SnapshotLeavesOtherFilesAlone) {
    const std::string setup = Setup(kData + "slot.nc");
    const std::string notes = Write("shot.png.tmp", "my notes, not a picture");
    const CheckRun r = CheckErrors("run " + setup + " --snapshot " + dir + "/shot.png --size 64x48");
    if (r.status == 2 && Joined(r).find("cannot write") == std::string::npos)
        GTEST_SKIP() << "no picture can be drawn here: " << Joined(r);
    EXPECT_LE(r.status, 1) << Joined(r);
    EXPECT_EQ(ReadFile(notes), "my notes, not a picture");
    EXPECT_EQ(ReadFile(dir + "/shot.png").substr(0, 4), "\x89PNG");
}

} // namespace
