#include "engine/compress.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> packed = CompressStream(data.data(), data.size());
    EXPECT_LE(packed.size(), data.size() + 1);
    std::vector<uint8_t> out(data.size());
    long n = DecompressStream(packed.data(), packed.size(), out.data(), out.size());
    EXPECT_EQ(n, long(data.size()));
    return out;
}

} // namespace

TEST(CompressStream, HundredZeroBytesBecomeOneRunItem) {
    std::vector<uint8_t> zeros(100, 0);
    std::vector<uint8_t> packed = CompressStream(zeros.data(), zeros.size());
    EXPECT_EQ(packed, (std::vector<uint8_t>{0x40, 0x80, 0x00, 0, 0, 84, 0}));
}

TEST(CompressStream, IncompressibleInputIsStored) {
    const uint8_t three[3] = {1, 2, 3};
    std::vector<uint8_t> packed = CompressStream(three, 3);
    EXPECT_EQ(packed, (std::vector<uint8_t>{0x80, 1, 2, 3}));
}

TEST(CompressStream, RepeatedPatternUsesCopyTokens) {
    // "abcabcabc...": literals a, b, c, then one token of 18 bytes from offset 3.
    std::vector<uint8_t> data;
    for (int k = 0; k < 7; ++k)
        data.insert(data.end(), {'a', 'b', 'c'});
    std::vector<uint8_t> packed = CompressStream(data.data(), data.size());
    ASSERT_GE(packed.size(), 8u);
    EXPECT_EQ(packed[0], 0x40);
    EXPECT_EQ(packed[1], 0x10); // flags 0 0 0 1 ...
    EXPECT_EQ(packed[3], 'a');
    EXPECT_EQ(packed[6], 0x00); // offset 3, length 18: word 3 * 16 + 15 = 0x003F
    EXPECT_EQ(packed[7], 0x3F);
    EXPECT_EQ(RoundTrip(data), data);
}

TEST(CompressStream, RandomRoundTrips) {
    std::mt19937 rng(12345);
    for (int trial = 0; trial < 200; ++trial) {
        size_t n = rng() % 20000;
        int alphabet = 1 + int(rng() % 8); // small alphabets give runs and matches
        std::vector<uint8_t> data(n);
        for (auto& b : data)
            b = uint8_t(rng() % unsigned(alphabet));
        if (trial % 3 == 0)
            for (auto& b : data)
                b = uint8_t(rng()); // mostly incompressible
        ASSERT_EQ(RoundTrip(data), data) << "trial " << trial;
    }
}

TEST(CompressStream, LongRunsSplitAtTheLimit) {
    std::vector<uint8_t> data(10000, 7);
    EXPECT_EQ(RoundTrip(data), data);
}

TEST(DecompressStream, RejectsMalformedStreamsWithoutWritingPastTheOutput) {
    std::vector<uint8_t> zeros(100, 0);
    std::vector<uint8_t> packed = CompressStream(zeros.data(), zeros.size());
    std::vector<uint8_t> small(50, 0xEE);
    EXPECT_EQ(DecompressStream(packed.data(), packed.size(), small.data(), 40), -1); // run longer than output
    const uint8_t badFlag[] = {0x13, 1, 2};
    EXPECT_EQ(DecompressStream(badFlag, 3, small.data(), small.size()), -1);
    const uint8_t copyBeforeStart[] = {0x40, 0x80, 0x00, 0x10, 0x00}; // offset 1 with nothing produced
    EXPECT_EQ(DecompressStream(copyBeforeStart, 5, small.data(), small.size()), -1);
    const uint8_t truncatedRun[] = {0x40, 0x80, 0x00, 0x00, 0x01};
    EXPECT_EQ(DecompressStream(truncatedRun, 5, small.data(), small.size()), -1);
    EXPECT_EQ(DecompressStream(packed.data(), 0, small.data(), small.size()), -1);
    EXPECT_EQ(small[45], 0xEE); // nothing beyond the given capacity was touched
}

TEST(DecompressStream, RandomGarbageNeverOverrunsTheOutput) {
    std::mt19937 rng(777);
    std::vector<uint8_t> out(256 + 64);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<uint8_t> junk(1 + rng() % 64);
        for (auto& b : junk)
            b = uint8_t(rng());
        junk[0] = (trial & 1) ? 0x40 : junk[0];
        std::fill(out.begin() + 256, out.end(), 0xAB);
        long n = DecompressStream(junk.data(), junk.size(), out.data(), 256);
        EXPECT_LE(n, 256);
        for (size_t k = 256; k < out.size(); ++k)
            ASSERT_EQ(out[k], 0xAB);
    }
}
