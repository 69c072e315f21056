// The engine's calls into the turning code: declared here, implemented in turning/turning_link.cpp.
#pragma once

#include "engine/fraxion.h"

#include <vector>

struct SimInstance;
struct ToolModel;

// Clamps a turned part of size (D, d, L) at machine Z position[2]; the caller holds the lock,
// has destroyed the old part and re-bases toolPos afterwards.
void TurningClampPart(SimInstance& in, const double size[3], const double position[3]);
// Turns the clamped part end for end (under the lock, by the caller).
void TurningTurnPart(SimInstance& in);
// Builds the clamped tool's polygon (under the lock, by the caller).
void TurningPrepareTool(SimInstance& in, ToolModel& tool);
// Volume of revolution of a profile, mm^3.
double TurningVolume(const std::vector<ProfilePoint>& profile);
// Turning tool outline; false when it cannot be built.
bool TurningOutline(const ToolShape& shape, std::vector<ProfilePoint>& out);
void TurningToolOffset(const ToolShape& shape, double* offsetX, double* offsetZ);
// Triangles of a turned profile; false when none can be built.
bool TurningMesh(const std::vector<ProfilePoint>& profile, std::vector<Triangle>& out);
struct MoveReport;
void TurningMoveLin(SimInstance& in, const double target[3], double feed, const MoveReport& report,
                    int rapid);
void TurningMoveArc(SimInstance& in, const double end[3], const double centre[3], int ccw, double feed,
                    const MoveReport& report);
