#include "app/workpiece.h"

#include "app/session.h"

namespace kavrion {

// The workpiece settings are not part of the session yet: the part sits at the machine zero.
Vec3 WorkpieceOrigin(const Session&) { return {0, 0, 0}; }
double WorkpieceHeight(const Session&) { return 0.0; }

} // namespace kavrion
