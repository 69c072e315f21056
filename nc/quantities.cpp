#include "nc/quantities.h"

#include <cmath>

#include "app/session.h"

namespace kavrion {

namespace {

constexpr double kPi = 3.1415926535; // as the figures have always been computed

// Turning diameter of a block: |X| averaged with the previous block's |X|.
double Diameter(const NcBlock& b, const NcBlock* prev) {
    const double d = std::fabs(b.end[0]);
    return prev ? (d + std::fabs(prev->end[0])) / 2 : d;
}

std::optional<double> IfFinite(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace

std::optional<double> BlockSpindleSpeed(const NcBlock& b, const NcBlock* prev) {
    if (b.speedMode != 96) return IfFinite(b.speed);
    const double d = Diameter(b, prev);
    if (!(d > 0)) return std::nullopt;
    return IfFinite(b.speed / (d * kPi * 0.001));
}

std::optional<double> BlockCuttingSpeed(const NcBlock& b, const NcBlock* prev) {
    if (b.speedMode == 96) return IfFinite(b.speed);
    const auto rpm = BlockSpindleSpeed(b, prev);
    if (!rpm) return std::nullopt;
    return IfFinite(Diameter(b, prev) * *rpm * kPi * 0.001);
}

std::optional<double> BlockFeed(const Session& s, const NcBlock& b, const NcBlock* prev, bool optimised) {
    const double f = optimised ? b.optimisedFeed : b.feed;
    if (b.motion == 0) return IfFinite(s.settings.FastFeed);
    if (b.feedMode != 95) return IfFinite(f);
    const auto rpm = BlockSpindleSpeed(b, prev);
    if (!rpm) return std::nullopt;
    return IfFinite(*rpm * f);
}

std::optional<double> BlockFeedPerRev(const Session& s, const NcBlock& b, const NcBlock* prev,
                                      bool optimised) {
    if (b.feedMode == 95) return IfFinite(optimised ? b.optimisedFeed : b.feed);
    const auto feed = BlockFeed(s, b, prev, optimised);
    const auto rpm = BlockSpindleSpeed(b, prev);
    if (!feed || !rpm || !(*rpm > 0)) return std::nullopt;
    return IfFinite(*feed / *rpm);
}

std::optional<RemovalRates> BlockRemovalRates(const Session& s, const NcBlock& b, const NcBlock* prev,
                                              bool optimised) {
    const auto f = BlockFeed(s, b, prev, optimised);
    if (!f || !(*f > 0) || !(b.pathLength > 0)) return std::nullopt;
    const RemovalRates r{b.removedVolume / (b.pathLength / *f), *f * b.cutSection};
    if (!std::isfinite(r.average) || !std::isfinite(r.peak)) return std::nullopt;
    return r;
}

std::optional<double> BlockTime(const Session& s, const NcBlock& b, const NcBlock* prev, bool optimised) {
    const auto f = BlockFeed(s, b, prev, optimised);
    if (!f || !(*f > 0) || !(b.pathLength > 0)) return std::nullopt;
    return IfFinite(b.pathLength / *f * s.settings.TimeFactor);
}

} // namespace kavrion
