// Which profile edges of a turned part show as untouched stock.
#include "viewer/revolve.h"

#include <gtest/gtest.h>

TEST(RevolveProfile, EdgesOnTheStockBoundsAreStockAllOthersMachined) {
    RevolveParams p; // stock 1, machined 0
    p.xLow = 0, p.xHigh = 100, p.rOuter = 20, p.rInner = 5;
    struct Case {
        ProfilePoint a, b;
        int material;
    } cases[] = {
        {{0, 5}, {0, 20}, 1},     // chuck-end face
        {{0, 20}, {60, 20}, 1},   // outer diameter
        {{100, 20}, {100, 5}, 1}, // free end face
        {{100, 5}, {0, 5}, 1},    // bore
        {{60, 20}, {60, 15}, 0},  // turned shoulder
        {{60, 15}, {100, 15}, 0}, // turned diameter
        {{0, 20}, {60, 15}, 0},   // a taper from the outer diameter
        {{-1, 8}, {-2, 9}, 1},    // beyond the low bound
    };
    for (const Case& c : cases)
        EXPECT_EQ(EdgeMaterial(c.a, c.b, p), c.material)
            << c.a.x << "," << c.a.y << " - " << c.b.x << "," << c.b.y;
}
