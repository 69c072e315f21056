#pragma once
#include <string>

#include "nc/program.h"

namespace kavrion {

// One JSON object of a block, as `kavrion-check dump` prints it (no trailing newline).
std::string BlockJson(const Program& p, const NcBlock& b);
// The closing {"program": {...}} object.
std::string ProgramJson(const ProgramRecord& r);

// One JSON object of a note: {"line": L, "lineNumber": N, "kind": "...", "text": "..."}.
std::string NoteJson(const ProgramNote& n);
// The notes as text lines "line<TAB>N<TAB>kind<TAB>text", with a last line for notes not kept.
std::string NotesText(const Program& p);
// The one-line summary of --strict: "FILE: B blocks, M moves, N notes".
std::string StrictSummary(const std::string& file, const Program& p);
std::size_t NoteCount(const Program& p);

// kavrion-check dump [--setup FILE] [--type din|heidenhain|isel] [--strict] PROGRAM
int RunDump(int argc, char** argv);

} // namespace kavrion
