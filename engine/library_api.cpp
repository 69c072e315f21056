// Instance exports: open and close, machine, settings, zero point, viewer requests, speed, stop.
#include "engine/fraxion.h"
#include "engine/instance.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool HeadlessWanted(unsigned long parent) {
    (void)parent;
    const char* h = std::getenv("FRAXION_HEADLESS");
    if (h && std::strcmp(h, "1") == 0) return true;
    const char* d = std::getenv("DISPLAY");
    return d == nullptr || *d == 0;
}

void ComputeZeroModel(SimInstance& in) {
    double m[3];
    MachineToModelFrame(in, in.zeroMachine, m); // the zero marker lives in the absolute model frame
    in.zeroModel[0] = m[0];
    in.zeroModel[1] = -m[2];
    in.zeroModel[2] = m[1];
}

} // namespace

extern "C" {

SimInstance* FraxionOpen(void* module, unsigned long parent, int (*idleCallback)(void),
                         void (*progressCallback)(int kind, int value)) {
    return Shield<SimInstance*>(nullptr, [&]() -> SimInstance* {
        auto in = std::make_unique<SimInstance>();
        in->idleCallback = idleCallback;
        in->progressCallback = progressCallback;
        if (!HeadlessWanted(parent)) in->viewer = ViewerOpen(module, parent, in.get());
        return in.release();
    });
}

int FraxionClose(SimInstance* instance) {
    return Shield(0, [&]() -> int {
        if (!instance) return 0;
        // The viewer thread takes the library lock while it draws: end it before taking the lock.
        if (instance->viewer) instance->viewer->Close();
        instance->viewer.reset();
        {
            LibraryGuard guard(LibraryLock());
            instance->part.reset();
            instance->tool.reset();
            instance->paths.segments.clear();
        }
        delete instance;
        return 0;
    });
}

int FraxionResize(SimInstance* instance) {
    return Shield(0, [&]() -> int {
        if (instance && instance->viewer && !instance->viewer->Terminated()) instance->viewer->Resize();
        return 0;
    });
}

void FraxionMachine(SimInstance* instance, int Turning, int Orientation, int ToolBehind,
                    const double* travelMin, const double* travelMax, double SpindleDiameter,
                    double SpindleHeight) {
    Shield([&] {
        if (!instance || !Finite3(travelMin) || !Finite3(travelMax) || !std::isfinite(SpindleDiameter) ||
            !std::isfinite(SpindleHeight))
            return;
        SimInstance& in = *instance;
        Turning = Turning ? 1 : 0;
        if (Turning != in.Turning) FraxionReleasePart(instance);
        {
            LibraryGuard guard(LibraryLock());
            double machine[3];
            ModelToMachine(in, in.toolPos, machine);
            in.Turning = Turning;
            in.Orientation = Orientation ? 1 : 0;
            in.ToolBehind = ToolBehind;
            if (Turning) {
                in.travelExtent[0] = travelMax[2] - travelMin[2];
                in.travelExtent[1] = travelMax[0];
                in.travelExtent[2] = travelMax[0];
                in.machineOrigin[0] = 0;
                in.machineOrigin[1] = 0;
                in.machineOrigin[2] = travelMin[2];
            } else {
                double rx = travelMax[0] - travelMin[0], ry = travelMax[1] - travelMin[1],
                       rz = travelMax[2] - travelMin[2];
                in.travelExtent[0] = rx;
                in.travelExtent[1] = in.Orientation ? ry : rz;
                in.travelExtent[2] = in.Orientation ? rz : ry;
                for (int k = 0; k < 3; ++k)
                    in.machineOrigin[k] = travelMin[k];
            }
            // A clamped part stays where it is on the machine: on a lathe its origin follows the new Z
            // minimum.
            if (in.part) {
                double pos[3] = {in.part->position[0], in.part->position[1], in.part->position[2]};
                PlacePart(in, *in.part, pos);
            }
            DesignPartChanged(in);
            MachineToModel(in, machine, in.toolPos);
            ComputeZeroModel(in);
            in.SpindleDiameter = SpindleDiameter;
            in.SpindleHeight = SpindleHeight;
        }
        ChangeNotification(in);
    });
}

int FraxionSettings(SimInstance* instance, int Perspective, int Transparent, int HideAuto, int ShowPart,
                    int ShowTool, int ShowSpindle, int ShowPath, int ShowCutaway, int ShowAxes,
                    int CheckCollisions) {
    return Shield(0, [&]() -> int {
        if (!instance) return 0;
        SimInstance& in = *instance;
        bool collisionsChanged = (CheckCollisions != 0) != (in.CheckCollisions != 0);
        in.Perspective = Perspective;
        in.Transparent = Transparent;
        in.HideAuto = HideAuto;
        in.ShowPart = ShowPart;
        in.ShowTool = ShowTool;
        in.ShowSpindle = ShowSpindle;
        in.ShowPath = ShowPath;
        in.ShowCutaway = ShowCutaway;
        in.ShowAxes = ShowAxes;
        in.CheckCollisions = CheckCollisions;
        if (collisionsChanged && !in.Turning && in.tool) {
            LibraryGuard guard(LibraryLock());
            RebuildToolMap(in);
        }
        ChangeNotification(in);
        return 0;
    });
}

int FraxionSetColor(int index, unsigned int ambient, unsigned int diffuse, unsigned int specular) {
    return Shield(0, [&]() -> int {
        if (index < 0 || index >= kMaterialCount) return 0; // outside the table: nothing to set
        MaterialEntry& e = MaterialTable()[index];
        const unsigned int colours[3] = {ambient, diffuse, specular};
        float* targets[3] = {e.ambient, e.diffuse, e.specular};
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                targets[c][k] = float((colours[c] >> (8 * k)) & 0xFF) / 255.0f;
        return 0;
    });
}

void FraxionSetZero(SimInstance* instance, const double* zero) {
    Shield([&] {
        if (!instance || !Finite3(zero)) return;
        for (int k = 0; k < 3; ++k)
            instance->zeroMachine[k] = zero[k];
        ComputeZeroModel(*instance);
    });
}

void FraxionSetAspect(SimInstance* instance, int view) {
    Shield([&] {
        if (!instance) return;
        if (instance->viewer) instance->viewer->SetAspect(view);
        ChangeNotification(*instance);
    });
}

void FraxionSetViewerMode(SimInstance* instance, int mode) {
    Shield([&] {
        if (instance && instance->viewer) instance->viewer->SetViewerMode(mode);
    });
}

int FraxionZoomAll(SimInstance* instance) {
    return Shield(0, [&]() -> int {
        if (instance && instance->viewer && !instance->viewer->Terminated()) instance->viewer->ZoomAll();
        return 0;
    });
}

void FraxionSetUpdate(SimInstance* instance, int liveUpdate) {
    Shield([&] {
        if (instance) instance->liveUpdate = liveUpdate;
    });
}

void FraxionUpdate(SimInstance* instance, int running) {
    Shield([&] {
        if (!instance) return;
        RequestRedraw(*instance, 1, instance->redrawPending, running);
        instance->redrawPending = 0;
    });
}

void FraxionUpdateLater(SimInstance* instance, int running) {
    if (!instance) return;
    if (instance->viewer && !instance->viewer->Terminated())
        instance->viewer->PostRedraw(instance->redrawPending, running);
    instance->redrawPending = 0;
}

void FraxionSpeed(SimInstance* instance, double speed) {
    Shield([&] {
        if (!instance || !std::isfinite(speed)) return;
        SimInstance& in = *instance;
        if (speed > 0) {
            uint32_t now = in.clock.now();
            double elapsed = double(uint32_t(now - in.moveStartTick)) * 0.001;
            in.moveStartTick = now - uint32_t(std::trunc(elapsed * (in.speed / speed) * 1000.0));
        }
        in.speed = speed;
    });
}

void FraxionStop(SimInstance* instance) {
    Shield([&] {
        if (instance) instance->stopRequested = 1;
    });
}

int FraxionTerminated(SimInstance* instance) {
    return Shield(0, [&]() -> int {
        if (!instance || !instance->viewer) return 1;
        return instance->viewer->Terminated() ? 1 : 0;
    });
}

void FraxionSetPitch(SimInstance* instance, double pitch) {
    Shield([&] {
        if (instance && std::isfinite(pitch)) instance->pitch = pitch;
    });
}

} // extern "C"
