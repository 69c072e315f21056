#pragma once
#include <string>

#include "nc/program.h"

namespace kavrion {

// One JSON object of a block, as `kavrion-check dump` prints it (no trailing newline).
std::string BlockJson(const Program& p, const NcBlock& b);
// The closing {"program": {...}} object.
std::string ProgramJson(const ProgramRecord& r);

// kavrion-check dump [--setup FILE] [--type din|heidenhain|isel] PROGRAM
int RunDump(int argc, char** argv);

} // namespace kavrion
