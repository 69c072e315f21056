// Cutting speed: millimetres of path and tool-cell visits per second, headless, speed 0.
#include "bench_setup.h"

#include <benchmark/benchmark.h>

namespace {

// Flat end mill D10 at 0.1 mm slotting 1000 mm through solid material, 20 mm deep.
void BM_SlotFlatD10(benchmark::State& state) {
    SimInstance* in = OpenMill();
    double path = 0;
    uint64_t visits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClampBlock(in, 1010, 30, 30, 0.1);
        ClampEndMill(in, 10, false);
        Jump(in, 100, 115, 40 + 10); // tip 20 below the top at z = 30, at the block's start
        in->cellVisits = 0;
        state.ResumeTiming();
        double length = 0, volume = 0;
        Move(in, 1100, 115, 50, &length, &volume);
        path += length;
        visits += in->cellVisits;
        benchmark::DoNotOptimize(volume);
    }
    state.counters["mm_per_s"] = benchmark::Counter(path, benchmark::Counter::kIsRate);
    state.counters["cell_visits_per_s"] = benchmark::Counter(double(visits), benchmark::Counter::kIsRate);
    FraxionClose(in);
}
BENCHMARK(BM_SlotFlatD10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ball nose D6 at 0.1 mm, zig-zag finishing over a 100 x 100 block, 0.5 mm step-over.
void BM_ZigZagBallD6(benchmark::State& state) {
    SimInstance* in = OpenMill();
    double path = 0;
    uint64_t visits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClampBlock(in, 100, 100, 20, 0.1);
        ClampEndMill(in, 6, true);
        in->cellVisits = 0;
        state.ResumeTiming();
        path += ZigZag(in);
        visits += in->cellVisits;
    }
    state.counters["mm_per_s"] = benchmark::Counter(path, benchmark::Counter::kIsRate);
    state.counters["cell_visits_per_s"] = benchmark::Counter(double(visits), benchmark::Counter::kIsRate);
    FraxionClose(in);
}
BENCHMARK(BM_ZigZagBallD6)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
