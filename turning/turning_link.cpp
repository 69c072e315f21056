// The engine's turning interface (engine/turning_link.h), implemented by the turning code.
#include "engine/turning_link.h"

#include "engine/cut.h"
#include "engine/instance.h"
#include "engine/part_grid.h"
#include "engine/tool_model.h"
#include "turning/turning.h"

// The new part replaces in.part; size is (D, d, L), and a stock with d >= D or L = 0 gets an empty
// profile.
void TurningClampPart(SimInstance& in, const double size[3], const double position[3]) {
    turning::ClampTurnPart(in, size, position);
}
// Without a clamped part there is nothing to turn over.
void TurningTurnPart(SimInstance& in) {
    if (in.part) turning::TurnPartOver(*in.part);
}
// The instance is unused: the polygon depends only on the tool's shape.
void TurningPrepareTool(SimInstance&, ToolModel& tool) {
    turning::PrepareTurnTool(tool);
}
double TurningVolume(const std::vector<ProfilePoint>& profile) {
    return turning::RevolvedVolume(profile);
}
// The nose centre is dropped; on false, `out` is left empty.
bool TurningOutline(const ToolShape& shape, std::vector<ProfilePoint>& out) {
    ProfilePoint centre{};
    return turning::BuildTurnOutline(shape, out, centre);
}
void TurningToolOffset(const ToolShape& shape, double* offsetX, double* offsetZ) {
    turning::TurnToolOffset(shape, offsetX, offsetZ);
}
// Always true: a profile with fewer than 3 or more than 200,000 points gives an empty mesh, not a
// failure.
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
