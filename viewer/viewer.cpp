#include "viewer/viewer.h"

#include "engine/instance.h"
#include "viewer/viewer_window.h"

#include <chrono>

uint32_t ViewerTick() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Viewer::Viewer(SimInstance* in, unsigned long parentWindow) : instance(in), parent(parentWindow) {}

Viewer::~Viewer() {
    if (thread_.joinable()) Close();
}

void Viewer::CallIdle() {
    if (instance && instance->idleCallback) instance->idleCallback();
}

bool Viewer::Start() {
    thread_ = std::thread([this] {
        RunViewerWindow(*this);
        finished_ = 1;
    });
    while (!ready && !failed) {
        std::this_thread::yield();
        CallIdle();
    }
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
    while (!finished_) {
        std::this_thread::yield();
        CallIdle();
    }
    thread_.join();
}

std::unique_ptr<ViewerLink> ViewerOpen(void*, unsigned long parent, SimInstance* instance) {
    auto viewer = std::make_unique<Viewer>(instance, parent);
    if (!viewer->Start()) return nullptr;
    return viewer;
}
