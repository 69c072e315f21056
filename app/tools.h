#pragma once
// The session's tool magazine: lookups, setup-file and ".tol" sections, the project file's tools module.

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "records/magazine.h"

namespace kavrion {

struct Session;

// The session's magazine for its machine type; numbers outside 0..999 answer as for an absent tool.
bool ToolIsValid(const Session& s, int tool);
double ToolRadius(const Session& s, int tool);
double ToolLength(const Session& s, int tool);

// Defaults for the machine type, then the setup file's "Tool%i" sections (setupFile may be null).
void ReadToolSections(Session& s, const std::string* setupFile);
void ResetTools(Session& s);

// ".tol" files: one section "Tool". Reading keeps the number and every field the file does not
// name for the kind; false when the file cannot be read.
bool ReadTolFile(const std::string& path, bool turning, ToolRecord& t);
// Writes the kind's keys one by one into the file (other keys stay); false on a write failure.
bool WriteTolFile(const std::string& path, bool turning, const ToolRecord& t);

bool WriteToolsModule(Session& s, std::ostream& out);
bool ReadToolsModule(Session& s, std::istream& in);

} // namespace kavrion
