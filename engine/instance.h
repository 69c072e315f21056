// The library instance record and the helpers every part of the engine shares: the library-wide
// lock, the machine/model frame mapping, change notification, redraw during a move and pacing.
#pragma once

#include "engine/design.h"
#include "engine/fraxion.h"
#include "engine/paths.h"
#include "engine/viewer_link.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct PartGrid;
struct ToolModel;
struct StampCells;

// Millisecond tick source and sleep used by pacing; tests replace both.
struct EngineClock {
    std::function<uint32_t()> now;
    std::function<void(uint32_t ms)> sleep;
};
EngineClock SystemClock();

// One instance per FraxionOpen. Field order follows the documented record; members after
// `speed` are this implementation's own.
struct SimInstance {
    double resolution = 0.2;
    std::unique_ptr<PartGrid> part;
    std::unique_ptr<ToolModel> tool;
    std::unique_ptr<ViewerLink> viewer;
    double toolPos[3] = {};      // model frame, grid-relative while a part is clamped
    double travelExtent[3] = {}; // travel range in model axes
    double zeroModel[3] = {};    // (model X, -model Z, model Y) of the program zero
    double zeroMachine[3] = {};
    double machineOrigin[3] = {};
    int (*idleCallback)() = nullptr;
    void (*progressCallback)(int kind, int value) = nullptr;
    int Perspective = 1, Transparent = 0, HideAuto = 0, ShowPart = 1, ShowTool = 1, ShowSpindle = 1,
        ShowPath = 0, ShowCutaway = 1, ShowAxes = 1, CheckCollisions = 0;
    int Turning = 0;
    int Orientation = 0;
    int ToolBehind = 0;
    int liveUpdate = 0;
    int redrawPending = 0;
    int lastStampValid = 0;
    volatile int stopRequested = 0; // set from inside idleCallback while a move runs
    uint32_t moveStartTick = 0;
    int lastStampCell[2] = {};
    double lastStampHeight = 0;
    double SpindleDiameter = 0, SpindleHeight = 0;
    double pitch = 0;
    double speed = 0;

    PathList paths; // recorded tool paths; read by the viewer under LibraryLock
    EngineClock clock = SystemClock();
    uint64_t cellVisits = 0; // tool-map elements applied to grid cells, for benchmarks
    // Moves pass over stretches of air far from the part without walking them (milling: see
    // move_clip.h; turning: steps whose tool stays clear of the material are not clipped); tests
    // turn it off to compare with the full walk.
    bool skipAir = true;
    uint64_t moveSteps = 0; // milling steps walked, lathe steps clipped (air not counted), for tests
    int moveLimits = 0; // FRAXION_MOVE_NOT_MADE, FRAXION_STEPS_MERGED since FraxionMoveLimits last read them
    // When set, does the cell work of every stamp instead of the library (benchmarks and tests compare
    // the library against a plain per-cell stamp through it).
    void (*stampCellsOverride)(StampCells& job) = nullptr;
    // The design model compared with the machined part (FraxionSetDesign); null when none is loaded.
    std::unique_ptr<DesignModel> design;
    // FraxionDeviationView: the viewer colours the milled top by its deviation from the design, the
    // blue of the stock darkening up to deviationScale mm.
    int deviationView = 0;
    double deviationScale = 0;
};

// The one library-wide lock (recursive: model changes may nest). Guards part grids and profiles,
// the tool and its height map, the re-basing of toolPos and the path list.
std::recursive_mutex& LibraryLock();
void Lock();
void Unlock();
using LibraryGuard = std::lock_guard<std::recursive_mutex>;

// Machine point -> model frame (Y up), relative to the grid origin when a part is clamped.
void MachineToModel(const SimInstance& in, const double machine[3], double model[3]);
// Machine point -> model frame, never relative to the grid origin.
void MachineToModelFrame(const SimInstance& in, const double machine[3], double model[3]);
// Inverse of MachineToModel.
void ModelToMachine(const SimInstance& in, const double model[3], double machine[3]);
// toolPos between grid-relative and absolute model frame (no-ops without a part).
void MakeToolPosAbsolute(SimInstance& in);
void MakeToolPosRelative(SimInstance& in);

// Ends every model-changing call: synchronous rebuild with live update, else pending flag.
void ChangeNotification(SimInstance& in);
// After each stamp of a move.
void RedrawDuringMove(SimInstance& in);
// Waits until `t` simulated seconds of the current move have passed in real time / speed.
void PaceTo(SimInstance& in, double t);
void RequestRedraw(SimInstance& in, int force, int rebuild, int running);

// Runs the body of an export. No exception crosses the C interface: a call that throws (memory
// exhausted half-way, a failing host callback) ends as a call that did nothing more, returning
// `failed`; the lock guards on the way out have released the lock.
template <class F> void Shield(F&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}
template <class R, class F> R Shield(R failed, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

// True when all n values are finite; used to ignore calls with NaN or infinite numbers.
bool AllFinite(const double* v, int n);
inline bool Finite3(const double* v) {
    return v != nullptr && AllFinite(v, 3);
}
