// A turning program through the library interface: roughing a bar D60 x 100 to D20 over 80 mm in
// 2 mm passes at resolution 0.05 mm, headless, without pacing. Figures: blocks/s and mm of path/s.
#include "engine/fraxion.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Block {
    double X, Z; // machine position, X as a diameter
    int rapid;
};

// Per pass: approach, cut towards the chuck, lift 1 mm, rapid back to the free end.
std::vector<Block> RoughingProgram() {
    std::vector<Block> blocks;
    for (double r = 28; r >= 10; r -= 2) {
        blocks.push_back({2 * r, 102, 1});
        blocks.push_back({2 * r, 20, 0});
        blocks.push_back({2 * r + 2, 20, 0});
        blocks.push_back({2 * r + 2, 102, 1});
    }
    return blocks;
}

// An 80-degree corner with a 0.8 mm nose radius.
ToolShape RoughingInsert() {
    ToolShape s;
    std::memset(&s, 0, sizeof s);
    s.turn.AngleL1 = 90, s.turn.LengthL1 = 10;
    s.turn.AngleL2 = 85, s.turn.LengthL2 = 6;
    s.turn.AngleR2 = 15, s.turn.LengthR2 = 6;
    s.turn.AngleR1 = 90, s.turn.LengthR1 = 10;
    s.turn.Radius = 0.8;
    return s;
}

void BM_RoughingBar(benchmark::State& state) {
    setenv("FRAXION_HEADLESS", "1", 1);
    SimInstance* in = FraxionOpen(nullptr, 0, nullptr, nullptr);
    const double lo[3] = {0, 0, 0}, hi[3] = {200, 0, 300};
    FraxionMachine(in, 1, 0, 0, lo, hi, 80, 100);
    const ToolShape tool = RoughingInsert();
    const auto program = RoughingProgram();
    double path = 0, volume = 0;
    for (auto _ : state) {
        const double size[3] = {60, 0, 100}, pos[3] = {0, 0, 0}, rot[3] = {0, 0, 0};
        FraxionClampPart(in, nullptr, 0, size, pos, rot, 0.05);
        FraxionClampTool(in, &tool, 1);
        const double start[3] = {70, 0, 110};
        FraxionMoveSkip(in, start);
        path = volume = 0;
        for (const Block& b : program) {
            const double p[3] = {b.X, 0, b.Z};
            double envMin[3] = {1e9, 1e9, 1e9}, envMax[3] = {-1e9, -1e9, -1e9};
            double length = 0, removed = 0, section = 0;
            int collision = 0;
            FraxionMoveLin(in, p, 300, envMin, envMax, 0, &length, &removed, &section, &collision, 0,
                           b.rapid);
            path += length;
            volume += removed;
        }
    }
    FraxionClose(in);
    state.counters["blocks/s"] =
        benchmark::Counter(double(program.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["mm/s"] = benchmark::Counter(path, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["removed_cm3"] = volume;
}
BENCHMARK(BM_RoughingBar)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
