#pragma once
// The state of the simulation control and of the analysis views: error list, search, optimisation,
// information and machining times. Each settings record is also a module of the project file.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kavrion {

// The eight conditions of the file formats (filters, search flags); the gouge into the design model
// (condition 8) comes after them and has its filter flag apart.
constexpr int kConditionCount = 8;
constexpr int kAllConditionCount = 9;
// The smallest normal double marks a bound that was left empty.
constexpr double kNoBound = 2.2250738585072014e-308;

// Filter flags in file order: collision, table, limit switch, empty move, rapid, tool missing,
// coolant, spindle. kFilterCondition maps each flag to its condition number.
constexpr std::array<int, kConditionCount> kFilterCondition = {2, 1, 0, 7, 4, 5, 6, 3};

// Whether a tool takes part, by a tool-selection list (1000 flags by tool number).
inline bool ToolSelected(const std::vector<std::int32_t>& tools, int tool) {
    return tool >= 0 && tool < static_cast<int>(tools.size()) && tools[static_cast<std::size_t>(tool)] != 0;
}

struct ErrorListSettings {
    std::array<std::int32_t, kConditionCount> filter{1, 1, 1, 1, 1, 1, 1, 1};
    // Condition 8 left out of the list; stored as "hidden" so that files from before list it.
    std::int32_t gougeHidden = 0;
};

struct ErrorListEntry {
    std::size_t block = 0;
    int lineNumber = 0;
    int condition = 0;
    std::string text; // "%i\t%s"
};

enum SearchCriterion : int {
    SearchLine = 0,
    SearchText,
    SearchCoordinates,
    SearchRemovalRate,
    SearchCuttingSpeed,
    SearchOperation,
    SearchCondition,
    SearchBreakpoint
};

struct SearchSettings {
    std::int32_t criterion = 0;
    std::int32_t defined = 0;
    std::int32_t up = 0;
    std::int32_t lineNumber = 0;
    std::string text; // at most 255 bytes in the file
    std::array<double, 6> coordinates{kNoBound, kNoBound, kNoBound,
                                      kNoBound, kNoBound, kNoBound}; // X>= X<= ...
    std::array<double, 2> removalRate{kNoBound, kNoBound};
    std::array<double, 2> cuttingSpeed{kNoBound, kNoBound};
    // infeed, tool change, feed change, speed change, spindle control, coolant control, stop
    std::array<std::int32_t, 7> operations{};
    std::array<std::int32_t, kConditionCount> conditions{}; // in filter order
};

struct ChartPoint {
    double feed = 0, average = 0, peak = 0;
    int tool = 0;
};

struct OptimiseSettings {
    std::int32_t afterOptimisation = 0;
    std::int32_t showFeed = 0;
    std::int32_t showAverage = 1;
    std::int32_t showPeak = 0;
    std::int32_t overview = 1;
    std::array<double, 3> maxima{};  // feed, average rate, peak rate
    double target = 0;               // cm³/min
    double overshoot = 0;            // percent
    double minFeed = 0, maxFeed = 0; // mm/min
    std::vector<std::int32_t> tools = std::vector<std::int32_t>(1000, 1);
    std::vector<ChartPoint> chart; // runtime only
};

struct InformationResults {
    std::array<double, 3> min{}, max{};
    std::array<double, 2> feed{}, speed{}; // min, max
    std::array<std::int32_t, 3> moves{};   // rapid, linear, arcs
    std::int32_t blocks = 0;
    std::int32_t toolCount = 0;
    std::vector<std::int32_t> tools = std::vector<std::int32_t>(1000, 1);
};

struct TimesResults {
    std::array<double, 4> before{}; // rapid, cutting, empty moves, total (minutes)
    std::array<double, 4> after{};
    std::vector<std::int32_t> tools = std::vector<std::int32_t>(1000, 1);
    double toolChangeBefore = 0, toolChangeAfter = 0;
};

struct AnalysisState {
    int runMode = 0; // 0 stopped, 1 single step, 2 normal, 3 fast, 4 very fast
    ErrorListSettings errorList;
    std::vector<ErrorListEntry> errors;
    SearchSettings search;
    OptimiseSettings optimise;
    InformationResults information;
    TimesResults times;
};

} // namespace kavrion
