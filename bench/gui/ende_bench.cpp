// "Ende" (run to the end) in the frame with the library's viewer drawing in the view pane, against
// the same run in a headless session as kavrion-check runs it. Needs an X display (xvfb-run).
// Prints both times per run and their ratio; the window may be at most 25 % slower.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/session.h"
#include "app/startup.h"
#include "engine/fraxion.h"
#include "gui/main_window.h"
#include "nc/control.h"
#include "platform/host.h"
#include "platform/registry.h"
#include "resources/commands.h"

namespace {

namespace fs = std::filesystem;

std::string Setup() {
    if (const char* s = std::getenv("KAVRION_BENCH_SETUP")) return s;
    return std::string(KAVRION_EXAMPLES_DIR) + "/mill.ini";
}

fs::path Scratch() {
    const fs::path d = fs::temp_directory_path() / ("kavrion-ende-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}


void BM_EndeInWindow(benchmark::State& state) {
    kavrion::RegistryStore registry(Scratch().string());
    kavrion::MainWindow frame(registry, true);
    const std::string setup = Setup();
    frame.Start(&setup);
    QApplication::processEvents();
    for (auto _ : state) {
        frame.Dispatch(kavrion::CMD_TO_END);
        QApplication::processEvents(); // the final redraw is part of what the user waits for
    }
    frame.close();
    frame.Shutdown();
}

void BM_EndeChecker(benchmark::State& state) {
    setenv("FRAXION_HEADLESS", "1", 1);
    kavrion::SilentHost host;
    kavrion::RegistryStore registry(Scratch().string());
    registry.SetReadOnly(true);
    SimInstance* instance = FraxionOpen(nullptr, 0, nullptr, nullptr);
    unsetenv("FRAXION_HEADLESS");
    {
        kavrion::Session s(host, registry, instance);
        for (int& flag : s.analysis.errorList.filter)
            flag = 1;
        const std::string setup = Setup();
        kavrion::StartSession(s, &setup);
        for (auto _ : state)
            kavrion::RunToEnd(s);
    }
    FraxionClose(instance);
}

BENCHMARK(BM_EndeChecker)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_EndeInWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Prints the ratio of the two real times after the run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const double t = r.GetAdjustedRealTime();
            if (r.benchmark_name().find("EndeInWindow") != std::string::npos) window_ = t;
            if (r.benchmark_name().find("EndeChecker") != std::string::npos) checker_ = t;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (window_ > 0 && checker_ > 0)
            std::printf("Ende in the window / checker run: %.3f (limit 1.25)\n", window_ / checker_);
    }

  private:
    double window_ = 0, checker_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
