// The redraw protocol on the caller's side with a fake clock: throttling, one outstanding
// refresh, synchronous rebuilds, the idle callback, and requests after the viewer is gone.
#include "engine/instance.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>

namespace {

int idleCalls = 0;
int CountIdle() {
    return ++idleCalls;
}

// A viewer record without its thread: requests land in its queue, where the test reads them.
class RedrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        idleCalls = 0;
        instance.idleCallback = CountIdle;
        viewer.window = 1; // pretend the window exists
        viewer.now = [this] { return tick; };
    }
    int Queued() {
        int n = 0;
        ViewerMessage m;
        while (viewer.queue.Take(m)) {
            ++n;
            last = m;
        }
        return n;
    }
    SimInstance instance;
    Viewer viewer{&instance, 0};
    uint32_t tick = 1000;
    ViewerMessage last{};
};

} // namespace

TEST(RedrawThrottle, IntervalIsOneAndAHalfTimesTheLastRefresh) {
    RedrawThrottle t;
    EXPECT_EQ(t.Interval(), 50u);
    EXPECT_EQ(t.Admit(100), RedrawThrottle::Decision::Post);
    EXPECT_EQ(t.Admit(149), RedrawThrottle::Decision::Skip);
    EXPECT_EQ(t.Admit(150), RedrawThrottle::Decision::Outstanding) << "one queued at a time";
    t.Refreshed(160, 201); // 41 ms
    EXPECT_EQ(t.Interval(), 61u) << "integer halving";
    EXPECT_FALSE(t.Pending());
    EXPECT_EQ(t.Admit(210), RedrawThrottle::Decision::Skip);
    EXPECT_EQ(t.Admit(211), RedrawThrottle::Decision::Post);
}

TEST(RedrawThrottle, TickWrapAroundKeepsTheInterval) {
    RedrawThrottle t;
    EXPECT_EQ(t.Admit(0xFFFFFFF0u), RedrawThrottle::Decision::Post);
    t.Refreshed(0xFFFFFFF0u, 0xFFFFFFF0u + 20);
    EXPECT_EQ(t.Admit(10), RedrawThrottle::Decision::Skip) << "26 ms later across the wrap";
    EXPECT_EQ(t.Admit(20), RedrawThrottle::Decision::Post);
}

TEST_F(RedrawTest, PlainRequestsArePostedAtMostOnceAndThrottled) {
    viewer.RequestRedraw(0, 0, 1);
    EXPECT_EQ(idleCalls, 1);
    tick += 10;
    viewer.RequestRedraw(0, 0, 1); // within the interval: neither queued nor idle
    EXPECT_EQ(idleCalls, 1);
    tick += 60;
    viewer.RequestRedraw(0, 0, 1); // let through, but one refresh is still queued
    EXPECT_EQ(idleCalls, 2);
    EXPECT_EQ(Queued(), 1);
    EXPECT_EQ(last.kind, ViewerMessageKind::Refresh);
    EXPECT_EQ(last.rebuild, 0);
    EXPECT_EQ(last.running, 1);
    EXPECT_EQ(last.ticket, 0u) << "posted: nobody waits for it";
}

TEST_F(RedrawTest, ForcedAndRebuildingRequestsWaitUntilHandled) {
    std::atomic<int> handled{0};
    std::thread viewerThread([&] {
        for (int n = 0; n < 2;) {
            ViewerMessage m;
            if (!viewer.queue.Take(m)) {
                std::this_thread::yield();
                continue;
            }
            EXPECT_NE(m.ticket, 0u);
            ++handled;
            viewer.queue.Done(m);
            ++n;
        }
    });
    viewer.RequestRedraw(0, 1, 0);
    EXPECT_EQ(handled.load(), 1) << "returned only after the refresh was handled";
    viewer.RequestRedraw(1, 0, 1); // not throttled although no time passed
    EXPECT_EQ(handled.load(), 2);
    viewerThread.join();
    EXPECT_EQ(idleCalls, 2);
}

TEST_F(RedrawTest, APostedRebuildIsQueuedUnthrottledAndNotWaitedFor) {
    // No viewer thread runs here: a request that waited would never return.
    viewer.PostRedraw(1, 0);
    viewer.PostRedraw(0, 0); // no time passed: still queued, the picture must follow the last state
    EXPECT_EQ(idleCalls, 0) << "the caller is not pumped from inside a posted request";
    ViewerMessage first;
    ASSERT_TRUE(viewer.queue.Take(first));
    EXPECT_EQ(first.kind, ViewerMessageKind::Refresh);
    EXPECT_EQ(first.rebuild, 1);
    EXPECT_EQ(first.running, 0);
    EXPECT_EQ(first.ticket, 0u);
    EXPECT_EQ(Queued(), 1);
    EXPECT_EQ(last.rebuild, 0);
}

TEST_F(RedrawTest, NothingHappensOnceTheWindowIsGone) {
    viewer.window = 0;
    viewer.PostRedraw(1, 0);
    viewer.RequestRedraw(1, 1, 0);
    viewer.RequestRedraw(0, 0, 1);
    EXPECT_EQ(idleCalls, 0);
    EXPECT_EQ(Queued(), 0);
    EXPECT_TRUE(viewer.Terminated());
}

TEST_F(RedrawTest, AViewerThatEndsReleasesAWaitingSenderAndRefusesMore) {
    std::thread caller([&] { viewer.RequestRedraw(0, 1, 0); }); // waits: nobody handles it
    pollfd p{viewer.queue.WakeDescriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1) << "the rebuild was queued";
    viewer.queue.Shutdown(); // what the viewer thread does when it ends
    caller.join();           // hangs here if the waiting sender is not released
    EXPECT_FALSE(viewer.queue.Post({ViewerMessageKind::Refresh}));
    EXPECT_FALSE(viewer.queue.Send({ViewerMessageKind::ZoomAll})) << "returns at once";
    viewer.ZoomAll();
    viewer.Resize();
    ViewerMessage m;
    EXPECT_FALSE(viewer.queue.Take(m));
}

namespace {

// Records what the engine asks of its viewer.
class RecordingLink : public ViewerLink {
  public:
    void RequestRedraw(int force, int rebuild, int) override {
        ++requests;
        forced += force;
        rebuilds += rebuild;
    }
    void ZoomAll() override {}
    void Resize() override {}
    void SetAspect(int) override {}
    void SetViewerMode(int) override {}
    bool Terminated() const override { return false; }
    void Close() override {}
    int requests = 0, forced = 0, rebuilds = 0;
};

} // namespace

TEST(RedrawDuringMove, SpeedZeroIsThrottledLikeAnyOtherSpeed) {
    for (double speed : {0.0, 1.0}) {
        SimInstance in;
        auto link = std::make_unique<RecordingLink>();
        RecordingLink& rec = *link;
        in.viewer = std::move(link);
        in.liveUpdate = 1;
        in.speed = speed;
        for (int k = 0; k < 3; ++k)
            RedrawDuringMove(in); // one stamp each
        EXPECT_EQ(rec.requests, 3) << speed;
        EXPECT_EQ(rec.forced, 0) << speed;
        EXPECT_EQ(rec.rebuilds, 0) << "speed " << speed << ": a rebuild waits for the viewer at every stamp";
        in.redrawPending = 1; // a changed view is rebuilt once
        RedrawDuringMove(in);
        RedrawDuringMove(in);
        EXPECT_EQ(rec.rebuilds, 1) << speed;
        in.viewer.reset();
    }
}

TEST(ViewerOpen, AnUnreachableDisplayLeavesTheInstanceHeadless) {
    const char* old = std::getenv("DISPLAY");
    const std::string saved = old ? old : "";
    setenv("DISPLAY", "unix:4711.0", 1); // nothing listens there
    unsetenv("FRAXION_HEADLESS");
    SimInstance* in = FraxionOpen(nullptr, 0, CountIdle, nullptr);
    EXPECT_EQ(FraxionTerminated(in), 1);
    EXPECT_EQ(in->viewer, nullptr) << "headless";
    const int afterOpen = idleCalls;
    FraxionUpdate(in, 0);
    FraxionZoomAll(in);
    FraxionClose(in);
    EXPECT_EQ(idleCalls, afterOpen) << "nothing waited for a viewer";
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}
