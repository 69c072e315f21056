// Reading and writing STL models of 200 000 triangles in both forms.
// Counters: triangles/s and bytes/s of the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/stl.h"
#include "platform/file_io.h"

namespace {

using namespace kavrion;

const TriangleList& Model() {
    static const TriangleList model = [] {
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> coord(-200, 200);
        TriangleList t;
        for (int i = 0; i < 200'000; ++i)
            t.push_back(MakeStlTriangle({coord(rng), coord(rng), coord(rng)},
                                        {coord(rng), coord(rng), coord(rng)},
                                        {coord(rng), coord(rng), coord(rng)}));
        return t;
    }();
    return model;
}

std::string ModelFile(bool text) {
    const auto path =
        std::filesystem::temp_directory_path() / (text ? "kavrion-bench-text.stl" : "kavrion-bench-bin.stl");
    const TriangleList& m = Model();
    if (!std::filesystem::exists(path)) {
        const bool ok = text ? WriteStlText(path.string(), m.data(), m.size())
                             : WriteStlBinary(path.string(), m.data(), m.size());
        if (!ok) return {};
    }
    return path.string();
}

void BM_ReadStl(benchmark::State& state) {
    const std::string path = ModelFile(state.range(0) != 0);
    if (path.empty()) return state.SkipWithError("cannot write the model");
    size_t n = 0;
    for (auto _ : state) {
        const auto t = ReadStl(path);
        if (!t) return state.SkipWithError("read failed");
        n = t->size();
    }
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/s"] = benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadStl)->Arg(0)->Arg(1)->ArgName("text")->Unit(benchmark::kMillisecond);

void BM_EncodeStl(benchmark::State& state) {
    const TriangleList& m = Model();
    const bool text = state.range(0) != 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out =
            text ? EncodeStlText(m.data(), m.size()) : EncodeStlBinary(m.data(), m.size());
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(m.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/s"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EncodeStl)->Arg(0)->Arg(1)->ArgName("text")->Unit(benchmark::kMillisecond);

} // namespace
