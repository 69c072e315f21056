#pragma once

namespace kavrion {

// kavrion-check run SETUP [--json] [--set NAME=VALUE]... [--optimise OUT --target T --overshoot P
//   --min-feed A --max-feed B] [--export-stl FILE [--text]] [--save-project FILE]
int RunRun(int argc, char** argv);
// kavrion-check open PROJECT.sim [--json] [--export-stl FILE [--text]] [--save-project FILE]
int RunOpen(int argc, char** argv);

} // namespace kavrion
