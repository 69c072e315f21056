#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sys/stat.h>

#include "load_fixture.h"
#include "resources/strings.h"
#include "tests/platform/limited_child.h"

namespace kavrion {
namespace {

using test::LoadedProgram;

void ExpectSane(const Program& prog) {
    ASSERT_FALSE(prog.blocks.empty());
    EXPECT_EQ(prog.record.blockCount, static_cast<int>(prog.blocks.size()));
    for (std::size_t i = 0; i < prog.blocks.size(); ++i) {
        const NcBlock& b = prog.blocks[i];
        ASSERT_EQ(b.index, static_cast<int>(i));
        ASSERT_LE(prog.Text(b).size(), 255u);
        for (double v :
             {b.end[0], b.end[1], b.end[2], b.centre[0], b.centre[1], b.centre[2], b.feed, b.speed})
            ASSERT_TRUE(std::isfinite(v)) << "block " << i;
        if (const CycleParams* c = prog.Cycle(b)) {
            for (double v : {c->U, c->V, c->Z, c->R, c->D, c->I, c->E, c->H, c->K})
                ASSERT_TRUE(std::isfinite(v));
        }
    }
    EXPECT_EQ(prog.blocks.back().textSize, 1u);
}

// Random bytes, biased towards the characters the readers act on, for every dialect.
TEST(Robustness, RandomBytesLoadInEveryDialect) {
    const std::string alphabet = "NGXYZIJKUVRDEHSFTMLCPQ0123456789+-.,;()[]%/* \t\r\n\0\xff";
    std::mt19937 rng(20261216);
    for (int round = 0; round < 60; ++round) {
        std::string text;
        const std::size_t len = rng() % 4000;
        for (std::size_t i = 0; i < len; ++i)
            text += (rng() % 4 == 0) ? static_cast<char>(rng() & 0xff) : alphabet[rng() % alphabet.size()];
        if (round % 10 == 0) text += std::string(5000, '9'); // a number far beyond double
        for (int type : {FileDin, FileHeidenhain, FileIsel}) {
            LoadedProgram p;
            ASSERT_TRUE(p.Load(
                text, type, {.inch = round % 2, .relativeIjk = round % 3 == 0, .turning = round % 5 == 0}));
            ExpectSane(p.program());
        }
    }
}

TEST(Robustness, HostileNumbers) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("G1 X1e999 Y--5 Z1.2.3 F" + std::string(400, '9') + "\nG2 I-- J,, K.\n", FileDin));
    ExpectSane(p.program());
    EXPECT_DOUBLE_EQ(p.Block(0).end[0], 1);
    EXPECT_DOUBLE_EQ(p.Block(0).end[1], 0);
    EXPECT_DOUBLE_EQ(p.Block(0).end[2], 1.2);
    EXPECT_GT(p.Block(0).feed, 1e200); // the longest number a line holds is still finite
    ASSERT_TRUE(p.Load("MOVEABS X1e999 Y" + std::string(400, '9') + "\n", FileIsel));
    ExpectSane(p.program());
}

TEST(Robustness, MegabyteLineAndNulBytes) {
    std::string text = "G1 X5" + std::string(1 << 20, 'A');
    text += std::string("\nG1 Y\0"
                        "7\n",
                        8);
    text.push_back('\0');
    LoadedProgram p;
    ASSERT_TRUE(p.Load(text, FileDin));
    ExpectSane(p.program());
    EXPECT_EQ(p.program().blocks.size(), 4u);
    EXPECT_DOUBLE_EQ(p.Block(0).end[0], 5); // the value ends at the first letter
    EXPECT_DOUBLE_EQ(p.Block(1).end[1], 0); // "Y" followed by NUL has no value
}

// A device or a pipe never ends (or never starts): the loader takes regular files only.
TEST(Robustness, ProgramPathsThatAreNoRegularFileAreRefused) {
    LoadedProgram p;
    const std::string fifo = p.TempPath("fifo.nc");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo, p.dir}) {
        EXPECT_FALSE(LoadProgram(p.session->nc, false, path, FileDin)) << path;
        EXPECT_TRUE(p.program().blocks.empty()) << path;
    }
}

// A program whose block list does not fit in what the process may use is refused before anything
// is allocated, with a message that says so (not that the file could not be opened); a small one
// still loads under the same limit.
TEST(Robustness, ProgramTooLargeForTheMemoryLimitIsRefused) {
    LoadedProgram p;
    const std::string big = p.TempPath("empty-lines.nc"), small = p.TempPath("small.nc");
    {
        std::ofstream(big, std::ios::binary) << std::string(1'000'000, '\n'); // ~290 MB of blocks
        std::ofstream(small, std::ios::binary) << "G1 X10 F100\n\n(comment)\n";
    }
    const int status = testing::RunWithDataHeadroom(96u << 20, [&] {
        if (LoadProgram(p.session->nc, false, big, FileDin)) return 1;
        if (!p.program().blocks.empty()) return 2;
        if (p.program().loadFault != ProgramLoadFault::NoMemory) return 5;
        if (ProgramLoadFaultText(p.program().loadFault, big) != FormatMessage(IDS_PROGRAM_NO_MEMORY, {big}))
            return 6;
        if (!LoadProgram(p.session->nc, false, small, FileDin)) return 3;
        if (p.program().loadFault != ProgramLoadFault::None) return 7;
        return p.program().blocks.size() == 4 ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace kavrion
