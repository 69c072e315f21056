// Drilling cycles run through the driver and the library: G98 leaves the tool at the height the hole
// started from, G99 at the R plane, and a tool below the R plane goes up to it before it drills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session.h"
#include "app/startup.h"
#include "engine/fraxion.h"
#include "nc/control.h"
#include "tests/app/app_fixture.h"

namespace kavrion {
namespace {

class CycleRunTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        WithInstance();
    }
    // A D10 drill over a small block far from the holes, so that every move runs through air.
    void Run(const std::string& program) {
        const std::string setup = Write(
            "s.ini", "[Machine]\nMinPosX=0\nMinPosY=0\nMinPosZ=0\nMaxPosX=300\nMaxPosY=300\nMaxPosZ=300\n"
                     "[Tool1]\nFluteDiameter=10\nTipDiameter=10\nShankDiameter=10\nTotalLength=60\n"
                     "FreeLength=50\nFluteLength=20\nCuttingLength=10\n"
                     "[Part]\nRes=0.5\nSizeX=10\nSizeY=10\nSizeZ=5\nPosX=250\nPosY=250\n"
                     "[Program]\nName=" +
                         Write("p.nc", program) + "\nTool=1\nRelIJK=1\n");
        StartSession(*session, &setup);
        RunToEnd(session->nc);
    }
};

TEST_F(CycleRunTest, RetractPlanesAsTheControlRunsThem) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<double> length; // path of the blocks after the first, in mm
        std::vector<double> endZ;   // their end Z
    };
    // From Z10 with R2 and Z-5 a hole is drilled 15 mm and left 15 mm; from the R plane 7 and 7, with
    // 20 mm to the next hole first.
    const Case cases[] = {
        {"G98: each hole back to Z10",
         "G0 X20 Y20 Z10\nG98 G81 Z-5 R2 F100\nX40\nG80 G0 Z10\n",
         {30, 50, 0},
         {10, 10, 10}},
        {"G99: down to R2 after the first hole, the next one from there",
         "G0 X20 Y20 Z10\nG99 G81 Z-5 R2 F100\nX40\nG80 G0 Z10\n",
         {38, 34, 8},
         {2, 2, 10}},
        {"below the R plane: up to it first", "G0 X20 Y20 Z1\nG98 G81 Z-5 R2 F100\n", {15}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.text);
        for (const ProgramNote& n : session->program.notes)
            ADD_FAILURE() << n.text;
        for (std::size_t i = 0; i < c.length.size(); ++i) {
            const NcBlock& b = session->program.blocks.at(i + 1);
            EXPECT_NEAR(b.pathLength, c.length[i], 1e-6) << "block " << i + 1;
            EXPECT_NEAR(b.end[2], c.endZ[i], 1e-9) << "block " << i + 1;
        }
    }
}

} // namespace
} // namespace kavrion
