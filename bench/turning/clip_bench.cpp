// ClipPolygons next to the Clipper library on the same inputs, in the same run; prints the
// time ratio (ours / peer) per workload. The peer's figure includes the conversion to and from
// its integer grid, which a caller with double coordinates has to pay.
#include "tests/turning/clip_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace cliptest;

// A turned half-section of 1000 vertices: a wavy outer contour from x 0 to 100, closed along the axis.
PolygonSet Profile() {
    Contour c;
    for (int i = 0; i < 998; ++i) {
        const double x = 100.0 * i / 997;
        c.vertices.push_back({x, 20 + 2 * std::sin(x / 3) + 0.5 * std::sin(x * 7.1)});
    }
    c.vertices.push_back({100, 0});
    c.vertices.push_back({0, 0});
    return PolygonSet{{c}, {}};
}

// An insert with a 0.8 mm nose arc, swept 2 mm along a slanted line: the outline at the start, the
// outline at the end and the stretch between, as the turning moves build it.
std::vector<PolygonSet> SweptTools() {
    std::vector<Vertex> nose;
    for (int i = 0; i <= 8; ++i) {
        const double a = std::numbers::pi * (1.0 + 0.5 * i / 8);
        nose.push_back({0.8 * std::cos(a), 0.8 * std::sin(a) + 0.8});
    }
    std::vector<PolygonSet> tools;
    for (int k = 0; k < 50; ++k) {
        const double x0 = 2 + 1.9 * k, r0 = 17.5 + 0.1 * (k % 7);
        const double dx = 2.0, dr = -0.3;
        Contour c;
        c.vertices.push_back({x0 + nose.front().x, r0 + 1000});
        for (const Vertex& v : nose)
            c.vertices.push_back({x0 + v.x, r0 + v.y});
        for (const Vertex& v : std::vector<Vertex>(nose.rbegin(), nose.rend()))
            c.vertices.push_back({x0 + dx + v.x + 0.8, r0 + dr + v.y});
        c.vertices.push_back({x0 + dx + nose.front().x + 1.6, r0 + 1000});
        tools.push_back(PolygonSet{{c}, {}});
    }
    return tools;
}

// The same workload as the turning cuts feed it: axis and radius exchanged, so that the clipper's
// beams run across the axis.
PolygonSet Transposed(PolygonSet set) {
    for (auto& c : set.contours)
        for (Vertex& v : c.vertices)
            std::swap(v.x, v.y);
    return set;
}

struct RandomSets {
    PolygonSet subject, clip;
};

std::vector<RandomSets> RandomCases() {
    ContourMaker m(77);
    std::vector<RandomSets> cases;
    for (int k = 0; k < 20; ++k) {
        RandomSets s;
        for (int i = 0; i < 3; ++i) {
            s.subject.contours.push_back(m.Star({m.Real(-20, 20), m.Real(-20, 20)}, 5, 40, 100));
            s.clip.contours.push_back(m.Star({m.Real(-20, 20), m.Real(-20, 20)}, 5, 40, 100));
        }
        s.subject.contours.push_back(m.Scribble(-30, 30, 30));
        cases.push_back(std::move(s));
    }
    return cases;
}

void BM_ProfileMinusTool_Ours(benchmark::State& state) {
    const PolygonSet profile = Profile();
    const auto tools = SweptTools();
    for (auto _ : state)
        for (const auto& tool : tools)
            benchmark::DoNotOptimize(turning::ClipPolygons(ClipOperation::Difference, profile, tool));
    state.counters["clips/s"] =
        benchmark::Counter(double(tools.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ProfileMinusTool_Peer(benchmark::State& state) {
    const PolygonSet profile = Profile();
    const auto tools = SweptTools();
    for (auto _ : state)
        for (const auto& tool : tools)
            benchmark::DoNotOptimize(
                FromPeer(PeerClip(ClipOperation::Difference, ToPeer(profile), ToPeer(tool))));
    state.counters["clips/s"] =
        benchmark::Counter(double(tools.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ProfileMinusToolAxial_Ours(benchmark::State& state) {
    const PolygonSet profile = Transposed(Profile());
    std::vector<PolygonSet> tools;
    for (const auto& t : SweptTools())
        tools.push_back(Transposed(t));
    for (auto _ : state)
        for (const auto& tool : tools)
            benchmark::DoNotOptimize(turning::ClipPolygons(ClipOperation::Difference, profile, tool));
    state.counters["clips/s"] =
        benchmark::Counter(double(tools.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ProfileMinusToolAxial_Peer(benchmark::State& state) {
    const PolygonSet profile = Transposed(Profile());
    std::vector<PolygonSet> tools;
    for (const auto& t : SweptTools())
        tools.push_back(Transposed(t));
    for (auto _ : state)
        for (const auto& tool : tools)
            benchmark::DoNotOptimize(
                FromPeer(PeerClip(ClipOperation::Difference, ToPeer(profile), ToPeer(tool))));
    state.counters["clips/s"] =
        benchmark::Counter(double(tools.size()), benchmark::Counter::kIsIterationInvariantRate);
}

constexpr ClipOperation kOps[] = {ClipOperation::Difference, ClipOperation::Intersection,
                                  ClipOperation::ExclusiveOr, ClipOperation::Union};

void BM_RandomSets_Ours(benchmark::State& state) {
    const auto cases = RandomCases();
    for (auto _ : state)
        for (const auto& c : cases)
            for (ClipOperation op : kOps)
                benchmark::DoNotOptimize(turning::ClipPolygons(op, c.subject, c.clip));
    state.counters["clips/s"] =
        benchmark::Counter(cases.size() * 4.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RandomSets_Peer(benchmark::State& state) {
    const auto cases = RandomCases();
    for (auto _ : state)
        for (const auto& c : cases)
            for (ClipOperation op : kOps)
                benchmark::DoNotOptimize(FromPeer(PeerClip(op, ToPeer(c.subject), ToPeer(c.clip))));
    state.counters["clips/s"] =
        benchmark::Counter(cases.size() * 4.0, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ProfileMinusTool_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileMinusTool_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileMinusToolAxial_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileMinusToolAxial_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomSets_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomSets_Peer)->Unit(benchmark::kMillisecond);

// Console output as usual, plus the ratio of each _Ours run to its _Peer run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions only the median stands for a benchmark.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        for (const auto& [name, t] : times_) {
            const auto cut = name.find("_Ours");
            if (cut == std::string::npos) continue;
            std::string peer = name;
            peer.replace(cut, 5, "_Peer");
            const auto it = times_.find(peer);
            if (it == times_.end()) continue;
            std::printf("%s: ours / Clipper time ratio %.2f\n", name.substr(3, cut - 3).c_str(),
                        t / it->second);
        }
    }

  private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
