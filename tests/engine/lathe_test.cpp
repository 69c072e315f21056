// The engine's exports on a lathe hand over to the turning code; what the engine itself keeps
// (clamping, part data, turning over, mesh export) must work with a turned part.
#include "engine_fixture.h"

#include <vector>

namespace {

class LatheTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        const double lo[3] = {0, 0, -200}, hi[3] = {200, 0, 300};
        FraxionMachine(in, 1, 0, 0, lo, hi, 80, 60);
        const double size[3] = {40, 0, 100}, pos[3] = {0, 0, 0}, rot[3] = {0, 0, 0};
        FraxionClampPart(in, nullptr, 0, size, pos, rot, 0.2);
    }
};

} // namespace

TEST_F(LatheTest, ClampBuildsTheStockProfile) {
    ASSERT_TRUE(in->part);
    const auto& p = in->part->profile;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(in->part->partVolume, kPi * 20 * 20 * 100, 1);
    EXPECT_NEAR(in->part->origin[0], 200, 1e-9); // part Z minus machine origin Z
}

TEST_F(LatheTest, PartDataRoundTripsTheProfile) {
    ASSERT_TRUE(in->part);
    const std::vector<ProfilePoint> profile = in->part->profile;
    void* data = nullptr;
    int size = 0;
    ASSERT_EQ(FraxionGetPartData(in, &data, &size, 0), 1);
    EXPECT_EQ(size, int(348 + 16 * profile.size()));
    FraxionReleasePart(in);
    FraxionPutPartData(in, data, size);
    ASSERT_TRUE(in->part);
    ASSERT_EQ(in->part->profile.size(), profile.size());
    for (size_t k = 0; k < profile.size(); ++k) {
        EXPECT_EQ(in->part->profile[k].x, profile[k].x);
        EXPECT_EQ(in->part->profile[k].y, profile[k].y);
    }
    EXPECT_EQ(in->part->savedProfile.size(), profile.size());
    EXPECT_NEAR(in->part->partVolume, kPi * 20 * 20 * 100, 1);
    const double lo[3] = {0, 0, 0}, hi[3] = {500, 400, 300};
    FraxionMachine(in, 0, 0, 0, lo, hi, 50, 100);
    FraxionPutPartData(in, data, size); // a turned part on a milling machine is refused
    EXPECT_FALSE(in->part);
    FraxionDisposeMem(data);
}

TEST_F(LatheTest, TurningOverTwiceRestoresTheProfileAndMeshIsBuilt) {
    ASSERT_TRUE(in->part);
    // A shoulder at one end, so that turning over shows: D40 to D30 over the last 30 mm.
    ToolShape corner{};
    corner.turn.AngleL2 = 90, corner.turn.LengthL2 = 5;
    corner.turn.LengthR2 = 5;
    FraxionClampTool(in, &corner, 1);
    const double start[3] = {30, 0, 105}, end[3] = {30, 0, 70};
    FraxionMoveSkip(in, start);
    double len = 0, vol = 0, sec = 0;
    int col = 0;
    FraxionMoveLin(in, end, 200, nullptr, nullptr, 0, &len, &vol, &sec, &col, 1, 0);
    ASSERT_GT(vol, 0);
    const std::vector<ProfilePoint> profile = in->part->profile;
    auto radiusAt = [](const std::vector<ProfilePoint>& p, double z) {
        double r = 0; // the largest radius over the points at this Z
        for (const ProfilePoint& q : p)
            if (std::fabs(q.x - z) < 1e-6) r = std::max(r, q.y);
        return r;
    };
    EXPECT_NEAR(radiusAt(profile, 100), 15, 1e-9);
    FraxionTurnPart(in, 1);
    const std::vector<ProfilePoint> over = in->part->profile;
    EXPECT_NEAR(radiusAt(over, 0), 15, 1e-9); // the thin end is at the chuck now
    EXPECT_NEAR(radiusAt(over, 100), 20, 1e-9);
    FraxionTurnPart(in, 1);
    ASSERT_EQ(in->part->profile.size(), profile.size());
    for (size_t k = 0; k < profile.size(); ++k) {
        EXPECT_NEAR(in->part->profile[k].x, profile[k].x, 1e-9);
        EXPECT_NEAR(in->part->profile[k].y, profile[k].y, 1e-9);
    }
    Triangle* tris = nullptr;
    int count = 0;
    ASSERT_EQ(FraxionGetPartMesh(in, &tris, &count, 0), 1);
    EXPECT_GT(count, 0);
    FraxionDisposeMem(tris);
}

TEST_F(LatheTest, CutsStopWhenThePartsClipWorkRunsOutUntilReload) {
    ASSERT_TRUE(in->part);
    EXPECT_EQ(FraxionTurnCutsStopped(in), 0);
    ToolShape corner{};
    corner.turn.AngleL2 = 90, corner.turn.LengthL2 = 5;
    corner.turn.LengthR2 = 5;
    FraxionClampTool(in, &corner, 1);
    FraxionSavePart(in);
    const double start[3] = {30, 0, 105}, end[3] = {30, 0, 70};
    double len = 0, vol = 0, sec = 0;
    int col = 0;
    // Room for some 70 clips of this small profile: the 35 mm move at 0.2 takes 175 steps.
    in->part->turnWorkLeft = 10000;
    FraxionMoveSkip(in, start);
    FraxionMoveLin(in, end, 200, nullptr, nullptr, 0, &len, &vol, &sec, &col, 1, 0);
    EXPECT_EQ(FraxionTurnCutsStopped(in), 1);
    EXPECT_GT(vol, 0); // the steps before the limit cut
    const std::vector<ProfilePoint> stopped = in->part->profile;
    const double stoppedVolume = in->part->partVolume;
    EXPECT_GT(stoppedVolume, kPi * 15 * 15 * 30 + kPi * 20 * 20 * 70 + 1); // not all of the shoulder
    // Later moves remove nothing, also where there is material.
    const double deep[3] = {10, 0, 105}, deepEnd[3] = {10, 0, 50};
    FraxionMoveSkip(in, deep);
    FraxionMoveLin(in, deepEnd, 200, nullptr, nullptr, 0, &len, &vol, &sec, &col, 1, 0);
    EXPECT_EQ(vol, 0);
    ASSERT_EQ(in->part->profile.size(), stopped.size());
    EXPECT_EQ(in->part->partVolume, stoppedVolume);
    // Reloading starts afresh with the full allowance: the same move cuts the whole shoulder.
    FraxionReloadPart(in);
    EXPECT_EQ(FraxionTurnCutsStopped(in), 0);
    FraxionMoveSkip(in, start);
    FraxionMoveLin(in, end, 200, nullptr, nullptr, 0, &len, &vol, &sec, &col, 1, 0);
    EXPECT_EQ(FraxionTurnCutsStopped(in), 0);
    EXPECT_NEAR(in->part->partVolume, kPi * 15 * 15 * 30 + kPi * 20 * 20 * 70, 1e-3);
}
