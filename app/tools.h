#pragma once
// The tool magazine: 1000 slots, slot i holds tool number i; lookups by tool number.

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/tool_record.h"

namespace kavrion {

struct Session;

struct ToolState {
    ToolState() : magazine(kMagazineSlots) {}
    std::vector<ToolRecord> magazine; // kMagazineSlots entries; an all-zero slot is empty
    ToolRecord form;                  // what the tools dialog showed when last applied
    int clampedTool = -1;             // -1 nothing clamped, -2 clamp again at the next block
};

// The same answers for one record, outside the magazine.
double ToolRecordRadius(const ToolRecord& t, bool turning);
double ToolRecordLength(const ToolRecord& t, bool turning);
std::array<double, 2> ToolRecordTurnOffset(SimInstance* instance, const ToolRecord& t, bool turning);

// Lookups; numbers outside 0..999 answer as for an absent tool.
bool ToolIsValid(const Session& s, int tool);
double ToolRadius(const Session& s, int tool);
double ToolLength(const Session& s, int tool);
std::array<double, 2> ToolTurnOffset(const Session& s, int tool);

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
