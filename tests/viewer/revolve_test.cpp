// Which profile edges of a turned part show as untouched stock.
#include "viewer/revolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

TEST(RevolveProfile, AStraightRunOfMicroStepsIsShadedWithItsChordNormal) {
    // Closed half-section: a 45 degree staircase of 0.25 mm steps from (90, 20) down to (80, 10),
    // then along the axis and back up to the start.
    std::vector<ProfilePoint> p{{100, 20}, {90, 20}};
    for (int k = 1; k <= 40; ++k) {
        p.push_back({90 - 0.25 * k, 20 - 0.25 * (k - 1)});
        p.push_back({90 - 0.25 * k, 20 - 0.25 * k});
    }
    p.push_back({0, 10});
    p.push_back({0, 0});
    p.push_back({100, 0});
    const auto smooth = EdgeNormals(p, 0.5), own = EdgeNormals(p, 0);
    const double c = std::sqrt(0.5);
    for (size_t e = 3; e + 4 < 2 + 80; ++e) { // the steps away from the run's ends
        EXPECT_NEAR(smooth[e][0], c, 0.05) << e;
        EXPECT_NEAR(std::fabs(smooth[e][1]), c, 0.05) << e;
        EXPECT_NEAR(std::fabs(own[e][0]) + std::fabs(own[e][1]), 1, 1e-12)
            << e << ": a step on its own faces one axis";
    }
    // Long edges and the corners between them keep their own normals.
    EXPECT_NEAR(smooth[0][1], own[0][1], 1e-12);
    EXPECT_NEAR(smooth[p.size() - 1][0], own[p.size() - 1][0], 1e-12);
    EXPECT_NEAR(smooth[p.size() - 2][1], own[p.size() - 2][1], 1e-12);
}
