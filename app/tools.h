#pragma once
// Lookups into the tool magazine that the program and the driver need.

namespace kavrion {

struct Session;

// Length of tool `tool` in mm; 0 for a missing tool.
double ToolLength(const Session& s, int tool);

} // namespace kavrion
