// The viewer of one library instance: the state shared by the caller's thread and the viewer
// thread, the redraw protocol on the caller's side, and the opening and closing of the thread.
#pragma once

#include "engine/viewer_link.h"
#include "viewer/message_queue.h"
#include "viewer/redraw_throttle.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

struct SimInstance;

// Millisecond tick count of the steady clock (wraps after 49 days, as the arithmetic expects).
uint32_t ViewerTick();

class Viewer final : public ViewerLink {
  public:
    Viewer(SimInstance* instance, unsigned long parent);
    ~Viewer() override;

    // Starts the viewer thread and waits, calling the instance's idleCallback, until the window is
    // ready (true) or could not be made (false: no display, no GL visual).
    bool Start();

    void RequestRedraw(int force, int rebuild, int running) override;
    void PostRedraw(int rebuild, int running) override;
    void ZoomAll() override;
    void Resize() override;
    void SetAspect(int view) override;
    void SetViewerMode(int mode) override;
    bool Terminated() const override;
    void Close() override;

    SimInstance* const instance;
    const unsigned long parent; // X11 window to fill, 0 for a free-standing window

    // Shared between the threads.
    std::atomic<unsigned long> window{0};   // the viewer window; 0 before it exists and once gone
    std::atomic<unsigned long> glWindow{0}; // its drawing area (the window without scroll bars)
    std::atomic<int> ready{0};
    std::atomic<int> failed{0};
    std::atomic<int> requestedView{-1}; // standard view for the next full refresh
    std::atomic<int> viewerMode{0};     // what a plain left drag does: 0 rotate, 1 pan, 2 zoom, 3 rectangle
    RedrawThrottle throttle;
    MessageQueue queue;
    std::function<uint32_t()> now = ViewerTick; // replaced by tests before Start
    // A full paint slower than this (ms) makes a moving camera draw the coarse level; tests lower it so
    // the choice does not depend on how fast this machine paints.
    std::atomic<double> smoothPaintMs{50};
    // 1: the part is drawn as before the tile buffers (display lists of single vertices), taken at the
    // next refresh; for benchmarks that measure both in one run.
    std::atomic<int> referenceDrawing{0};

    // Wakes a caller waiting in Start or Close; the viewer thread calls it after setting `ready`
    // or `failed`, and when it ends.
    void Signal();

    // Counters for tests and benchmarks, written by the viewer thread.
    std::atomic<uint64_t> tilesCompiled{0};
    std::atomic<uint64_t> refreshes{0};
    std::atomic<uint64_t> paints{0};
    std::atomic<uint64_t> coarsePaints{0};        // paints of the coarse level while the camera moved
    std::atomic<uint64_t> coarseTilesCompiled{0}; // coarse tile pairs
    std::atomic<int> lastPaintCoarse{0};

  private:
    void CallIdle();
    // Calls the idle callback between short sleeps until `done` holds.
    template <class Done> void WaitCallingIdle(Done done);
    std::thread thread_;
    std::atomic<int> finished_{0};
    std::mutex stateLock_;
    std::condition_variable stateChanged_;
};
