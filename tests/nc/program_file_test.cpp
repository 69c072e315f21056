#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "load_fixture.h"
#include "nc/program_file.h"
#include "platform/le.h"

namespace kavrion {
namespace {

using test::LoadedProgram;

TEST(RecordLayout, BlockFieldsAtTheirOffsets) {
    NcBlock b;
    b.index = 7;
    b.lineNumber = 1234;
    b.motion = 3;
    b.tool = 42;
    b.end = {1.5, -2.5, 3.25};
    b.cornerPoint = {0, 0, 9.75};
    b.feed = 250;
    b.speed = 8000;
    b.pathLength = -1;
    b.optimisedFeed = 275;
    b.turnOffset[1] = -0.4;
    b.textSize = 6;
    b.hasMove = 1;
    b.cycleKind = 6;
    b.zeroOffset = 57;
    b.textOffset = 999; // in-memory only: never in the file
    const auto bytes = EncodeBlock(b, true);
    const std::uint8_t* p = bytes.data();
    EXPECT_EQ(le::GetI32(p + 0), 7);
    EXPECT_EQ(le::GetI32(p + 4), 1234);
    EXPECT_EQ(le::GetI32(p + 8), 3);
    EXPECT_EQ(le::GetI32(p + 36), 42);
    EXPECT_EQ(le::GetF64(p + 40), 1.5);
    EXPECT_EQ(le::GetF64(p + 56), 3.25);
    EXPECT_EQ(le::GetF64(p + 128), 9.75);
    EXPECT_EQ(le::GetF64(p + 136), 250);
    EXPECT_EQ(le::GetF64(p + 144), 8000);
    EXPECT_EQ(le::GetF64(p + 160), -1);
    EXPECT_EQ(le::GetF64(p + 184), 275);
    EXPECT_EQ(le::GetF64(p + 200), -0.4);
    EXPECT_EQ(le::GetI32(p + 208), 0);
    EXPECT_EQ(le::GetI32(p + 212), 6);
    EXPECT_EQ(le::GetI32(p + 216), 1);
    EXPECT_EQ(le::GetI32(p + 256), 6);
    EXPECT_EQ(le::GetI32(p + 260), 1);
    EXPECT_EQ(le::GetI32(p + 264), 57);
    EXPECT_EQ(le::GetI32(p + 268), 0);
    EXPECT_EQ(le::GetI32(p + 272), 0);
    // 1.5 as little-endian IEEE double: 00 00 00 00 00 00 F8 3F.
    const std::uint8_t golden[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    EXPECT_EQ(std::memcmp(p + 40, golden, 8), 0);

    NcBlock back;
    EXPECT_TRUE(DecodeBlock(p, back));
    EXPECT_EQ(EncodeBlock(back, true), bytes);
}

TEST(RecordLayout, ProgramRecordAndCycle) {
    ProgramRecord r;
    r.fileName = "teil.nc";
    r.fileType = 2;
    r.blockCount = 11;
    r.defaultTool = 5;
    r.zeroReference = 2;
    r.blankMin = {0, 0, -40};
    r.blankSize = {100, 80, 40};
    r.relativeIjk = 1;
    r.inch = 1;
    r.iselFlag = 0;
    r.zeroOffsets[0] = 12.5;
    r.zeroOffsets[17] = -3;
    const auto bytes = EncodeProgramRecord(r);
    const std::uint8_t* p = bytes.data();
    EXPECT_EQ(std::memcmp(p, "teil.nc\0", 8), 0);
    EXPECT_EQ(le::GetI32(p + 256), 2);
    EXPECT_EQ(le::GetI32(p + 260), 11);
    EXPECT_EQ(le::GetI32(p + 264), 5);
    EXPECT_EQ(le::GetI32(p + 268), 2);
    EXPECT_EQ(le::GetF64(p + 312), -40);
    EXPECT_EQ(le::GetF64(p + 320), 100);
    EXPECT_EQ(le::GetI32(p + 344), 1);
    EXPECT_EQ(le::GetI32(p + 348), 1);
    EXPECT_EQ(le::GetF64(p + 368), 12.5);
    EXPECT_EQ(le::GetF64(p + 504), -3);
    for (std::size_t i = 512; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], 0) << i;

    CycleParams c;
    c.U = 1, c.V = 2, c.Z = 3, c.R = 4, c.D = 5, c.I = 6, c.J = 7, c.E = 8, c.H = 9, c.K = 10;
    const auto cb = EncodeCycle(c);
    EXPECT_EQ(le::GetF64(cb.data() + 40), 6);
    EXPECT_EQ(le::GetI32(cb.data() + 48), 7);
    EXPECT_EQ(le::GetF64(cb.data() + 52), 8);
    EXPECT_EQ(le::GetF64(cb.data() + 60), 9);
    EXPECT_EQ(le::GetF64(cb.data() + 68), 10);
    for (std::size_t i = 76; i < cb.size(); ++i)
        ASSERT_EQ(cb[i], 0);
    EXPECT_EQ(DecodeCycle(cb.data()), c);
}

std::string WriteModule(Session& s) {
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(WriteProgramModule(s.nc, out));
    return out.str();
}

TEST(ProgramModule, RoundTripIsByteExact) {
    LoadedProgram p;
    ASSERT_TRUE(p.Load("N1 G0 X1\nG81 Z-5 D2 H2\nX10 Y10\n(Kommentar \xe4)\nM30\n", FileDin));
    p.session->program.blocks[1].pathLength = 12.5;
    p.session->program.blocks[1].errorFlags = 2;
    const std::string first = WriteModule(*p.session);
    // The cycle is modal: every line after G81 carries a copy of its record.
    EXPECT_EQ(p.program().cycles.size(), 4u);
    EXPECT_EQ(first.size(),
              kProgramRecordSize + 6 * kBlockRecordSize + p.program().texts.size() + 4 * kCycleRecordSize);

    LoadedProgram q;
    std::istringstream in(first, std::ios::binary);
    ASSERT_TRUE(ReadProgramModule(q.session->nc, in));
    EXPECT_EQ(q.program().blocks.size(), 6u);
    EXPECT_EQ(q.Block(1).pathLength, 12.5);
    EXPECT_EQ(q.Block(2).pathLength, -1);
    EXPECT_EQ(q.program().Text(q.Block(3)), "(Kommentar \xe4)");
    EXPECT_EQ(WriteModule(*q.session), first);
}

TEST(ProgramModule, TruncatedOrLyingModuleGivesEmptyProgram) {
    // A module that ends at or inside any of its cycle records (DIN drilling cycle, modal over three
    // lines), then one that ends inside the program record or the blocks.
    LoadedProgram cycles;
    ASSERT_TRUE(cycles.Load("G81 Z-5 D2 H2\nX1\nX2\n", FileDin));
    ASSERT_EQ(cycles.program().cycles.size(), 3u);
    const std::string withCycles = WriteModule(*cycles.session);
    // Each block record is followed by its text and, on a cycle line, its cycle record.
    std::vector<std::size_t> cuts;
    std::size_t at = kProgramRecordSize;
    for (const NcBlock& b : cycles.program().blocks) {
        at += kBlockRecordSize + b.textSize;
        if (cycles.program().Cycle(b)) {
            cuts.insert(cuts.end(), {at, at + 1, at + kCycleRecordSize / 2, at + kCycleRecordSize - 1});
            at += kCycleRecordSize;
        }
    }
    ASSERT_EQ(at, withCycles.size());
    ASSERT_EQ(cuts.size(), 12u);
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        LoadedProgram q;
        ASSERT_TRUE(q.Load("X5\n", FileDin));
        std::istringstream in(withCycles.substr(0, cut), std::ios::binary);
        EXPECT_FALSE(ReadProgramModule(q.session->nc, in));
        EXPECT_TRUE(q.program().blocks.empty());
        EXPECT_TRUE(q.program().cycles.empty());
    }
    LoadedProgram p;
    ASSERT_TRUE(p.Load("G81 Z-5\nX1\nX2\n", FileHeidenhain));
    const std::string full = WriteModule(*p.session);
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{100}, kProgramRecordSize, kProgramRecordSize + 10, full.size() - 1}) {
        SCOPED_TRACE(cut);
        LoadedProgram q;
        ASSERT_TRUE(q.Load("X5\n", FileDin));
        std::istringstream in(full.substr(0, cut), std::ios::binary);
        EXPECT_FALSE(ReadProgramModule(q.session->nc, in));
        EXPECT_TRUE(q.program().blocks.empty());
        EXPECT_EQ(q.program().record.fileType, FileDin);
        EXPECT_EQ(q.program().record.blockCount, 0);
    }
    // A block count of 2^31 - 1 with nothing behind it, and a text size of 2^32 - 1.
    std::string lying = full;
    le::PutI32(reinterpret_cast<std::uint8_t*>(lying.data()) + 260, 0x7fffffff);
    LoadedProgram q;
    std::istringstream in1(lying, std::ios::binary);
    EXPECT_FALSE(ReadProgramModule(q.session->nc, in1));
    lying = full;
    le::PutU32(reinterpret_cast<std::uint8_t*>(lying.data()) + kProgramRecordSize + 212, 0xffffffffu);
    std::istringstream in2(lying, std::ios::binary);
    EXPECT_FALSE(ReadProgramModule(q.session->nc, in2));
    EXPECT_TRUE(q.program().blocks.empty());
}

} // namespace
} // namespace kavrion
