/*
 * Tests the instance's start values, how it paces moves against the clock, which redraw requests
 * it sends and that it refuses non-finite numbers. InstanceTest swaps in a RecordingViewer that
 * logs each redraw request as (force, rebuild, running), and a FakeClock whose time moves only
 * when the engine sleeps or a test writes to it. CountIdle stands for a host's idle callback.
 * Because it takes no arguments, its call count and the clock it advances are file-scope globals
 * that each test resets.
 */
#include "engine_fixture.h"

#include <vector>

namespace {

// A viewer that records the redraw requests it receives.
struct Request {
    // The field order matches RequestRedraw's arguments, and the defaulted == lets EXPECT_EQ
    // compare whole requests.
    int force, rebuild, running;
    bool operator==(const Request&) const = default;
};

class RecordingViewer : public ViewerLink {
  public:
    // Appends into the fixture's own vector by reference, so the test reads the log directly.
    explicit RecordingViewer(std::vector<Request>& log) : log_(log) {}
    void RequestRedraw(int force, int rebuild, int running) override {
        log_.push_back({force, rebuild, running});
    }
    void ZoomAll() override {}
    void Resize() override {}
    void SetAspect(int) override {}
    // Keeps the last mode so a test can check that FraxionSetViewerMode reached the viewer.
    void SetViewerMode(int m) override { mode = m; }
    bool Terminated() const override { return false; }
    void Close() override {}
    int mode = -1;

  private:
    std::vector<Request>& log_;
};

// A clock that only moves when the engine sleeps or the test says so.
struct FakeClock {
    uint32_t now = 100000;
    std::vector<uint32_t> sleeps;
    // Both lambdas capture this, so the FakeClock must outlive the instance's use of them. A sleep
    // of ms advances now by exactly ms, so waiting costs exactly what was asked.
    EngineClock Clock() {
        return EngineClock{[this] { return now; },
                           [this](uint32_t ms) {
                               sleeps.push_back(ms);
                               now += ms;
                           }};
    }
};

class InstanceTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto viewer = std::make_unique<RecordingViewer>(requests);
        // The raw pointer is taken before ownership moves into the instance.
        recording = viewer.get();
        in->viewer = std::move(viewer);
        in->clock = clock.Clock();
    }
    std::vector<Request> requests;
    RecordingViewer* recording = nullptr;
    FakeClock clock;
};

int g_idleCalls = 0;
FakeClock* g_idleClock = nullptr; // a host's message pump takes a moment
int CountIdle() {
    // Each idle call costs 1 ms of fake time when a clock is attached, like a real message pump.
    if (g_idleClock) g_idleClock->now += 1;
    return ++g_idleCalls;
}

} // namespace

TEST(InstanceOpen, HeadlessInstanceStartsWithTheDocumentedValues) {
    setenv("FRAXION_HEADLESS", "1", 1);
    SimInstance* in = FraxionOpen(nullptr, 0, nullptr, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_DOUBLE_EQ(in->resolution, 0.2);
    EXPECT_EQ(
        in->Perspective + in->ShowPart + in->ShowTool + in->ShowSpindle + in->ShowCutaway + in->ShowAxes, 6);
    EXPECT_EQ(in->Transparent + in->HideAuto + in->ShowPath + in->CheckCollisions, 0);
    EXPECT_EQ(in->speed, 0);
    // With no viewer the instance reports itself terminated.
    EXPECT_EQ(FraxionTerminated(in), 1);
    FraxionUpdate(in, 0); // nothing to redraw into: must simply return
    FraxionClose(in);
}

TEST_F(InstanceTest, SpeedChangeKeepsTheElapsedShareOfTheMove) {
    in->speed = 1;
    in->moveStartTick = clock.now;
    clock.now += 2000; // 2 s into the move at speed 1
    // The move is 2000 ms in at speed 1; at speed 10 the same share is 2000 / 10 = 200 ms, so the
    // start tick is moved to 200 ms before now.
    FraxionSpeed(in, 10);
    EXPECT_EQ(clock.now - in->moveStartTick, 200u);
    EXPECT_EQ(in->speed, 10);
    FraxionSpeed(in, 0); // no waiting from now on; the start tick stays
    EXPECT_EQ(clock.now - in->moveStartTick, 200u);
    // A NaN speed ends up as 0.
    FraxionSpeed(in, std::nan(""));
    EXPECT_EQ(in->speed, 0);
}

TEST_F(InstanceTest, PaceToSleepsUntilTheScaledMoveTime) {
    in->liveUpdate = 1;
    in->speed = 2;
    in->moveStartTick = clock.now;
    PaceTo(*in, 1.0); // 1 s of simulated time at speed 2: 500 ms
    EXPECT_EQ(clock.now - in->moveStartTick, 500u);
    in->idleCallback = CountIdle;
    g_idleCalls = 0;
    clock.sleeps.clear();
    in->moveStartTick = clock.now;
    clock.now += 50;
    // The 50 ms left is a single short sleep, and no idle call is made for it.
    PaceTo(*in, 0.2); // 100 ms at speed 2, 50 ms left: sleeps without pumping
    EXPECT_EQ(g_idleCalls, 0);
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{50u});
    in->stopRequested = 1;
    PaceTo(*in, 100); // stopped: no more waiting
    EXPECT_EQ(clock.sleeps.size(), 1u);
}

TEST_F(InstanceTest, PaceToSleepsBetweenTheIdleCalls) {
    in->liveUpdate = 1;
    in->speed = 1;
    in->idleCallback = CountIdle;
    g_idleCalls = 0;
    g_idleClock = &clock;
    in->moveStartTick = clock.now;
    // Each idle call adds 1 ms, so the checks below allow at least 900 ms of sleep and between 50
    // and 100 pumps.
    PaceTo(*in, 1.0); // 1 s to wait: the time goes to sleeping, the host is still pumped often
    g_idleClock = nullptr;
    EXPECT_EQ(clock.now - in->moveStartTick, 1000u);
    uint32_t slept = 0;
    for (uint32_t ms : clock.sleeps) {
        EXPECT_LE(ms, 100u); // never longer than the window may stay unanswered
        slept += ms;
    }
    EXPECT_GE(slept, 900u);
    EXPECT_GE(g_idleCalls, 50);
    EXPECT_LE(g_idleCalls, 100);
}

TEST_F(InstanceTest, UpdateRebuildsOnlyAfterAChange) {
    in->redrawPending = 0;
    FraxionUpdate(in, 1);
    // With nothing pending, FraxionUpdate's second argument shows up as the running field and no
    // rebuild is asked.
    EXPECT_EQ(requests.back(), (Request{1, 0, 1}));
    // Changing settings marks a redraw as pending; the next request carries rebuild = 1 and clears
    // the mark.
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0);
    EXPECT_EQ(in->redrawPending, 1);
    FraxionUpdate(in, 0);
    EXPECT_EQ(requests.back(), (Request{1, 1, 0}));
    EXPECT_EQ(in->redrawPending, 0);
    // The redraw nobody waits for carries the pending rebuild just the same, and only once.
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0);
    FraxionUpdateLater(in, 0);
    EXPECT_EQ(requests.back(), (Request{1, 1, 0}));
    EXPECT_EQ(in->redrawPending, 0);
    FraxionUpdateLater(in, 0);
    EXPECT_EQ(requests.back(), (Request{1, 0, 0}));
    in->liveUpdate = 1;
    requests.clear();
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0);
    ASSERT_EQ(requests.size(), 1u);
    // With live update on, the settings change itself sends exactly one rebuild request, not
    // forced.
    EXPECT_EQ(requests.back(), (Request{0, 1, 0}));
}

TEST_F(InstanceTest, RedrawDuringAMoveFollowsStopAndSpeed) {
    in->liveUpdate = 1;
    in->speed = 1;
    in->redrawPending = 0;
    RedrawDuringMove(*in);
    EXPECT_EQ(requests.back(), (Request{0, 0, 1}));
    in->stopRequested = 1;
    requests.clear();
    RedrawDuringMove(*in);
    EXPECT_TRUE(requests.empty()) << "stopped, nothing pending, speed set";
    in->redrawPending = 1;
    RedrawDuringMove(*in);
    // Even when stopped, a pending rebuild is still sent.
    EXPECT_EQ(requests.back(), (Request{0, 1, 0}));
}

TEST_F(InstanceTest, EnvelopeOnlyMoveNeverCallsTheIdleCallback) {
    ClampBlock(40, 40, 20, 0.5);
    ClampTool(FlatEndMill(10));
    in->liveUpdate = 1;
    in->idleCallback = CountIdle;
    g_idleCalls = 0;
    requests.clear();
    // The bounds start inverted at ±1e9, so lo < hi afterwards shows that the engine wrote an
    // extent.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    const double target[3] = {130, 130, 50};
    // The argument 1 after the bounds asks only for the swept envelope; neither the idle callback
    // nor the viewer is touched.
    FraxionMoveLin(in, target, 1000, lo, hi, 1, nullptr, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(g_idleCalls, 0);
    EXPECT_TRUE(requests.empty());
    EXPECT_LT(lo[0], hi[0]);
}

TEST_F(InstanceTest, ViewerModeAndZeroAreStoredWithoutRedraw) {
    requests.clear();
    FraxionSetViewerMode(in, 2);
    EXPECT_EQ(recording->mode, 2);
    const double zero[3] = {10, 20, 30};
    FraxionSetZero(in, zero);
    EXPECT_EQ(in->zeroMachine[1], 20);
    EXPECT_DOUBLE_EQ(in->zeroModel[0], 10); // model X
    EXPECT_DOUBLE_EQ(in->zeroModel[1], 20); // -model Z = machine Y
    EXPECT_DOUBLE_EQ(in->zeroModel[2], 30); // model Y = machine Z
    EXPECT_TRUE(requests.empty());
}

// mapSize follows the largest mapped radius in cells: the flute is 5 / 0.25 = 20, the shank is 6 /
// 0.25 = 24, and at resolution 0.5 the flute is 5 / 0.5 = 10.
TEST_F(InstanceTest, CollisionSettingRebuildsTheToolMap) {
    ToolShape s = FlatEndMill(10);
    s.mill.ShankDiameter = 12;
    s.mill.BevelLength = 2;
    ClampBlock(20, 20, 10, 0.25);
    ClampTool(s);
    EXPECT_EQ(in->tool->mapSize, 20);
    // The last argument of FraxionSettings turns collision checking on.
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1);
    EXPECT_EQ(in->tool->mapSize, 24) << "the shank cone is mapped for collisions";
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 1, 1, 0);
    EXPECT_EQ(in->tool->mapSize, 20);
    ClampBlock(20, 20, 10, 0.5); // a new resolution rebuilds it as well
    EXPECT_EQ(in->tool->mapSize, 10);
}

TEST_F(InstanceTest, CallsWithNonFiniteNumbersDoNothing) {
    ClampBlock(20, 20, 10, 0.25);
    ClampTool(FlatEndMill(6));
    Skip(110, 110, 60);
    const double nan = std::nan(""), inf = HUGE_VAL;
    const double bad[3] = {1, nan, 3}, far[3] = {inf, 0, 0}, lo[3] = {0, 0, 0};
    double toolPos[3], origin[3], zero[3];
    // The state is copied first so that each bad call can be shown to leave it unchanged.
    std::copy(in->toolPos, in->toolPos + 3, toolPos);
    std::copy(in->machineOrigin, in->machineOrigin + 3, origin);
    std::copy(in->zeroMachine, in->zeroMachine + 3, zero);
    const double pitch = in->pitch;
    const double partOrigin = in->part->origin[0];
    FraxionMachine(in, 0, 0, 0, lo, bad, 50, 100);
    FraxionMachine(in, 0, 0, 0, far, lo, nan, 100);
    FraxionMovePart(in, bad);
    FraxionSetZero(in, far);
    FraxionSetPitch(in, nan);
    FraxionMoveSkip(in, bad);
    double len = -1, vol = -1, sec = -1;
    int col = -1;
    const double centre[3] = {110, nan, 60}, end[3] = {120, 110, 60};
    FraxionMoveArc(in, end, centre, 0, 0, 1000, nullptr, nullptr, 0, &len, &vol, &sec, &col, 0);
    ToolShape s = FlatEndMill(6);
    s.mill.FluteDiameter = inf;
    // A tool with an infinite diameter is refused, so tool number 1 stays clamped.
    FraxionClampTool(in, &s, 9);
    EXPECT_EQ(in->tool->toolNumber, 1);
    // len keeps its -1, so the arc with a NaN centre wrote no outputs.
    EXPECT_EQ(len, -1);
    EXPECT_EQ(in->part->origin[0], partOrigin);
    EXPECT_EQ(in->pitch, pitch);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(in->toolPos[k], toolPos[k]);
        EXPECT_EQ(in->machineOrigin[k], origin[k]);
        EXPECT_EQ(in->zeroMachine[k], zero[k]);
    }
}
