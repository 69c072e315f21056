// The viewer's costs on a private Xvfb with Mesa's software renderer: a full rebuild of a machined
// 1000 x 1000-cell part, the refresh after one short cut, and what live update costs a
// simulation loop compared with the same loop headless.
#include <benchmark/benchmark.h>

#include "bench_setup.h"
#include "engine/part_grid.h"
#include "viewer/viewer.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

namespace {

XvfbServer* Server() {
    static std::unique_ptr<XvfbServer> server = [] {
        auto s = std::make_unique<XvfbServer>("1280x1024x24");
        if (!s->Start()) return std::unique_ptr<XvfbServer>();
        return s;
    }();
    return server.get();
}

// A milling machine instance, with a viewer (free-standing, 500 x 500) unless `headless`.
SimInstance* Open(bool headless) {
    if (headless) {
        setenv("FRAXION_HEADLESS", "1", 1);
    } else {
        Server()->UseForViewers();
    }
    SimInstance* in = FraxionOpen(nullptr, 0, nullptr, nullptr);
    const double lo[3] = {0, 0, 0}, hi[3] = {2000, 1000, 500};
    FraxionMachine(in, 0, 0, 0, lo, hi, 60, 100);
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0);
    return in;
}

bool HaveViewer(benchmark::State& state) {
    if (Server()) return true;
    state.SkipWithError("Xvfb is not available");
    return false;
}

// 100 x 100 mm at 0.1 mm: 1008 x 1008 cells with the margin, 21 x 21 tiles per surface; a
// ball-nose finish leaves every tile uneven.
void MachinedPart(SimInstance* in) {
    ClampBlock(in, 100, 100, 20, 0.1);
    ClampEndMill(in, 6, true);
    ZigZag(in, 1.0);
}

void BM_FullRebuild1000Cells(benchmark::State& state) {
    if (!HaveViewer(state)) return;
    SimInstance* in = Open(false);
    MachinedPart(in);
    FraxionUpdate(in, 0);
    auto* viewer = dynamic_cast<Viewer*>(in->viewer.get());
    uint64_t tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            LibraryGuard guard(LibraryLock());
            SetAllTiles(*in->part);
        }
        in->redrawPending = 1; // with the fixed lists: the whole scene
        const uint64_t before = viewer->tilesCompiled;
        state.ResumeTiming();
        FraxionUpdate(in, 0);
        tiles += viewer->tilesCompiled - before;
    }
    state.counters["tiles_per_rebuild"] = double(tiles) / double(state.iterations());
    FraxionClose(in);
}
BENCHMARK(BM_FullRebuild1000Cells)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_RefreshAfterShortCut(benchmark::State& state) {
    if (!HaveViewer(state)) return;
    SimInstance* in = Open(false);
    MachinedPart(in);
    ClampEndMill(in, 6, false);
    FraxionUpdate(in, 0);
    auto* viewer = dynamic_cast<Viewer*>(in->viewer.get());
    double x = 110, y = 110, length, volume;
    uint64_t tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A 5 mm slot 2 mm deep, a little further along each time.
        Jump(in, x, y, 70);
        Move(in, x, y, 40 + 16, &length, &volume);
        Move(in, x + 5, y, 40 + 16, &length, &volume);
        Jump(in, x + 5, y, 70);
        x += 7;
        if (x > 190) x = 110, y = y > 190 ? 110 : y + 7; // always fresh material
        const uint64_t before = viewer->tilesCompiled;
        state.ResumeTiming();
        FraxionUpdate(in, 0);
        tiles += viewer->tilesCompiled - before;
    }
    state.counters["tiles_per_refresh"] = double(tiles) / double(state.iterations());
    FraxionClose(in);
}
BENCHMARK(BM_RefreshAfterShortCut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// A refresh with nothing to recompile: the paint of the machined part alone.
void BM_RefreshUnchanged(benchmark::State& state) {
    if (!HaveViewer(state)) return;
    SimInstance* in = Open(false);
    MachinedPart(in);
    FraxionUpdate(in, 0);
    for (auto _ : state)
        FraxionUpdate(in, 0);
    FraxionClose(in);
}
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// A roughing loop as a run makes it: flat D6, 97 passes of 100 mm, 2 mm deep, at 0.1 mm; each move
// a library call that requests redraws after every stamp.
double Roughing(SimInstance* in) {
    ClampBlock(in, 100, 100, 20, 0.1);
    ClampEndMill(in, 6, false);
    FraxionSetUpdate(in, 1);
    FraxionSpeed(in, 1e9); // no real-time pacing: the loop runs as fast as the engine can
    double length, volume, total = 0;
    Jump(in, 95, 100, 70);
    FraxionUpdate(in, 0); // the view is current when the run starts
    const auto t0 = std::chrono::steady_clock::now();
    bool forward = true;
    for (double y = 102; y <= 198; y += 1) {
        Move(in, forward ? 95 : 205, y, 40 + 18, &length, &volume);
        Move(in, forward ? 205 : 95, y, 40 + 18, &length, &volume);
        total += length;
        forward = !forward;
    }
    const auto t1 = std::chrono::steady_clock::now();
    FraxionSetUpdate(in, 0);
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void BM_LiveUpdateAgainstHeadless(benchmark::State& state) {
    if (!HaveViewer(state)) return;
    double headless = 0, live = 0;
    uint64_t refreshes = 0;
    for (auto _ : state) {
        SimInstance* h = Open(true);
        headless += Roughing(h);
        FraxionClose(h);
        SimInstance* v = Open(false);
        live += Roughing(v);
        if (auto* viewer = dynamic_cast<Viewer*>(v->viewer.get())) refreshes += viewer->refreshes;
        FraxionClose(v);
    }
    const double n = double(state.iterations());
    state.counters["headless_ms"] = headless / n;
    state.counters["live_ms"] = live / n;
    state.counters["slowdown_pct"] = (live / headless - 1) * 100;
    state.counters["refreshes"] = double(refreshes) / n;
}
BENCHMARK(BM_LiveUpdateAgainstHeadless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Speed 0 with live update: two 100 mm passes 2 mm deep at 0.1 mm with a flat D6. Every stamp
// asks for a redraw; at speed 0 these used to be synchronous rebuilds.
void BM_SpeedZeroTwoMoves(benchmark::State& state) {
    if (!HaveViewer(state)) return;
    SimInstance* in = Open(false);
    ClampBlock(in, 100, 100, 20, 0.1);
    ClampEndMill(in, 6, false);
    FraxionSetUpdate(in, 1);
    FraxionSpeed(in, 0);
    auto* viewer = dynamic_cast<Viewer*>(in->viewer.get());
    double length, volume, y = 105;
    uint64_t refreshes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Jump(in, 95, y, 70);
        FraxionUpdate(in, 0);
        const uint64_t before = viewer->refreshes;
        state.ResumeTiming();
        Move(in, 95, y, 40 + 18, &length, &volume);
        Move(in, 205, y, 40 + 18, &length, &volume);
        state.PauseTiming();
        refreshes += viewer->refreshes - before;
        y = y > 190 ? 105 : y + 7;
        state.ResumeTiming();
    }
    state.counters["refreshes"] = double(refreshes) / double(state.iterations());
    FraxionSetUpdate(in, 0);
    FraxionClose(in);
}
BENCHMARK(BM_SpeedZeroTwoMoves)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

int idleCalls = 0;
int CountIdle() {
    return ++idleCalls;
}

// Opening and closing a free-standing viewer with an idle callback: the time and how often the
// callback runs meanwhile.
void BM_OpenClose(benchmark::State& state) {
    if (!HaveViewer(state)) return;
    Server()->UseForViewers();
    idleCalls = 0;
    for (auto _ : state) {
        SimInstance* in = FraxionOpen(nullptr, 0, CountIdle, nullptr);
        FraxionClose(in);
    }
    state.counters["idle_calls"] = double(idleCalls) / double(state.iterations());
}
BENCHMARK(BM_OpenClose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A scripted rotating drag over the finished 1000 x 1000-cell part: button 1 down, the pointer moved
// every 20 ms for 2 s, button up. Frames per second while it moves, and the time from the release
// to the first paint at full detail.
void SendPointer(::Display* d, Window w, int type, int x, int y) {
    XEvent e{};
    e.type = type;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(d);
    e.xbutton.same_screen = True;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.state = type == ButtonPress ? 0 : Button1Mask;
    if (type == MotionNotify) {
        e.xmotion.state = Button1Mask;
        e.xmotion.is_hint = NotifyNormal;
    }
    XSendEvent(d, w, False, 0, &e);
    XFlush(d);
}

// Argument 0: the free-standing 500 x 500 window; 1: embedded in a 1000 x 740 pane, where a full
// paint costs several times more.
void BM_DragFrameRate(benchmark::State& state) {
    if (!HaveViewer(state)) return;
    ::Display* d = XOpenDisplay(Server()->Display().c_str());
    Window pane = 0;
    if (state.range(0) == 1) {
        pane = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1000, 740, 0, 0, 0xFFFFFF);
        XMapWindow(d, pane);
        XSync(d, False);
    }
    Server()->UseForViewers();
    SimInstance* in = FraxionOpen(nullptr, pane, nullptr, nullptr);
    const double lo[3] = {0, 0, 0}, hi[3] = {2000, 1000, 500};
    FraxionMachine(in, 0, 0, 0, lo, hi, 60, 100);
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0);
    MachinedPart(in);
    FraxionUpdate(in, 0);
    FraxionUpdate(in, 0); // a full paint measured before the drag
    auto* viewer = dynamic_cast<Viewer*>(in->viewer.get());
    const Window area = viewer->glWindow;
    double fps = 0, settle = 0;
    uint64_t coarse = 0;
    for (auto _ : state) {
        const uint64_t paints0 = viewer->paints, coarse0 = viewer->coarsePaints;
        SendPointer(d, area, ButtonPress, 100, 200);
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 1; k <= 100; ++k) {
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(20 * k));
            SendPointer(d, area, MotionNotify, 100 + 2 * k, 200 + (k % 20));
        }
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t paints1 = viewer->paints;
        SendPointer(d, area, ButtonRelease, 300, 200);
        while (viewer->lastPaintCoarse) // at once when the drag never went coarse
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto t2 = std::chrono::steady_clock::now();
        fps += double(paints1 - paints0) / std::chrono::duration<double>(t1 - t0).count();
        settle += std::chrono::duration<double, std::milli>(t2 - t1).count();
        coarse += viewer->coarsePaints - coarse0;
    }
    const double n = double(state.iterations());
    state.counters["frames_per_s"] = fps / n;
    state.counters["full_detail_after_ms"] = settle / n;
    state.counters["coarse_paints"] = double(coarse) / n;
    FraxionClose(in);
    if (pane) XDestroyWindow(d, pane);
    XCloseDisplay(d);
}
BENCHMARK(BM_DragFrameRate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The finished part of the 100,000-line surfacing program (bench/nc's generator): a ball-nose D6
// in zig-zag rows 0.25 mm apart over a 100 x 100 x 30 block at 0.1 mm, 251 points a row, the tip on a
// wave 0..3 mm below the top, so hardly two neighbouring cells share a height. Live update is off, as
// in a fast run; the viewer has everything still to compile.
void SurfacingPart(SimInstance* in, long lines = 100'000) {
    ClampBlock(in, 100, 100, 30, 0.1);
    ClampEndMill(in, 6, true);
    FraxionZoomAll(in);
    double length, volume;
    const double top = 30, reference = 40; // tip = reference Z - 40
    Jump(in, 100, 100, top + reference + 5);
    Move(in, 100, 100, top + reference, &length, &volume);
    constexpr long kPerRow = 250;
    const long kRows = lines / kPerRow;
    for (long r = 0; r < kRows; ++r) {
        const double y = 100.0 * double(r) / double(kRows);
        for (long i = 0; i <= kPerRow; ++i) {
            const double x = double(r % 2 ? kPerRow - i : i) * 100.0 / double(kPerRow);
            const double z = -1.5 - 1.5 * std::sin(x / 8) * std::cos(y / 11);
            Move(in, 100 + x, 100 + y, top + reference + z, &length, &volume);
        }
    }
    Jump(in, 200, 200, top + reference + 20);
}

// A milling instance with its viewer filling a 1280 x 1024 window, everything shown.
struct LargeView {
    ::Display* d = nullptr;
    Window pane = 0;
    SimInstance* in = nullptr;
    Viewer* viewer = nullptr;
    LargeView() {
        d = XOpenDisplay(Server()->Display().c_str());
        pane = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1280, 1024, 0, 0, 0xFFFFFF);
        XMapWindow(d, pane);
        XSync(d, False);
        Server()->UseForViewers();
        in = FraxionOpen(nullptr, pane, nullptr, nullptr);
        const double lo[3] = {0, 0, 0}, hi[3] = {2000, 1000, 500};
        FraxionMachine(in, 0, 0, 0, lo, hi, 60, 100);
        FraxionSettings(in, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0);
        viewer = dynamic_cast<Viewer*>(in->viewer.get());
    }
    ~LargeView() {
        FraxionClose(in);
        XDestroyWindow(d, pane);
        XCloseDisplay(d);
    }
};

// CPU time of the whole process (every thread: the viewer's and the GL driver's), in ms.
double ProcessCpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// After a fast run ("Ende"): the one redraw that compiles the finished part and its paths and paints;
// besides the wall time, the CPU time of all threads.
// Argument 0: the part drawn as before the tile buffers (the reference); 1: as now. A first round,
// not counted, warms the GL driver's shader cache as a window that has been shown has it warm.
void BM_SurfacingFinalPicture(benchmark::State& state) {
    if (!HaveViewer(state)) return;
    LargeView v;
    v.viewer->referenceDrawing = state.range(0) == 0 ? 1 : 0;
    SurfacingPart(v.in);
    FraxionUpdate(v.in, 0);
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SurfacingPart(v.in);
        state.ResumeTiming();
        const double cpu0 = ProcessCpuMs();
        FraxionUpdate(v.in, 0);
        cpu += ProcessCpuMs() - cpu0;
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
}
BENCHMARK(BM_SurfacingFinalPicture)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A rotating drag over the finished surfacing part with all its paths, 1280 x 1024: the pointer moved
// every 20 ms for 3 s. Frames per second while it moves, and the CPU time of a frame over all threads
// (on a loaded machine the low-priority viewer gets what is left, so the frame rate follows the load;
// the CPU time does not); after the release, the time until the viewer is idle again and how many
// paints it made meanwhile besides the one that shows the final camera in full detail (nothing
// queued: 0). First argument as above; the second the program's lines (100,000 or 500,000).
void BM_SurfacingDrag(benchmark::State& state) {
    if (!HaveViewer(state)) return;
    LargeView v;
    v.viewer->referenceDrawing = state.range(0) == 0 ? 1 : 0;
    SurfacingPart(v.in, long(state.range(1)));
    FraxionUpdate(v.in, 0);
    FraxionUpdate(v.in, 0); // a full paint measured before the drag
    const Window area = v.viewer->glWindow;
    // A first short drag, not counted, compiles what a moving camera draws (the coarse tiles, the
    // thinned paths), as any drag after the first finds it.
    SendPointer(v.d, area, ButtonPress, 300, 400);
    for (int k = 1; k <= 5; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SendPointer(v.d, area, MotionNotify, 300 - 2 * k, 400);
    }
    SendPointer(v.d, area, ButtonRelease, 290, 400);
    FraxionUpdate(v.in, 0);
    double fps = 0, settle = 0, after = 0, cpu = 0;
    for (auto _ : state) {
        const uint64_t paints0 = v.viewer->paints;
        const double cpu0 = ProcessCpuMs();
        SendPointer(v.d, area, ButtonPress, 300, 400);
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 1; k <= 150; ++k) {
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(20 * k));
            SendPointer(v.d, area, MotionNotify, 300 + 2 * k, 400 + (k % 20));
        }
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t paints1 = v.viewer->paints;
        cpu += (ProcessCpuMs() - cpu0) / double(std::max<uint64_t>(1, paints1 - paints0));
        SendPointer(v.d, area, ButtonRelease, 600, 400);
        // Handled after everything the drag sent: when it returns, the view is idle.
        FraxionUpdate(v.in, 0);
        const auto t2 = std::chrono::steady_clock::now();
        fps += double(paints1 - paints0) / std::chrono::duration<double>(t1 - t0).count();
        settle += std::chrono::duration<double, std::milli>(t2 - t1).count();
        // The synchronous redraw's own paint, and the full-detail paint at the release, are not queued.
        after += std::max(0.0, double(v.viewer->paints - paints1) - 2);
    }
    const double n = double(state.iterations());
    state.counters["frames_per_s"] = fps / n;
    state.counters["cpu_ms_per_frame"] = cpu / n;
    state.counters["idle_after_release_ms"] = settle / n;
    state.counters["stale_paints_after_release"] = after / n;
}
BENCHMARK(BM_SurfacingDrag)
    ->Args({0, 100'000})
    ->Args({1, 100'000})
    ->Args({0, 500'000})
    ->Args({1, 500'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace
