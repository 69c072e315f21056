#include "platform/memory.h"

#include "tests/platform/limited_child.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(UsableMemoryBytes, StaysWithinTheDataLimitOfTheProcess) {
    constexpr std::uint64_t kHeadroom = 64u << 20;
    const int status = kavrion::testing::RunWithDataHeadroom(kHeadroom, [] {
        const std::uint64_t usable = platform::UsableMemoryBytes();
        // Reading /proc may take a few pages of its own.
        return usable <= kHeadroom && usable >= kHeadroom - (8u << 20) ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST(UsableMemoryBytes, IsNeverMoreThanTheMachineHasAvailable) {
    std::ifstream in("/proc/meminfo");
    std::string key, unit;
    unsigned long long kb = 0;
    while (in >> key >> kb && key != "MemAvailable:")
        std::getline(in, unit);
    ASSERT_EQ(key, "MemAvailable:");
    const std::uint64_t usable = platform::UsableMemoryBytes();
    EXPECT_GT(usable, 0u);
    // The figure moves between the two reads; other processes may free a little meanwhile.
    EXPECT_LE(usable, kb * 1024u + (256u << 20));
}

} // namespace
