// Calls into the turning code. While it is not built completely (engine/CMakeLists.txt decides), a
// lathe call does nothing: no part, no tool polygon, moves only update the tool position.
#include "engine/turning_link.h"

#include "engine/cut.h"
#include "engine/instance.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"

#ifdef FRAXION_TURNING_READY
#include "turning/turning.h"

// With the turning code built, each call passes its arguments on to the turning namespace.
void TurningClampPart(SimInstance& in, const double size[3], const double position[3]) {
    turning::ClampTurnPart(in, size, position);
}
// A part is turned over only when one is clamped; otherwise nothing happens.
void TurningTurnPart(SimInstance& in) {
    if (in.part) turning::TurnPartOver(*in.part);
}
// The instance is not passed on; the tool is prepared from its model alone.
void TurningPrepareTool(SimInstance&, ToolModel& tool) {
    turning::PrepareTurnTool(tool);
}
double TurningVolume(const std::vector<ProfilePoint>& profile) {
    return turning::RevolvedVolume(profile);
}
bool TurningOutline(const ToolShape& shape, std::vector<ProfilePoint>& out) {
    // The centre that BuildTurnOutline fills is not used here.
    ProfilePoint centre{};
    return turning::BuildTurnOutline(shape, out, centre);
}
void TurningToolOffset(const ToolShape& shape, double* offsetX, double* offsetZ) {
    turning::TurnToolOffset(shape, offsetX, offsetZ);
}
// A mesh built this way always reports success.
bool TurningMesh(const std::vector<ProfilePoint>& profile, std::vector<Triangle>& out) {
    out = turning::TurnedPartMesh(profile);
    return true;
}
void TurningMoveLin(SimInstance& in, const double target[3], double feed, const MoveReport& report,
                    int rapid) {
    turning::TurnLine(in, target, feed, report, rapid);
}
void TurningMoveArc(SimInstance& in, const double end[3], const double centre[3], int ccw, double feed,
                    const MoveReport& report) {
    turning::TurnArc(in, end, centre, ccw, feed, report);
}

#else

// Without the turning code, clamping makes no part and turning a part over does nothing. Volumes
// are 0, and outlines and meshes report failure.
void TurningClampPart(SimInstance&, const double*, const double*) {}
void TurningTurnPart(SimInstance&) {}
void TurningPrepareTool(SimInstance&, ToolModel&) {}
double TurningVolume(const std::vector<ProfilePoint>&) {
    return 0;
}
bool TurningOutline(const ToolShape&, std::vector<ProfilePoint>&) {
    return false;
}
// Both offsets are written as zero, so FraxionTurnToolOffset still returns defined values.
void TurningToolOffset(const ToolShape&, double* offsetX, double* offsetZ) {
    *offsetX = 0;
    *offsetZ = 0;
}
bool TurningMesh(const std::vector<ProfilePoint>&, std::vector<Triangle>&) {
    return false;
}
// A move only converts its end point to model coordinates into toolPos. Feed, report and rapid are
// ignored, and nothing is cut.
void TurningMoveLin(SimInstance& in, const double target[3], double, const MoveReport&, int) {
    MachineToModel(in, target, in.toolPos);
}
void TurningMoveArc(SimInstance& in, const double end[3], const double*, int, double, const MoveReport&) {
    MachineToModel(in, end, in.toolPos);
}

#endif

// Returns 1 only for a lathe instance whose clamped part has turnWorkExhausted set. The part is
// read under the library lock.
extern "C" int FraxionTurnCutsStopped(SimInstance* instance) {
    return Shield(0, [&]() -> int {
        if (!instance || !instance->Turning) return 0;
        LibraryGuard guard(LibraryLock());
        return instance->part && instance->part->turnWorkExhausted ? 1 : 0;
    });
}
