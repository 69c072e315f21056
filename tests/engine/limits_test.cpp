// Hostile sizes: memory the process may not take, exceptions that must not cross the interface.
#include "child_run.h"
#include "engine/memory_budget.h"
#include "engine_fixture.h"

#include <sys/resource.h>

#include <fstream>
#include <new>
#include <sstream>
#include <vector>

namespace {

double CurrentKilobytes(const char* key) {
    std::ifstream f("/proc/self/status");
    std::stringstream text;
    text << f.rdbuf();
    return KilobyteField(text.str(), key);
}

std::vector<Triangle> Tetrahedron() {
    const double p[4][3] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {0, 10, 0}};
    const int f[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    std::vector<Triangle> out;
    for (const auto& t : f) {
        Triangle tri{};
        for (int k = 0; k < 3; ++k) {
            tri.a[k] = p[t[0]][k];
            tri.b[k] = p[t[1]][k];
            tri.c[k] = p[t[2]][k];
        }
        tri.n[1] = 1; // only the tool-axis component decides whether a face is a wall
        out.push_back(tri);
    }
    return out;
}

void ThrowingProgress(int kind, int) {
    if (kind == 1) throw std::bad_alloc();
}

} // namespace

TEST(MemoryBudget, ParsesTheKernelTexts) {
    const std::string meminfo = "MemTotal:       32000 kB\nMemAvailable:    2048 kB\nSwapTotal: 0 kB\n";
    EXPECT_EQ(KilobyteField(meminfo, "MemAvailable:"), 2048.0 * 1024);
    EXPECT_EQ(KilobyteField(meminfo, "MemTotal:"), 32000.0 * 1024);
    EXPECT_EQ(KilobyteField(meminfo, "Available:"), -1); // only whole keys at a line start
    EXPECT_EQ(KilobyteField("VmData:\n", "VmData:"), -1);
    const struct {
        const char* text;
        double bytes;
    } cgroup[] = {{"1073741824\n", 1073741824.0},
                  {"max\n", -1},
                  {"", -1},
                  {"9223372036854771712\n", -1}, // v1's "no limit"
                  {"-5", -1}};
    for (const auto& c : cgroup)
        EXPECT_EQ(CgroupBytes(c.text), c.bytes) << c.text;
}

// The machine may have gigabytes free while the process is held to far less: a grid that does not
// fit the process's data limit is refused (no part clamped) instead of ending in bad_alloc.
TEST_F(EngineTest, GridBeyondTheProcessDataLimitIsRefused) {
    const int status = RunInChild(60, [&] {
        const double data = CurrentKilobytes("VmData:");
        if (data < 0) return 3;
        const double room = 64.0 * 1024 * 1024;
        const rlimit lim{rlim_t(data + room), rlim_t(data + room)};
        if (setrlimit(RLIMIT_DATA, &lim) != 0) return 4;
        if (!(UsableMemoryBytes() <= room)) return 5;
        ClampBlock(100, 100, 20, 0.05); // 2160 x 2160 cells, 75 MB with the reload copy
        if (in->part || FraxionPartClamped(in)) return 6;
        ClampBlock(100, 100, 20, 0.5); // 0.8 MB: still fine
        return in->part && FraxionPartClamped(in) ? 0 : 7;
    });
    EXPECT_EQ(status, 0);
}

// An exception thrown inside an export (here from the host's progress callback, while the column
// workers run) ends the call; it never crosses the C interface, and the instance stays usable.
TEST_F(EngineTest, ExceptionInsideClampPartDoesNotCrossTheInterface) {
    const std::vector<Triangle> part = Tetrahedron();
    in->progressCallback = ThrowingProgress;
    const double pos[3] = {100, 100, 0}, rot[3] = {0, 0, 0};
    EXPECT_NO_THROW(FraxionClampPart(in, part.data(), int(part.size()), nullptr, pos, rot, 0.5));
    EXPECT_FALSE(in->part);
    in->progressCallback = nullptr;
    FraxionClampPart(in, part.data(), int(part.size()), nullptr, pos, rot, 0.5);
    ASSERT_TRUE(in->part);
    EXPECT_GT(GridVolume(), 100);
}

// A milling tool 10 m across at 0.2 mm would need a map of 25,000 x 25,000 cells (2.5 GB, minutes
// to build and to stamp): it cannot be mapped and cuts nothing, without touching that memory.
TEST_F(EngineTest, ToolTooLargeToMapCutsNothing) {
    const int status = RunInChild(60, [&] {
        const double data = CurrentKilobytes("VmData:");
        const rlimit lim{rlim_t(data + 1024.0 * 1024 * 1024), rlim_t(data + 1024.0 * 1024 * 1024)};
        if (data < 0 || setrlimit(RLIMIT_DATA, &lim) != 0) return 3;
        ClampBlock(40, 30, 20, 0.2);
        ClampTool(FlatEndMill(10000));
        if (!in->tool || in->tool->mapSize != 0 || !in->tool->heightMap.empty()) return 4;
        if (FraxionToolUsable(in)) return 6; // the host names such a tool on its line
        Skip(120, 115, 60);
        const MoveResult r = Line(130, 115, 30);
        return r.removedVolume == 0 && r.pathLength > 0 ? 0 : 5;
    });
    EXPECT_EQ(status, 0);
    ClampBlock(40, 30, 20, 0.2);
    ClampTool(FlatEndMill(1000)); // 2,500 cells per side: still mapped
    ASSERT_TRUE(in->tool);
    EXPECT_EQ(in->tool->mapSize, 2500);
    EXPECT_EQ(FraxionToolUsable(in), 1);
    FraxionReleaseTool(in);
    EXPECT_EQ(FraxionToolUsable(in), 0);
}
