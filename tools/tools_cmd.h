#pragma once

namespace kavrion {

// kavrion-check tools [--setup FILE]: one JSON line per valid magazine slot.
int RunTools(int argc, char** argv);
// kavrion-check tol [--turning] FILE.tol: the same object for one tool file (number 0).
int RunTol(int argc, char** argv);

} // namespace kavrion
