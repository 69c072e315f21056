#pragma once
// Feed optimisation against a target removal rate, the chart series, and writing the optimised program.

#include <iosfwd>
#include <string>
#include <vector>

#include "nc/analysis_state.h"

namespace kavrion {

struct NcContext;

// Tool numbers used by moving blocks (motion > 0) or carried above 0, in order of first use.
std::vector<int> UsedTools(const NcContext& s);

void OptimiseFeeds(NcContext& s);

// Values a machinist would accept where the optimisation has none (0) yet: the target from the
// median average removal rate of the simulated cutting blocks, overshoot 20 %, the smallest feed
// the program uses and the machine's MaxFeed. False (nothing changed) while the program has no
// simulated cutting block to learn from.
bool SuggestOptimisation(NcContext& s);
// Why `edited` cannot optimise: a string-table number (target, overshoot or feeds out of range),
// or 0 when it can. A feed must be above 0, the smallest at most the largest, the largest at most
// the machine's MaxFeed.
int OptimisationRefusal(const NcContext& s, const OptimiseSettings& edited);
// "Übernehmen": `edited` (target, overshoot, feeds, tools, chart options) taken and the feeds
// optimised; refused with its message, nothing changed, when OptimisationRefusal names one.
bool ApplyOptimisation(NcContext& s, const OptimiseSettings& edited);
// Recomputes the chart points and maxima (also without optimising).
void RefreshOptimisation(NcContext& s);

// The optimised program as text in the program's dialect (lines end with CR LF).
std::string OptimisedProgramText(const NcContext& s);
// Writes it to `path` (the old file stays intact on failure); false with message 183 when it fails.
bool WriteOptimisedProgram(NcContext& s, const std::string& path);

// "Speichern..." of the optimisation dialog: asks for the file (the program's dialect decides the
// filter and extension, the program's name is proposed) and writes it. False when cancelled or failed.
bool SaveOptimisedProgramCommand(NcContext& s);

// Replaces the line's leading number by `counter` (zero-padded to `width`); returns whether it had one.
bool Renumber(std::string& line, int counter, int width, bool letterN);

constexpr std::size_t kOptimiseModuleSize = 4352;
bool WriteOptimiseModule(NcContext& s, std::ostream& out);
bool ReadOptimiseModule(NcContext& s, std::istream& in);
void ResetOptimisation(NcContext& s);

} // namespace kavrion
