#include "nc/quantities.h"

#include <algorithm>
#include <cmath>

#include "nc/context.h"
#include "nc/geometry2d.h"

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

std::optional<double> BlockRequestedFeed(const NcContext& s, const NcBlock& b, const NcBlock* prev,
                                         bool optimised) {
    const double f = optimised ? b.optimisedFeed : b.feed;
    if (b.motion == 0) return IfFinite(s.settings.FastFeed);
    if (b.feedMode != 95) return IfFinite(f);
    const auto rpm = BlockSpindleSpeed(b, prev);
    if (!rpm) return std::nullopt;
    return IfFinite(*rpm * f);
}

std::optional<double> BlockFeed(const NcContext& s, const NcBlock& b, const NcBlock* prev, bool optimised) {
    const auto f = BlockRequestedFeed(s, b, prev, optimised);
    // The control runs a feed move no faster than the machine's largest feed.
    if (f && b.motion != 0 && s.settings.MaxFeed > 0 && *f > s.settings.MaxFeed) return s.settings.MaxFeed;
    return f;
}

std::optional<double> BlockFeedPerRev(const NcContext& s, const NcBlock& b, const NcBlock* prev,
                                      bool optimised) {
    if (b.feedMode == 95) return IfFinite(optimised ? b.optimisedFeed : b.feed);
    const auto feed = BlockFeed(s, b, prev, optimised);
    const auto rpm = BlockSpindleSpeed(b, prev);
    if (!feed || !rpm || !(*rpm > 0)) return std::nullopt;
    return IfFinite(*feed / *rpm);
}

std::optional<RemovalRates> BlockRemovalRates(const NcContext& s, const NcBlock& b, const NcBlock* prev,
                                              bool optimised) {
    const auto f = BlockFeed(s, b, prev, optimised);
    if (!f || !(*f > 0) || !(b.pathLength > 0)) return std::nullopt;
    const RemovalRates r{b.removedVolume / (b.pathLength / *f), *f * b.cutSection};
    if (!std::isfinite(r.average) || !std::isfinite(r.peak)) return std::nullopt;
    return r;
}

std::optional<double> BlockTime(const NcContext& s, const NcBlock& b, const NcBlock* prev, bool optimised) {
    auto f = BlockFeed(s, b, prev, optimised);
    // A control refuses a feed move without a positive feed (the reader notes it). Its time is counted at
    // the largest feed the machine runs rather than as 0, so the total stays a lower bound.
    if (b.motion > 0 && !((optimised ? b.optimisedFeed : b.feed) > 0) && s.settings.MaxFeed > 0)
        f = s.settings.MaxFeed;
    if (!f || !(*f > 0) || !(b.pathLength > 0)) return std::nullopt;
    return IfFinite(b.pathLength / *f * s.settings.TimeFactor);
}

ArcPlane BlockArcPlane(const NcBlock& b, bool turning) {
    if (turning) return {2, 0, 1, 0.5};
    if (b.plane == 18) return {2, 0, 1, 1};
    if (b.plane == 19) return {1, 2, 0, 1};
    return {0, 1, 2, 1};
}

bool IsArcMove(const NcBlock& b) {
    return b.hasMove && (b.motion == 2 || b.motion == 3) && b.cycleKind == 0;
}

ArcRadii BlockArcRadii(const NcBlock& b, const Vec3& start, const Vec3& end, bool turning) {
    const ArcPlane pl = BlockArcPlane(b, turning);
    const double cu = b.centre[pl.u], cv = b.centre[pl.v] * pl.vScale;
    return {std::hypot(start[pl.u] - cu, start[pl.v] * pl.vScale - cv),
            std::hypot(end[pl.u] - cu, end[pl.v] * pl.vScale - cv)};
}

bool ArcIsRunnable(const ArcRadii& r) {
    // 0.01 mm plus 0.1 % covers coordinates written to three decimals in mm or four in inch.
    constexpr double kMinRadius = 1e-4;
    const double larger = std::max(r.start, r.end);
    return std::isfinite(larger) && r.start > kMinRadius && r.end > kMinRadius &&
           std::fabs(r.start - r.end) <= 0.01 + 0.001 * larger;
}

PathPoints PathExtremes(const NcBlock& b, const Vec3& start, const Vec3& end, bool turning) {
    PathPoints out;
    if (IsArcMove(b) && ArcIsRunnable(BlockArcRadii(b, start, end, turning))) {
        const ArcPlane pl = BlockArcPlane(b, turning);
        const double cu = b.centre[pl.u], cv = b.centre[pl.v] * pl.vScale;
        const geo::P2 s{start[pl.u] - cu, start[pl.v] * pl.vScale - cv};
        const geo::P2 e{end[pl.u] - cu, end[pl.v] * pl.vScale - cv};
        const bool ccw = b.motion == 3;
        const double rs = geo::Length(s), re = geo::Length(e);
        const double sweep = geo::Sweep(s, e, {0, 0}, ccw);
        const double a0 = std::atan2(s.y, s.x);
        constexpr double kTurn = 2 * 3.14159265358979323846;
        for (int q = 0; q < 4; ++q) {
            const double a = q * kTurn / 4;
            double t = std::fmod(ccw ? a - a0 : a0 - a, kTurn); // angle travelled to reach a
            if (t < 0) t += kTurn;
            if (!(t > 0 && t < sweep)) continue;
            const double f = t / sweep, r = rs + (re - rs) * f;
            Vec3& p = out.p[out.n++];
            p[static_cast<std::size_t>(pl.u)] = cu + r * std::cos(a);
            p[static_cast<std::size_t>(pl.v)] = (cv + r * std::sin(a)) / pl.vScale;
            p[static_cast<std::size_t>(pl.w)] = start[pl.w] + (end[pl.w] - start[pl.w]) * f;
        }
    }
    out.p[out.n++] = end;
    return out;
}

} // namespace kavrion
