// Cutting speed, headless, speed 0: the library's stamp next to the plain per-cell stamp on the same
// moves in the same run. Each iteration cuts once with each (alternating, so both see the same load);
// the time counted is the library's CPU time, the reference's and the ratio are counters.
#include "bench_setup.h"
#include "tests/engine/reference_stamp.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs `setUp` (not timed) and `cut` (timed, returns mm of path) with the library's stamp and, when
// `withReference`, with the reference; reports rates, both times and the ratio.
void SideBySide(benchmark::State& state, SimInstance* in, bool withReference,
                const std::function<void()>& setUp, const std::function<double()>& cut) {
    double path = 0, ours = 0, reference = 0;
    uint64_t visits = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < (withReference ? 2 : 1); ++pass) {
            in->stampCellsOverride = pass == 0 ? nullptr : ReferenceStampCells;
            setUp();
            in->cellVisits = 0;
            const double t0 = CpuSeconds();
            const double length = cut();
            const double t = CpuSeconds() - t0;
            if (pass == 0) {
                ours += t, path += length, visits += in->cellVisits;
                state.SetIterationTime(t);
            } else {
                reference += t;
            }
        }
    }
    in->stampCellsOverride = nullptr;
    state.counters["mm_per_s"] = path / ours;
    state.counters["visits_per_s"] = double(visits) / ours;
    if (withReference) {
        state.counters["ref_mm_per_s"] = path / reference;
        state.counters["x_faster"] = reference / ours;
    }
}

// Flat end mill D10 slotting 1000 mm through solid material, 20 mm deep; arguments: resolution in
// micrometres, 1 = also the reference.
void BM_SlotFlatD10(benchmark::State& state) {
    const double r = double(state.range(0)) / 1000;
    SimInstance* in = OpenMill();
    SideBySide(
        state, in, state.range(1) != 0,
        [&] {
            ClampBlock(in, 1010, 30, 30, r);
            ClampEndMill(in, 10, false);
            Jump(in, 100, 115, 40 + 10); // tip 20 below the top at z = 30, at the block's start
        },
        [&] {
            double length = 0, volume = 0;
            Move(in, 1100, 115, 50, &length, &volume);
            benchmark::DoNotOptimize(volume);
            return length;
        });
    FraxionClose(in);
}
BENCHMARK(BM_SlotFlatD10)
    ->ArgNames({"um", "ref"})
    ->Args({100, 1})
    ->Args({200, 1})
    ->Args({50, 1})
    ->Args({25, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Ball nose D6, zig-zag finishing over a 100 x 100 block, 0.5 mm step-over, 1 mm deep.
void BM_ZigZagBallD6(benchmark::State& state) {
    const double r = double(state.range(0)) / 1000;
    SimInstance* in = OpenMill();
    SideBySide(
        state, in, state.range(1) != 0,
        [&] {
            ClampBlock(in, 100, 100, 20, r);
            ClampEndMill(in, 6, true);
        },
        [&] { return ZigZag(in); });
    FraxionClose(in);
}
BENCHMARK(BM_ZigZagBallD6)
    ->ArgNames({"um", "ref"})
    ->Args({100, 1})
    ->Args({200, 1})
    ->Args({50, 0})
    ->Args({25, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace
