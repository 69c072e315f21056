// Exports whose bodies are still to come.
#include "engine/fraxion.h"
#include "engine/instance.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"

#include <cstdlib>

void PlacePart(SimInstance&, PartGrid&, const double*) {}
void RebuildToolMap(SimInstance&) {}

extern "C" {
void FraxionClampPart(SimInstance*, const Triangle*, int, const double*, const double*, const double*,
                      double) {}
void FraxionMovePart(SimInstance*, const double*) {}
void FraxionTurnPart(SimInstance*, int) {}
void FraxionReleasePart(SimInstance*) {}
void FraxionSavePart(SimInstance*) {}
void FraxionReloadPart(SimInstance*) {}
int FraxionGetPartMesh(SimInstance*, Triangle**, int*, int) {
    return 0;
}
int FraxionGetPartData(SimInstance*, void**, int*, int) {
    return 0;
}
void FraxionPutPartData(SimInstance*, const void*, int) {}
int FraxionDisposeMem(void* memory) {
    std::free(memory);
    return 0;
}
void FraxionClampTool(SimInstance*, const ToolShape*, int) {}
void FraxionReleaseTool(SimInstance*) {}
int FraxionToolProfile(int, ProfilePoint**, int*, const ToolShape*) {
    return 0;
}
void FraxionTurnToolOffset(SimInstance*, double*, double*, const ToolShape*) {}
void FraxionMoveSkip(SimInstance* instance, const double* position) {
    if (!instance || !Finite3(position)) return;
    MachineToModel(*instance, position, instance->toolPos);
    instance->lastStampValid = 0;
}
void FraxionMoveLin(SimInstance*, const double*, double, double*, double*, int, double*, double*, double*,
                    int*, int, int) {}
void FraxionMoveArc(SimInstance*, const double*, const double*, int, int, double, double*, double*, int,
                    double*, double*, double*, int*, int) {}
void FraxionMillRectPocket(SimInstance*, double, double, double, double, double, double, double, double,
                           double, double, double, double*, double*, int, double*, double*, double*, int*,
                           int) {}
void FraxionMillCircPocket(SimInstance*, double, double, double, double, double, double, double, double,
                           double, double*, double*, int, double*, double*, double*, int*, int) {}
void FraxionMillSlotPocket(SimInstance*, double, double, double, double, double, double, double, double,
                           double, double, double*, double*, int, double*, double*, double*, int*, int) {}
void FraxionMillRectPlane(SimInstance*, double, double, double, double, double, double, double, double,
                          double, double, double*, double*, int, double*, double*, double*, int*, int) {}
void FraxionMillSingleBore(SimInstance*, double, double, double, double, double, double, double, double*,
                           double*, int, double*, double*, double*, int*, int) {}
void FraxionMillCircBore(SimInstance*, double, int, double, double, double, double, double, double, double*,
                         double*, int, double*, double*, double*, int*, int) {}
}
