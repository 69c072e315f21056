#include "app/tools.h"

#include "app/session.h"

namespace kavrion {

// The magazine is not part of the session yet: every tool counts as missing, which has length 0.
double ToolLength(const Session&, int) { return 0.0; }

} // namespace kavrion
