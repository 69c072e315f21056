#pragma once
// Start-up of the main program's core: settings and machine, tools, program and workpiece, each from
// its defaults and then from its section of the setup file, all pushed to the library.

#include <string>

namespace kavrion {

struct Session;

// setupFile may be null.
void StartSession(Session& s, const std::string* setupFile);

} // namespace kavrion
