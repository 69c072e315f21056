// Calls into the turning code. Until it is built, a lathe instance has no part and cuts nothing.
#include "engine/turning_link.h"

#include "engine/instance.h"

void TurningClampPart(SimInstance&, const double*, const double*) {}
void TurningTurnPart(SimInstance&) {}
void TurningPrepareTool(SimInstance&, ToolModel&) {}
double TurningVolume(const std::vector<ProfilePoint>&) {
    return 0;
}
bool TurningOutline(const ToolShape&, std::vector<ProfilePoint>&) {
    return false;
}
void TurningToolOffset(const ToolShape&, double* offsetX, double* offsetZ) {
    *offsetX = 0;
    *offsetZ = 0;
}
void TurningMoveLin(SimInstance& in, const double target[3], double, double*, double*, int, double*, double*,
                    double*, int*, int, int) {
    MachineToModel(in, target, in.toolPos);
}
void TurningMoveArc(SimInstance& in, const double end[3], const double*, int, double, double*, double*, int,
                    double*, double*, double*, int*, int) {
    MachineToModel(in, end, in.toolPos);
}
