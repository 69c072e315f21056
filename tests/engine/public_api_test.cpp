// A host program's view of the library: only the interface header, linked against libfraxion.so.
#include "engine/fraxion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" int CProgramOpensAndCloses(void);

TEST(PublicInterface, WorksFromC) {
    EXPECT_EQ(CProgramOpensAndCloses(), 1);
}

TEST(PublicInterface, PocketMeshAndPartDataThroughTheHeaderOnly) {
    setenv("FRAXION_HEADLESS", "1", 1);
    SimInstance* in = FraxionOpen(nullptr, 0, nullptr, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(FraxionTerminated(in), 1);
    const double lo[3] = {0, 0, 0}, hi[3] = {400, 300, 200};
    FraxionMachine(in, 0, 0, 0, lo, hi, 60, 100);
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1);
    const double size[3] = {60, 40, 20}, pos[3] = {100, 100, 0}, rot[3] = {0, 0, 0};
    FraxionClampPart(in, nullptr, 0, size, pos, rot, 0.2);

    ToolShape tool;
    std::memset(&tool, 0, sizeof tool);
    tool.mill.FluteDiameter = 8;
    tool.mill.TipDiameter = 8;
    tool.mill.ShankDiameter = 8;
    tool.mill.TotalLength = 60;
    tool.mill.FreeLength = 40;
    tool.mill.FluteLength = 30;
    tool.mill.CuttingLength = 25;
    FraxionClampTool(in, &tool, 3);
    const double start[3] = {130, 120, 62}; // tip 2 above the surface
    FraxionMoveSkip(in, start);

    double envMin[3] = {1e9, 1e9, 1e9}, envMax[3] = {-1e9, -1e9, -1e9};
    double length = 0, volume = 0, section = 0;
    int collision = -1;
    // 30 x 20 pocket, 4 mm deep below the surface, in two levels of 2 mm.
    FraxionMillRectPocket(in, 30, 20, 0, 8, 56, 2, 2, 0, 600, 200, 5000, envMin, envMax, 0, &length, &volume,
                          &section, &collision, 0);
    const double pi = 3.14159265358979323846;
    const double cornerLoss = 4 * (16 - pi * 16 / 4);          // a D8 tool leaves the corners round
    const double expected = (30 * 20 - cornerLoss) * 4 / 1000; // cm^3
    EXPECT_NEAR(volume, expected, 100 * 0.2 * 4 / 1000);       // outline 100 mm x cell 0.2 x depth 4
    EXPECT_EQ(collision, 0);
    EXPECT_GT(length, 0);
    EXPECT_NEAR(envMin[2], 16, 1e-9);                 // deepest tip
    EXPECT_NEAR(envMin[0], 130 - 11 - 4, 0.2 + 1e-9); // stamps lie on cell corners

    Triangle* triangles = nullptr;
    int count = 0;
    ASSERT_EQ(FraxionGetPartMesh(in, &triangles, &count, 0), 1);
    EXPECT_GT(count, 0);
    FraxionDisposeMem(triangles);

    void* data = nullptr;
    int bytes = 0;
    ASSERT_EQ(FraxionGetPartData(in, &data, &bytes, 0), 1);
    EXPECT_GT(bytes, 352);
    FraxionReleasePart(in);
    void* none = nullptr;
    int noneBytes = -1;
    EXPECT_EQ(FraxionGetPartData(in, &none, &noneBytes, 0), 0); // nothing clamped now
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(noneBytes, -1);
    FraxionPutPartData(in, data, bytes);
    void* again = nullptr;
    int againBytes = 0;
    ASSERT_EQ(FraxionGetPartData(in, &again, &againBytes, 1), 1);
    EXPECT_EQ(againBytes, bytes);
    EXPECT_EQ(std::memcmp(again, data, size_t(bytes)), 0) << "restored state is the reload copy";
    FraxionDisposeMem(again);
    FraxionDisposeMem(data);
    FraxionClose(in);
}
