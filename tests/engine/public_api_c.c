/* The interface header compiles as C and its exports link from C. */
#include "engine/fraxion.h"

int CProgramOpensAndCloses(void) {
    SimInstance* instance = FraxionOpen(0, 0, 0, 0);
    const double lo[3] = {0, 0, 0}, hi[3] = {100, 100, 100};
    ToolShape shape = {0};
    ProfilePoint* points = 0;
    int count = 0;
    int ok;
    if (!instance) return 0;
    FraxionMachine(instance, 0, 0, 0, lo, hi, 40, 80);
    shape.mill.FluteDiameter = 6;
    shape.mill.TipDiameter = 6;
    shape.mill.TotalLength = 50;
    shape.mill.FreeLength = 30;
    shape.mill.FluteLength = 20;
    shape.mill.CuttingLength = 15;
    ok = FraxionToolProfile(0, &points, &count, &shape) && count > 0;
    FraxionDisposeMem(points);
    FraxionClose(instance);
    return ok;
}
