#include "app/session.h"
#include "nc/program_ops.h"

namespace kavrion {

// Cutter radius compensation needs the tool magazine; until it is built the programmed path is the
// tool-centre path and every block keeps zero displacement.
void CompensateProgram(Session&) {}

} // namespace kavrion
