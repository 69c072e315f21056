// The redraw protocol on the caller's side with a fake clock: throttling, one outstanding
// refresh, synchronous rebuilds, the idle callback, and requests after the viewer is gone.
#include "engine/instance.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

TEST_F(RedrawTest, NothingHappensOnceTheWindowIsGone) {
    viewer.window = 0;
    viewer.RequestRedraw(1, 1, 0);
    viewer.RequestRedraw(0, 0, 1);
    EXPECT_EQ(idleCalls, 0);
    EXPECT_EQ(Queued(), 0);
    EXPECT_TRUE(viewer.Terminated());
}

TEST_F(RedrawTest, ASendToAViewerThatEndedReturns) {
    viewer.queue.Shutdown(); // what the viewer thread does when it ends
    viewer.RequestRedraw(0, 1, 0);
    viewer.ZoomAll();
    viewer.Resize();
    EXPECT_EQ(Queued(), 0);
}

TEST(ViewerOpen, AnUnreachableDisplayLeavesTheInstanceHeadless) {
    const char* old = std::getenv("DISPLAY");
    const std::string saved = old ? old : "";
    setenv("DISPLAY", "unix:4711.0", 1); // nothing listens there
    unsetenv("FRAXION_HEADLESS");
    SimInstance* in = FraxionOpen(nullptr, 0, CountIdle, nullptr);
    EXPECT_EQ(FraxionTerminated(in), 1);
    FraxionUpdate(in, 0); // returns at once
    EXPECT_EQ(FraxionZoomAll(in), 0);
    FraxionClose(in);
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}
