// The part-data stream coder on the arrays of a machined 1000 x 1000 grid, against zlib's deflate
// at level 1 on the same bytes in the same run.
#include "bench_setup.h"
#include "engine/compress.h"
#include "engine/part_grid.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Both height arrays of a 1000 x 1000 grid after a pocket and a zig-zag finish, as bytes.
const std::vector<uint8_t>& MachinedArrays() {
    static const std::vector<uint8_t> bytes = [] {
        SimInstance* in = OpenMill();
        ClampBlock(in, 99.2, 99.2, 20, 0.1); // 1000 x 1000 cells with the margin
        ClampEndMill(in, 10, false);
        double length, volume, section;
        int collision;
        Jump(in, 150, 150, 62);
        FraxionMillRectPocket(in, 40, 30, 0, 10, 52, 4, 2, 15, 600, 200, 5000, nullptr, nullptr, 0, &length,
                              &volume, &section, &collision, 0);
        ClampEndMill(in, 6, true);
        ZigZag(in, 2.0);
        const PartGrid& g = *in->part;
        std::vector<uint8_t> out(g.CellCount() * 2 * sizeof(float));
        std::memcpy(out.data(), g.top.data(), g.CellCount() * sizeof(float));
        std::memcpy(out.data() + g.CellCount() * sizeof(float), g.bottom.data(),
                    g.CellCount() * sizeof(float));
        FraxionClose(in);
        return out;
    }();
    return bytes;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Our coder and zlib level 1 on the same two arrays, alternating in each iteration. Counters give
// both throughputs (MB/s of input) and sizes, and ours relative to zlib.
void BM_CompressVsZlib(benchmark::State& state) {
    const auto& data = MachinedArrays();
    const size_t half = data.size() / 2;
    std::vector<uint8_t> zbuf(compressBound(uLong(half)));
    double ours = 0, theirs = 0;
    size_t ourBytes = 0, zlibBytes = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto a = CompressStream(data.data(), half);
        auto b = CompressStream(data.data() + half, half);
        auto t1 = Clock::now();
        zlibBytes = 0;
        for (int k = 0; k < 2; ++k) {
            uLongf n = uLongf(zbuf.size());
            compress2(zbuf.data(), &n, data.data() + k * half, uLong(half), 1);
            zlibBytes += n;
        }
        auto t2 = Clock::now();
        ours += Seconds(t0, t1);
        theirs += Seconds(t1, t2);
        ourBytes = a.size() + b.size();
    }
    const double mb = double(data.size()) * double(state.iterations()) / 1e6;
    state.counters["ours_MBps"] = mb / ours;
    state.counters["zlib1_MBps"] = mb / theirs;
    state.counters["speed_ratio"] = theirs / ours;
    state.counters["ours_bytes"] = double(ourBytes);
    state.counters["zlib1_bytes"] = double(zlibBytes);
    state.counters["size_ratio"] = double(ourBytes) / double(zlibBytes);
}
BENCHMARK(BM_CompressVsZlib)->Unit(benchmark::kMillisecond);

void BM_DecompressVsZlib(benchmark::State& state) {
    const auto& data = MachinedArrays();
    const size_t half = data.size() / 2;
    auto a = CompressStream(data.data(), half), b = CompressStream(data.data() + half, half);
    std::vector<uint8_t> za(compressBound(uLong(half))), zb(za.size()), out(data.size()), zout(data.size());
    uLongf na = uLongf(za.size()), nb = uLongf(zb.size());
    compress2(za.data(), &na, data.data(), uLong(half), 1);
    compress2(zb.data(), &nb, data.data() + half, uLong(half), 1);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        long n1 = DecompressStream(a.data(), a.size(), out.data(), half);
        long n2 = DecompressStream(b.data(), b.size(), out.data() + half, half);
        auto t1 = Clock::now();
        uLongf m1 = uLongf(half), m2 = uLongf(half);
        uncompress(zout.data(), &m1, za.data(), na);
        uncompress(zout.data() + half, &m2, zb.data(), nb);
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(n1 + n2);
        ours += Seconds(t0, t1);
        theirs += Seconds(t1, t2);
    }
    if (out != data || zout != data) state.SkipWithError("round trip differs");
    const double mb = double(data.size()) * double(state.iterations()) / 1e6;
    state.counters["ours_MBps"] = mb / ours;
    state.counters["zlib_MBps"] = mb / theirs;
    state.counters["speed_ratio"] = theirs / ours;
}
BENCHMARK(BM_DecompressVsZlib)->Unit(benchmark::kMillisecond);

} // namespace
