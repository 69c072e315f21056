// Every real-world program of the shared corpus runs to the end with finite figures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "check_support.h"

namespace {

namespace fs = std::filesystem;
using kavrion::test::Check;
using kavrion::test::Field;
using kavrion::test::ReadFile;
using kavrion::test::ScratchDirTest;

// Tool sections for the numbers the corpus uses.
std::string Tools(bool turning) {
    std::string out;
    // Each listed tool number gets the same section, so whichever of these numbers a corpus
    // program calls resolves to a defined tool.
    for (int t : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 20}) {
        out += "[Tool" + std::to_string(t) + "]\n";
        // Lathe programs get a turning insert's angles, lengths and nose radius; the others get
        // one 10 mm end mill.
        out += turning
                   ? "AngleL1=90\nLengthL1=10\nAngleL2=35\nLengthL2=6\nAngleR2=35\nLengthR2=6\nAngleR1=90\n"
                     "LengthR1=10\nFreeAngle=7\nCutAngle=0\nHeight=5\nRadius=0.4\n"
                   : "FluteDiameter=10\nTipDiameter=10\nShankDiameter=10\nTotalLength=75\nFreeLength=40\n"
                     "FluteLength=25\nCuttingLength=22\n";
    }
    return out;
}

// A folder of its own: another build's suite may run the same test at the same time.
class Corpus : public ScratchDirTest {
  protected:
    Corpus() : ScratchDirTest("kavrion-corpus-run-") {}
};

TEST_F(Corpus, EveryProgramRunsWithFiniteFigures) {
    const fs::path corpus = KAVRION_CORPUS_DIR;
    // Skipped rather than failed when the corpus folder is absent, so the suite still passes
    // without it.
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus beside the project";
    int ran = 0;
    for (const char* folder : {"din", "lathe", "heidenhain", "isel"}) {
        // Only the lathe folder gets the turning machine file and turning tools; the other folders
        // use the milling ones.
        const bool turning = std::string(folder) == "lathe";
        for (const auto& entry : fs::directory_iterator(corpus / folder)) {
            const std::string path = entry.path().string();
            const std::string ext = entry.path().extension().string();
            // The extension picks FileType: ".h" gives 2, ".ncp" gives 3, and anything else gives
            // 1.
            const int type = ext == ".h" ? 2 : ext == ".ncp" ? 3 : 1;
            SCOPED_TRACE(path);
            // One setup path per test folder, overwritten for each program, so nothing from the
            // previous program is left in it.
            const std::string setup = dir + "/setup.ini";
            std::ofstream(setup) << ReadFile(std::string(KAVRION_TEST_DATA) + "/run/" +
                                             (turning ? "corpus_lathe.ini" : "corpus_mill.ini"))
                                 << Tools(turning) << "[Program]\nName=" << path << "\nFileType=" << type
                                 << "\nTool=1\nRelIJK=1\nZero=0\n";
            const auto r = Check("run " + setup + " --json");
            // Status 2 would mean the program could not be checked at all; 0 or 1 both count as
            // having run to the end.
            ASSERT_LE(r.status, 1);
            ASSERT_GT(r.lines.size(), 3u);
            for (const std::string& line : r.lines) {
                // Only the per-block JSON entries carry these keys; other lines are skipped.
                if (line.find("{\"index\"") == std::string::npos) continue;
                for (const char* key : {"pathLength", "removedVolume", "cutSection", "optimisedFeed"})
                    ASSERT_NE(Field(line, key), "null") << line;
            }
            for (const std::string& line : r.lines) {
                // A null anywhere in the times line is taken as a figure that is not finite.
                if (line.find("\"times\"") != std::string::npos) {
                    EXPECT_EQ(line.find("null"), std::string::npos);
                }
            }
            ++ran;
        }
    }
    // Guards against the folders being present but nearly empty, which would pass the loop
    // vacuously.
    EXPECT_GT(ran, 30);
}

} // namespace
