#pragma once
// Quantities of one block computed on demand. Each returns nullopt where the block has no such value.

#include <optional>

#include "nc/program.h"

namespace kavrion {

struct Session;

struct RemovalRates {
    double average = 0; // cm³/min
    double peak = 0;    // cm³/min
};

// `prev` is the block before, or null.
std::optional<double> BlockSpindleSpeed(const NcBlock& b, const NcBlock* prev); // rpm
std::optional<double> BlockCuttingSpeed(const NcBlock& b, const NcBlock* prev); // m/min
std::optional<double> BlockFeed(const Session& s, const NcBlock& b, const NcBlock* prev,
                                bool optimised); // mm/min
std::optional<double> BlockFeedPerRev(const Session& s, const NcBlock& b, const NcBlock* prev,
                                      bool optimised);
std::optional<RemovalRates> BlockRemovalRates(const Session& s, const NcBlock& b, const NcBlock* prev,
                                              bool optimised);
std::optional<double> BlockTime(const Session& s, const NcBlock& b, const NcBlock* prev,
                                bool optimised); // min

} // namespace kavrion
