/*
 * Caller-side half of the viewer. Start spawns a thread that runs RunViewerWindow and waits,
 * calling the instance's idle callback, until that thread sets ready or failed. Later requests
 * become messages on the queue: Send for forced or rebuilding refreshes, zoom and resize, Post for
 * throttled redraws and for Close. A window of 0 means there is no viewer window, and every
 * request but Close is then dropped. Close posts its message, waits for the thread to report it
 * has finished and joins it.
 */
#include "viewer/viewer.h"

#include "engine/instance.h"
#include "viewer/viewer_window.h"

#include <chrono>

uint32_t ViewerTick() {
    using namespace std::chrono;
    // Milliseconds of the steady clock truncated to 32 bits, so the count wraps instead of
    // overflowing.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Viewer::Viewer(SimInstance* in, unsigned long parentWindow) : instance(in), parent(parentWindow) {}

Viewer::~Viewer() {
    // A std::thread destroyed while still joinable ends the process, so a viewer not closed by its
    // owner is closed here.
    if (thread_.joinable()) Close();
}

void Viewer::CallIdle() {
    if (instance && instance->idleCallback) instance->idleCallback();
}

void Viewer::Signal() {
    // Notifying under the lock means a waiter that has checked its predicate but not yet slept
    // cannot miss the wake.
    std::lock_guard<std::mutex> guard(stateLock_);
    stateChanged_.notify_all();
}

// The caller's message loop stays alive through the idle callback, but at a human pace: a slice of
// 10 ms between two calls instead of a spinning loop that burns a core the viewer thread needs.
template <class Done> void Viewer::WaitCallingIdle(Done done) {
    constexpr auto kSlice = std::chrono::milliseconds(10);
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(stateLock_);
            // With a predicate, wait_for returns true as soon as `done` holds, checked before
            // sleeping, on each wake and at the end of the slice.
            if (stateChanged_.wait_for(guard, kSlice, done)) return;
        }
        CallIdle();
    }
}

bool Viewer::Start() {
    thread_ = std::thread([this] {
        RunViewerWindow(*this);
        // Set before Signal, so Close's predicate sees it when woken.
        finished_ = 1;
        Signal();
    });
    WaitCallingIdle([this] { return ready || failed; });
    // On failure the thread has already returned from RunViewerWindow, so the join does not block
    // for long.
    if (failed) {
        thread_.join();
        return false;
    }
    return true;
}

void Viewer::RequestRedraw(int force, int rebuild, int running) {
    if (window == 0) return;
    if (force || rebuild) {
        queue.Send({ViewerMessageKind::Refresh, rebuild, running});
    } else {
        // Skip drops the redraw, Post queues one refresh, Outstanding leaves a posted refresh that
        // is still waiting to carry this request.
        switch (throttle.Admit(now())) {
        case RedrawThrottle::Decision::Skip:
            return;
        case RedrawThrottle::Decision::Post:
            queue.Post({ViewerMessageKind::Refresh, 0, running});
            break;
        case RedrawThrottle::Decision::Outstanding:
            break;
        }
    }
    CallIdle();
}

void Viewer::PostRedraw(int rebuild, int running) {
    if (window != 0) queue.Post({ViewerMessageKind::Refresh, rebuild, running});
}

void Viewer::ZoomAll() {
    if (window != 0) queue.Send({ViewerMessageKind::ZoomAll});
}

void Viewer::Resize() {
    if (window != 0) queue.Send({ViewerMessageKind::Resize});
}

void Viewer::SetAspect(int view) {
    requestedView = view;
}

void Viewer::SetViewerMode(int mode) {
    viewerMode = mode;
}

bool Viewer::Terminated() const {
    return window == 0;
}

void Viewer::Close() {
    if (!thread_.joinable()) return;
    queue.Post({ViewerMessageKind::Close});
    WaitCallingIdle([this] { return finished_ != 0; });
    thread_.join();
}

std::unique_ptr<ViewerLink> ViewerOpen(void*, unsigned long parent, SimInstance* instance) {
    auto viewer = std::make_unique<Viewer>(instance, parent);
    // Start has already joined a failed thread, so destroying the viewer here does not call Close.
    if (!viewer->Start()) return nullptr;
    return viewer;
}
