#pragma once
// Quantities of one block computed on demand. Each returns nullopt where the block has no such value.

#include <optional>

#include "nc/program.h"

namespace kavrion {

struct NcContext;

struct RemovalRates {
    double average = 0; // cm³/min
    double peak = 0;    // cm³/min
};

// `prev` is the block before, or null.
std::optional<double> BlockSpindleSpeed(const NcBlock& b, const NcBlock* prev); // rpm
std::optional<double> BlockCuttingSpeed(const NcBlock& b, const NcBlock* prev); // m/min
// The feed a block asks for, and the feed it runs at: for a feed move at most the machine's MaxFeed.
std::optional<double> BlockRequestedFeed(const NcContext& s, const NcBlock& b, const NcBlock* prev,
                                         bool optimised); // mm/min
std::optional<double> BlockFeed(const NcContext& s, const NcBlock& b, const NcBlock* prev,
                                bool optimised); // mm/min
std::optional<double> BlockFeedPerRev(const NcContext& s, const NcBlock& b, const NcBlock* prev,
                                      bool optimised);
std::optional<RemovalRates> BlockRemovalRates(const NcContext& s, const NcBlock& b, const NcBlock* prev,
                                              bool optimised);
std::optional<double> BlockTime(const NcContext& s, const NcBlock& b, const NcBlock* prev,
                                bool optimised); // min

// An arc block's plane: the two axes it turns in (G3 turns from the first towards the second), the
// third axis, and the scale of the second (lathe X values are diameters).
struct ArcPlane {
    int u = 0, v = 1, w = 2;
    double vScale = 1;
};
ArcPlane BlockArcPlane(const NcBlock& b, bool turning);
bool IsArcMove(const NcBlock& b);

// Radii of an arc from `start` to `end` about the block's centre, in its plane.
struct ArcRadii {
    double start = 0, end = 0;
};
ArcRadii BlockArcRadii(const NcBlock& b, const Vec3& start, const Vec3& end, bool turning);
// Whether a control runs an arc with these radii: not of radius 0, and start and end radius equal
// within a rounding tolerance of the written coordinates.
bool ArcIsRunnable(const ArcRadii& r);

// The points of a move where a coordinate can reach its extreme: for a runnable arc the quadrant points
// within its sweep (the third axis of a helix interpolated), then the end. At most 5 points.
struct PathPoints {
    Vec3 p[5]{}; // zeroed: a copy of the unused points is no read of indeterminate values
    int n = 0;
};
PathPoints PathExtremes(const NcBlock& b, const Vec3& start, const Vec3& end, bool turning);

} // namespace kavrion
