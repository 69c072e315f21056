#pragma once
// The eight error conditions of a block, the error list and the search.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "nc/analysis_state.h"
#include "nc/program.h"
#include "nc/quantities.h"

namespace kavrion {

struct NcContext;

enum Condition : int {
    CondLimitSwitch = 0,
    CondTable = 1,
    CondCollision = 2,
    CondSpindleOff = 3,
    CondRapidInMaterial = 4,
    CondToolMissing = 5,
    CondCoolantOff = 6,
    CondEmptyMove = 7,
    CondGouge = 8 // "Konturverletzung": the block cut into the design model
};

bool BlockHasCondition(const NcContext& s, const NcBlock& b, int condition);
// The points of a block's path where a coordinate can reach its extreme: the end, and an arc's quadrant
// points within its sweep (its start is the end of the block before in the program, when that is in the
// same frame). `withComp` takes the compensated path.
PathPoints BlockExtremePoints(const NcContext& s, const NcBlock& b, bool withComp);

// The first condition 0..8 the block shows, or -1.
int FirstCondition(const NcContext& s, const NcBlock& b);
std::string ConditionText(int condition);

// Rebuilds the error list from the filter: one entry where a condition begins.
void RefreshErrorList(NcContext& s);

// When a running program's error list is rebuilt again: at most twice a second, and never sooner
// than twenty times the last rebuild took, so that the list costs a long run at most 5 %.
class ErrorListPacer {
  public:
    using Clock = std::chrono::steady_clock;
    explicit ErrorListPacer(Clock::time_point start) : next_(start + kMinGap) {}
    bool Due(Clock::time_point now) const { return now >= next_; }
    void Rebuilt(Clock::time_point began, Clock::time_point ended) {
        next_ = ended + std::max<Clock::duration>(kMinGap, (ended - began) * 20);
    }

  private:
    static constexpr Clock::duration kMinGap = std::chrono::milliseconds(500);
    Clock::time_point next_;
};

// The error-list dialog's entry `entry` chosen: its block becomes the current block and the views
// follow as after a jump (no simulation). Ignored (false) while running or for an unknown entry.
bool SelectErrorEntry(NcContext& s, std::size_t entry);
// Which of the eight condition checkboxes (filter order) can be used: collision, spindle and coolant
// only while their checks are on in the machine settings. The error list and the search dialog's
// condition checkboxes follow it.
std::array<bool, kConditionCount> EnableErrorChecks(const NcContext& s);

// Moves the current block to the next match of the search; false (with message 214) when none.
bool FindNext(NcContext& s);
// "Suchen" in the search dialog: takes its settings, marks the search defined, enables "Weitersuchen"
// (40024) and finds the next match. Ignored (false) while running.
bool StartSearch(NcContext& s, const SearchSettings& edited);
// The search dialog's "Anfang" and "Ende": the first or the terminating block becomes the current
// block without simulating. Ignored (false) while running or without a program.
bool JumpToFirstBlock(NcContext& s);
bool JumpToLastBlock(NcContext& s);
// Whether one block matches the search settings (prev: the block before it, or null).
bool SearchMatches(const NcContext& s, const NcBlock& b, const NcBlock* prev);

constexpr std::size_t kErrorListModuleSize = 288;
constexpr std::size_t kSearchModuleSize = 668;
bool WriteErrorListModule(NcContext& s, std::ostream& out);
bool ReadErrorListModule(NcContext& s, std::istream& in);
bool WriteSearchModule(NcContext& s, std::ostream& out);
bool ReadSearchModule(NcContext& s, std::istream& in);
void ResetErrorList(NcContext& s);
void ResetSearch(NcContext& s);

} // namespace kavrion
