#pragma once
// Workpiece placement as the program's zero reference needs it.

#include "nc/program.h"

namespace kavrion {

struct Session;

// Position of the workpiece on the machine (its minimum corner), mm.
Vec3 WorkpieceOrigin(const Session& s);
// Extent of the workpiece along the tool axis, mm.
double WorkpieceHeight(const Session& s);

} // namespace kavrion
