#include "engine/instance.h"

#include "engine/part_grid.h"

#include <chrono>
#include <cmath>
#include <thread>

EngineClock SystemClock() {
    EngineClock c;
    c.now = [] {
        using namespace std::chrono;
        return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    c.sleep = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    return c;
}

std::recursive_mutex& LibraryLock() {
    static std::recursive_mutex lock; // created on first use, never destroyed before exit
    return lock;
}
void Lock() {
    LibraryLock().lock();
}
void Unlock() {
    LibraryLock().unlock();
}

bool AllFinite(const double* v, int n) {
    for (int k = 0; k < n; ++k)
        if (!std::isfinite(v[k])) return false;
    return true;
}

void MachineToModelFrame(const SimInstance& in, const double machine[3], double model[3]) {
    double p[3];
    for (int k = 0; k < 3; ++k)
        p[k] = machine[k] - in.machineOrigin[k];
    if (in.Turning) {
        model[0] = p[2];
        model[1] = 0;
        model[2] = p[0] / 2;
    } else if (in.Orientation == 1) {
        model[0] = in.travelExtent[0] - p[0];
        model[1] = p[1];
        model[2] = -p[2];
    } else {
        model[0] = p[0];
        model[1] = p[2];
        model[2] = -p[1];
    }
}

void MachineToModel(const SimInstance& in, const double machine[3], double model[3]) {
    MachineToModelFrame(in, machine, model);
    if (in.part)
        for (int k = 0; k < 3; ++k)
            model[k] -= in.part->origin[k];
}

void ModelToMachine(const SimInstance& in, const double model[3], double machine[3]) {
    double m[3] = {model[0], model[1], model[2]};
    if (in.part)
        for (int k = 0; k < 3; ++k)
            m[k] += in.part->origin[k];
    double p[3];
    if (in.Turning) {
        p[0] = m[2] * 2;
        p[1] = 0;
        p[2] = m[0];
    } else if (in.Orientation == 1) {
        p[0] = in.travelExtent[0] - m[0];
        p[1] = m[1];
        p[2] = -m[2];
    } else {
        p[0] = m[0];
        p[1] = -m[2];
        p[2] = m[1];
    }
    for (int k = 0; k < 3; ++k)
        machine[k] = p[k] + in.machineOrigin[k];
}

void MakeToolPosAbsolute(SimInstance& in) {
    if (in.part)
        for (int k = 0; k < 3; ++k)
            in.toolPos[k] += in.part->origin[k];
}

void MakeToolPosRelative(SimInstance& in) {
    if (in.part)
        for (int k = 0; k < 3; ++k)
            in.toolPos[k] -= in.part->origin[k];
}

void RequestRedraw(SimInstance& in, int force, int rebuild, int running) {
    if (in.viewer && !in.viewer->Terminated()) in.viewer->RequestRedraw(force, rebuild, running);
}

void ChangeNotification(SimInstance& in) {
    if (in.liveUpdate) {
        RequestRedraw(in, 0, 1, 0);
        in.redrawPending = 0;
    } else {
        in.redrawPending = 1;
    }
}

void RedrawDuringMove(SimInstance& in) {
    if (!in.liveUpdate) return;
    if (!(in.redrawPending || !in.stopRequested || in.speed == 0)) return;
    // Only a pending change of the fixed lists needs the synchronous rebuild; the moving tool and
    // the cut are throttled at every speed, speed 0 included.
    RequestRedraw(in, 0, in.redrawPending ? 1 : 0, in.redrawPending ? 0 : 1);
    in.redrawPending = 0;
}

namespace {
constexpr uint32_t kPaceSliceMs = 10;
} // namespace

void PaceTo(SimInstance& in, double t) {
    if (!in.liveUpdate || in.stopRequested) return;
    if (in.speed <= 0) {
        if (in.idleCallback) in.idleCallback();
        return;
    }
    if (!std::isfinite(t)) return; // a feed of 0 gives no defined wait
    for (;;) {
        if (in.stopRequested || in.speed <= 0) return; // changed from inside the idle callback
        double elapsed = double(uint32_t(in.clock.now() - in.moveStartTick)) / 1000.0;
        double remaining = std::trunc((t / in.speed - elapsed) * 1000.0);
        if (in.idleCallback && remaining > 100) {
            // Short sleeps between the host's message pumps: waiting costs no CPU, yet the window
            // answers within a slice.
            in.idleCallback();
            in.clock.sleep(kPaceSliceMs);
        } else if (remaining < 1) {
            return;
        } else {
            in.clock.sleep(uint32_t(remaining));
        }
    }
}
