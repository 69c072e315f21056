#pragma once
// Information (ranges and counts), machining times and the position display's values.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "nc/analysis_state.h"

namespace kavrion {

struct NcContext;

// One "T%i" entry of the tool list boxes of the information, times and optimisation dialogs.
struct ToolListEntry {
    int tool = 0;
    std::string label;
    bool selected = false;
};
// The tools used by the program (UsedTools), each with its flag in `selection`.
std::vector<ToolListEntry> ToolListEntries(const NcContext& s, const std::vector<std::int32_t>& selection);
// The list box's selection back into the flags: listed tools take the list's state, the others keep
// theirs. `selected` holds one flag per entry of `listed`.
void ApplyToolListSelection(std::vector<std::int32_t>& selection, const std::vector<ToolListEntry>& listed,
                            const std::vector<bool>& selected);

void RefreshInformation(NcContext& s);
void RefreshTimes(NcContext& s);

// Minutes as the times dialog shows them: "H:MM:SS", seconds rounded and carried into the minutes.
std::string FormatHms(double minutes);
// Minutes as the position display shows them: "M:SS.sss".
std::string FormatMinSec(double minutes);

// The position display of the current block: (control number, text) pairs. At the terminating block
// the last block before it is shown; empty texts only when the program has no block.
std::vector<std::pair<int, std::string>> PositionDisplayValues(const NcContext& s);

constexpr std::size_t kInformationModuleSize = 4356;
constexpr std::size_t kTimesModuleSize = 4320;
bool WriteInformationModule(NcContext& s, std::ostream& out);
bool ReadInformationModule(NcContext& s, std::istream& in);
bool WriteTimesModule(NcContext& s, std::ostream& out);
bool ReadTimesModule(NcContext& s, std::istream& in);
void ResetInformation(NcContext& s);
void ResetTimes(NcContext& s);

} // namespace kavrion
