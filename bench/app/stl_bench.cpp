// Reading and writing STL models of 200 000 triangles in both forms, and reading a closed model of
// 3 million triangles as a workpiece.
// Counters: triangles/s and bytes/s of the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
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

// A closed sphere of about `triangles` facets as a binary file (written once, kept in the temporary
// folder): what a large workpiece model is, and what the workpiece reader takes whole.
std::string SphereFile(long triangles) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("kavrion-bench-sphere-" + std::to_string(triangles) + ".stl");
    if (std::filesystem::exists(path)) return path.string();
    const int lat = std::max(2, int(std::sqrt(double(triangles) / 3))),
              lon = std::max(3, int(triangles / 2 / lat));
    auto p = [&](int i, int j) -> Point3 {
        const double theta = std::numbers::pi * i / lat, phi = 2 * std::numbers::pi * j / lon;
        return FileToModel({100 * std::sin(theta) * std::cos(phi), 100 * std::sin(theta) * std::sin(phi),
                            100 * std::cos(theta)});
    };
    TriangleList t;
    t.reserve(size_t(2) * size_t(lat) * size_t(lon));
    for (int i = 0; i < lat; ++i)
        for (int j = 0; j < lon; ++j) {
            if (i > 0) t.push_back(MakeStlTriangle(p(i, j), p(i + 1, j), p(i, j + 1)));
            if (i + 1 < lat) t.push_back(MakeStlTriangle(p(i, j + 1), p(i + 1, j), p(i + 1, j + 1)));
        }
    return WriteStlBinary(path.string(), t.data(), t.size()) ? path.string() : std::string();
}

// The workpiece model path of `kavrion-check run` with an STL part: the binary file read and judged
// (closed, not flat). The figure to hold: at least 5 million triangles a second.
void BM_ReadStlWorkpiece(benchmark::State& state) {
    const std::string path = SphereFile(state.range(0));
    if (path.empty()) return state.SkipWithError("cannot write the model");
    size_t n = 0;
    for (auto _ : state) {
        const auto t = ReadStl(path);
        if (!t || WorkpieceModelFault(*t) != StlFault::None) return state.SkipWithError("model refused");
        n = t->size();
    }
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/s"] = benchmark::Counter(static_cast<double>(std::filesystem::file_size(path)),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadStlWorkpiece)->Arg(3'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
