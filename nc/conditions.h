#pragma once
// The eight error conditions of a block, the error list and the search.

#include <iosfwd>
#include <optional>
#include <string>

#include "nc/analysis_state.h"
#include "nc/program.h"

namespace kavrion {

struct Session;

enum Condition : int {
    CondLimitSwitch = 0,
    CondTable = 1,
    CondCollision = 2,
    CondSpindleOff = 3,
    CondRapidInMaterial = 4,
    CondToolMissing = 5,
    CondCoolantOff = 6,
    CondEmptyMove = 7
};

bool BlockHasCondition(const Session& s, const NcBlock& b, int condition);
// The first condition 0..7 the block shows, or -1.
int FirstCondition(const Session& s, const NcBlock& b);
std::string ConditionText(int condition);

// Rebuilds the error list from the filter: one entry where a condition begins.
void RefreshErrorList(Session& s);

// Moves the current block to the next match of the search; false (with message 214) when none.
bool FindNext(Session& s);
// Whether one block matches the search settings (prev: the block before it, or null).
bool SearchMatches(const Session& s, const NcBlock& b, const NcBlock* prev);

constexpr std::size_t kErrorListModuleSize = 288;
constexpr std::size_t kSearchModuleSize = 668;
bool WriteErrorListModule(Session& s, std::ostream& out);
bool ReadErrorListModule(Session& s, std::istream& in);
bool WriteSearchModule(Session& s, std::ostream& out);
bool ReadSearchModule(Session& s, std::istream& in);
void ResetErrorList(Session& s);
void ResetSearch(Session& s);

} // namespace kavrion
