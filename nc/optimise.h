#pragma once
// Feed optimisation against a target removal rate, the chart series, and writing the optimised program.

#include <iosfwd>
#include <string>
#include <vector>

#include "nc/analysis_state.h"

namespace kavrion {

struct Session;

// Tool numbers used by moving blocks (motion > 0) or carried above 0, in order of first use.
std::vector<int> UsedTools(const Session& s);

void OptimiseFeeds(Session& s);
// Recomputes the chart points and maxima (also without optimising).
void RefreshOptimisation(Session& s);

// The optimised program as text in the program's dialect (lines end with CR LF).
std::string OptimisedProgramText(const Session& s);
// Writes it to `path` (the old file stays intact on failure); false with message 183 when it fails.
bool WriteOptimisedProgram(Session& s, const std::string& path);

// "Speichern..." of the optimisation dialog: asks for the file (the program's dialect decides the
// filter and extension, the program's name is proposed) and writes it. False when cancelled or failed.
bool SaveOptimisedProgramCommand(Session& s);

// Replaces the line's leading number by `counter` (zero-padded to `width`); returns whether it had one.
bool Renumber(std::string& line, int counter, int width, bool letterN);

constexpr std::size_t kOptimiseModuleSize = 4352;
bool WriteOptimiseModule(Session& s, std::ostream& out);
bool ReadOptimiseModule(Session& s, std::istream& in);
void ResetOptimisation(Session& s);

} // namespace kavrion
