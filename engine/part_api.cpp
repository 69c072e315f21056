// Workpiece exports: clamping, moving, turning over and releasing the part.
#include "engine/fraxion.h"
#include "engine/instance.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"
#include "engine/turning_link.h"

#include <cmath>

namespace {

void DestroyPart(SimInstance& in) {
    if (!in.part) return;
    MakeToolPosAbsolute(in);
    in.part.reset();
}

} // namespace

extern "C" {

void FraxionClampPart(SimInstance* instance, const Triangle* triangles, int triangleCount, const double* size,
                      const double* position, const double* rotation, double resolution) {
    Shield([&] {
        if (!instance || !Finite3(position) || !std::isfinite(resolution) || !(resolution > 0)) return;
        SimInstance& in = *instance;
        const bool turning = in.Turning != 0;
        const bool fromTriangles = !turning && triangles != nullptr;
        if (fromTriangles) {
            if (!Finite3(rotation) || triangleCount <= 0) return;
            for (int i = 0; i < triangleCount; ++i)
                if (!AllFinite(triangles[i].a, 12)) return;
        } else if (!Finite3(size)) {
            return;
        }
        {
            LibraryGuard guard(LibraryLock());
            in.resolution = resolution;
            DestroyPart(in);
            if (turning) {
                TurningClampPart(in, size, position);
            } else {
                double model[3], angles[3];
                if (in.Orientation == 1) {
                    model[0] = size ? size[0] : 0, model[1] = size ? size[1] : 0,
                    model[2] = size ? size[2] : 0;
                    if (fromTriangles)
                        angles[0] = rotation[0], angles[1] = -rotation[1], angles[2] = -rotation[2];
                } else {
                    model[0] = size ? size[0] : 0, model[1] = size ? size[2] : 0,
                    model[2] = size ? size[1] : 0;
                    if (fromTriangles)
                        angles[0] = rotation[0], angles[1] = -rotation[2], angles[2] = -rotation[1];
                }
                if (fromTriangles)
                    in.part = BuildTriangleGrid(in, triangles, triangleCount, angles, resolution);
                else
                    in.part = BuildBlockGrid(model[0], model[1], model[2], resolution);
                if (in.part) PlacePart(in, *in.part, position);
                if (in.tool) RebuildToolMap(in);
            }
            DesignPartChanged(in);
            MakeToolPosRelative(in);
            in.lastStampValid = 0;
        }
        ClearPaths(in);
        ChangeNotification(in);
    });
}

int FraxionPartClamped(SimInstance* instance) {
    return Shield(0, [&]() -> int {
        if (!instance) return 0;
        LibraryGuard guard(LibraryLock());
        return instance->part ? 1 : 0;
    });
}

void FraxionMovePart(SimInstance* instance, const double* position) {
    Shield([&] {
        if (!instance || !instance->part || !Finite3(position)) return;
        SimInstance& in = *instance;
        {
            LibraryGuard guard(LibraryLock());
            MakeToolPosAbsolute(in);
            PlacePart(in, *in.part, position);
            MakeToolPosRelative(in);
            DesignPartChanged(in);
        }
        ChangeNotification(in);
    });
}

void FraxionTurnPart(SimInstance* instance, int mode) {
    Shield([&] {
        if (!instance || !instance->part || (mode != 1 && mode != 2)) return;
        SimInstance& in = *instance;
        {
            LibraryGuard guard(LibraryLock());
            if (in.Turning)
                TurningTurnPart(in);
            else
                TurnGridOver(*in.part, mode);
            DesignPartChanged(in);
        }
        ClearPaths(in);
        ChangeNotification(in);
    });
}

void FraxionReleasePart(SimInstance* instance) {
    Shield([&] {
        if (!instance) return;
        {
            LibraryGuard guard(LibraryLock());
            DestroyPart(*instance);
            DesignPartChanged(*instance);
        }
        ClearPaths(*instance);
        ChangeNotification(*instance);
    });
}

} // extern "C"

// Whether the lathe's cuts stopped short of the part's work limit.
extern "C" int FraxionTurnCutsStopped(SimInstance* instance) {
    return Shield(0, [&]() -> int {
        if (!instance || !instance->Turning) return 0;
        LibraryGuard guard(LibraryLock());
        return instance->part && instance->part->turnWorkExhausted ? 1 : 0;
    });
}
