#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "app/tools.h"

#include "load_fixture.h"

namespace kavrion {
namespace {

namespace fs = std::filesystem;

// Every real-world program of the shared corpus loads, one block per line, with finite values.
TEST(Corpus, EveryProgramLoads) {
    const fs::path corpus = KAVRION_CORPUS_DIR;
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus beside the project";
    int loaded = 0;
    for (const char* folder : {"din", "lathe", "heidenhain", "isel"}) {
        if (!fs::is_directory(corpus / folder)) continue;
        for (const auto& entry : fs::directory_iterator(corpus / folder)) {
            const std::string path = entry.path().string();
            int type = FileTypeOfPath(path);
            if (!type) continue;
            SCOPED_TRACE(path);
            test::LoadedProgram p;
            p.session->settings.Turning = std::string(folder) == "lathe";
            ASSERT_TRUE(LoadProgram(p.session->nc, false, path, type));
            const Program& prog = p.program();
            const auto bytes = fs::file_size(entry.path());
            ASSERT_GE(prog.blocks.size(), 2u);
            EXPECT_LE(prog.blocks.size(), bytes + 2);
            for (const NcBlock& b : prog.blocks)
                for (double v : {b.end[0], b.end[1], b.end[2], b.centre[0], b.centre[1], b.centre[2], b.feed})
                    ASSERT_TRUE(std::isfinite(v));
            ++loaded;
        }
    }
    EXPECT_GT(loaded, 20);
}

bool HasNote(const Program& p, int block, NoteKind kind) {
    return std::any_of(p.notes.begin(), p.notes.end(),
                       [&](const ProgramNote& n) { return n.block == block && n.kind == kind; });
}

// In-plane radius of a point about a centre; lathe X values are diameters.
double PlaneRadius(const Vec3& p, const Vec3& c, int plane, bool turning) {
    if (turning) return std::hypot((p[0] - c[0]) / 2, p[2] - c[2]);
    if (plane == 18) return std::hypot(p[0] - c[0], p[2] - c[2]);
    if (plane == 19) return std::hypot(p[1] - c[1], p[2] - c[2]);
    return std::hypot(p[0] - c[0], p[1] - c[1]);
}

// The faults the readers had on real programs: arcs whose start and end radius differ (R arcs without
// a centre, relative centre words left out), G43 lines that do not move, # programs that do not run.
// Every arc of the corpus is a circle within 1 % now, or carries a note. Left out: the controller tests
// made of faulty arcs on purpose (one of them the incremental test, whose G3 J10 from Y56 to Y36 no
// control accepts), and the lathe program written for a control that reads X as a radius by default.
TEST(Corpus, MovesArePlausible) {
    const fs::path corpus = KAVRION_CORPUS_DIR;
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus beside the project";
    int arcs = 0;
    for (const char* folder : {"din", "lathe", "heidenhain"}) {
        const bool turning = std::string(folder) == "lathe";
        for (const auto& entry : fs::directory_iterator(corpus / folder)) {
            const std::string path = entry.path().string();
            const int type = FileTypeOfPath(path);
            if (!type || path.find("negative") != std::string::npos ||
                path.find("omctest_G91_incremental") != std::string::npos ||
                path.find("linuxcnc_lathe-g76") != std::string::npos)
                continue;
            SCOPED_TRACE(path);
            test::LoadedProgram p;
            p.session->settings.Turning = turning;
            p.session->program.record.relativeIjk = 1; // as the posts that wrote them
            ASSERT_TRUE(LoadProgram(p.session->nc, false, path, type));
            const Program& prog = p.program();
            int bad = 0;
            for (std::size_t i = 1; i + 1 < prog.blocks.size(); ++i) {
                const NcBlock& b = prog.blocks[i];
                const NcBlock& a = prog.blocks[i - 1];
                const std::string text(prog.Text(b));
                if (text.find("G43") != std::string::npos && text.find('Z') != std::string::npos) {
                    EXPECT_EQ(b.hasMove, 1) << text;
                }
                if (!b.hasMove || (b.motion != 2 && b.motion != 3) || b.cycleKind ||
                    b.machineCoords != a.machineCoords || HasNote(prog, b.index, NoteKind::Arc))
                    continue;
                ++arcs;
                const double r1 = PlaneRadius(a.end, b.centre, b.plane, turning);
                const double r2 = PlaneRadius(b.end, b.centre, b.plane, turning);
                if (std::fabs(r1 - r2) > std::max(0.01 * std::max(r1, r2), 0.002) && ++bad <= 5)
                    ADD_FAILURE() << "line " << i + 1 << " '" << text << "' radii " << r1 << " " << r2;
            }
            EXPECT_EQ(bad, 0);
            // Read with the centre mode their posts wrote, the arcs are ones a control runs, except where
            // the line's values could not be read (a subroutine's parameters).
            int refused = 0;
            for (const ProgramNote& n : prog.notes)
                if (n.kind == NoteKind::Arc && !HasNote(prog, n.block, NoteKind::Expression) &&
                    ++refused <= 3)
                    ADD_FAILURE() << "line " << n.block + 1 << ": " << n.text;
            EXPECT_EQ(refused, 0);
        }
    }
    EXPECT_GT(arcs, 1000);
}

// A program written in parameters and expressions runs all its moves.
TEST(Corpus, ParameterProgramRunsEveryMove) {
    const fs::path path = fs::path(KAVRION_CORPUS_DIR) / "din" / "linuxcnc_3D_Chips.ngc";
    if (!fs::exists(path)) GTEST_SKIP() << "no corpus beside the project";
    test::LoadedProgram p;
    ASSERT_TRUE(LoadProgram(p.session->nc, false, path.string(), FileDin));
    const Program& prog = p.program();
    EXPECT_TRUE(prog.notes.empty());
    int expressionMoves = 0;
    for (const NcBlock& b : prog.blocks) {
        const std::string_view text = prog.Text(b);
        if (text.find("X[") == std::string_view::npos && text.find("Y[") == std::string_view::npos &&
            text.find("Z[") == std::string_view::npos)
            continue;
        ++expressionMoves;
        EXPECT_EQ(b.hasMove, 1) << text;
    }
    EXPECT_GT(expressionMoves, 4600);
}

} // namespace
} // namespace kavrion

namespace kavrion {
namespace {

// Cutter diameters (mm) of the tools the corpus programs name in their headers; other mill tools are
// 6 mm, lathe inserts have a 0.4 mm nose.
double CorpusToolDiameter(const std::string& file, int tool) {
    struct Sizes {
        const char* file;
        int tool;
        double diameter;
    };
    static constexpr Sizes kSizes[] = {
        {"enier_mill_hp_4.nc", 1, 12.7},
        {"enier_mill_hp_4.nc", 2, 9.525},
        {"enier_mill_hp_4.nc", 5, 6.35},
        {"enier_1006_motor_spacer_bracket.nc", 1, 12.7},
        {"enier_1006_motor_spacer_bracket.nc", 2, 6.35},
        {"enier_1006_motor_spacer_bracket.nc", 3, 9.525},
    };
    for (const Sizes& s : kSizes)
        if (file == s.file && tool == s.tool) return s.diameter;
    return 6;
}

// Distance from a point to the programmed path near block i (its own element and the next move's),
// arcs sampled finely; an independent measure of how far compensation moved the tool.
double DistanceToPath(const Program& prog, std::size_t i, const Vec3& point, bool turning) {
    auto plane2d = [&](const NcBlock& b, const Vec3& p) -> std::array<double, 2> {
        if (turning) return {p[0] / 2, p[2]};
        if (b.plane == 18) return {p[2], p[0]};
        if (b.plane == 19) return {p[1], p[2]};
        return {p[0], p[1]};
    };
    const NcBlock& at = prog.blocks[i];
    const auto q = plane2d(at, point);
    double best = std::numeric_limits<double>::infinity();
    auto segment = [&](std::array<double, 2> a, std::array<double, 2> b) {
        const double dx = b[0] - a[0], dy = b[1] - a[1], len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((q[0] - a[0]) * dx + (q[1] - a[1]) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(q[0] - a[0] - t * dx, q[1] - a[1] - t * dy));
    };
    auto element = [&](std::size_t k) {
        if (k == 0 || k + 1 >= prog.blocks.size()) return;
        const NcBlock& b = prog.blocks[k];
        const auto from = plane2d(at, prog.blocks[k - 1].end), to = plane2d(at, b.end);
        if (b.motion != 2 && b.motion != 3) return segment(from, to);
        const auto c = plane2d(at, b.centre);
        const double r = std::hypot(from[0] - c[0], from[1] - c[1]);
        const double a0 = std::atan2(from[1] - c[1], from[0] - c[0]);
        double a1 = std::atan2(to[1] - c[1], to[0] - c[0]);
        const bool ccw = b.motion == 3;
        if (ccw && a1 <= a0) a1 += 2 * std::numbers::pi;
        if (!ccw && a1 >= a0) a1 -= 2 * std::numbers::pi;
        std::array<double, 2> last = from;
        for (int s = 1; s <= 256; ++s) {
            const double a = a0 + (a1 - a0) * s / 256;
            const std::array<double, 2> next{c[0] + r * std::cos(a), c[1] + r * std::sin(a)};
            segment(last, next);
            last = next;
        }
    };
    element(i);
    for (std::size_t k = i + 1; k + 1 < prog.blocks.size(); ++k)
        if (prog.blocks[k].hasMove) {
            element(k);
            break;
        }
    return best;
}

// The corpus with the tools it was written for: what each program reads is pinned (blocks, moves,
// lines with a note), and compensation never puts the tool centre further from the programmed contour
// than its radius.
TEST(Corpus, RealToolsAndSummary) {
    const fs::path corpus = KAVRION_CORPUS_DIR;
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus beside the project";
    struct Summary {
        const char* file;
        std::size_t blocks, moves, notedLines;
    };
    static constexpr Summary kExpected[] = {
#include "corpus_summary.inc"
    };
    int checked = 0;
    std::string mismatches;
    for (const char* folder : {"din", "lathe", "heidenhain", "isel"}) {
        const bool turning = std::string(folder) == "lathe";
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(corpus / folder))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            const int type = FileTypeOfPath(path.string());
            if (!type) continue;
            const std::string name = path.filename().string();
            SCOPED_TRACE(name);
            test::LoadedProgram p;
            Session& s = *p.session;
            s.settings.Turning = turning;
            s.program.record.relativeIjk = 1;
            for (int t = 0; t < 100; ++t) {
                ToolRecord& tool = s.tools.magazine[static_cast<std::size_t>(t)];
                tool.number = t;
                if (turning) {
                    tool.shape.turn.Radius = 0.4;
                } else {
                    const double d = CorpusToolDiameter(name, t);
                    tool.shape.mill.FluteDiameter = tool.shape.mill.TipDiameter =
                        tool.shape.mill.ShankDiameter = d;
                    tool.shape.mill.TotalLength = 75;
                    tool.shape.mill.FreeLength = 40;
                    tool.shape.mill.FluteLength = tool.shape.mill.CuttingLength = 25;
                }
            }
            ASSERT_TRUE(LoadProgram(s.nc, false, path.string(), type));
            const Program& prog = p.program();
            std::size_t moves = 0;
            int far = 0;
            for (std::size_t i = 0; i + 1 < prog.blocks.size(); ++i) {
                const NcBlock& b = prog.blocks[i];
                moves += b.hasMove != 0;
                for (double v : b.compOffset)
                    ASSERT_TRUE(std::isfinite(v));
                if (!b.hasMove || b.radiusComp == 40 || b.machineCoords) continue;
                const double radius = ToolRadius(s, b.tool);
                const double off = DistanceToPath(prog, i, Add(b.end, b.compOffset), turning);
                if (off > radius + 0.02 && ++far <= 3)
                    ADD_FAILURE() << "line " << i + 1 << " '" << prog.Text(b) << "': " << off
                                  << " mm from the path, radius " << radius;
            }
            EXPECT_EQ(far, 0);
            std::set<int> noted;
            for (const ProgramNote& n : prog.notes)
                noted.insert(n.block);
            const Summary got{nullptr, prog.blocks.size() - 1, moves, noted.size()};
            const auto* want = std::find_if(std::begin(kExpected), std::end(kExpected),
                                            [&](const Summary& e) { return name == e.file; });
            if (want == std::end(kExpected) || want->blocks != got.blocks || want->moves != got.moves ||
                want->notedLines != got.notedLines)
                mismatches += "{\"" + name + "\", " + std::to_string(got.blocks) + ", " +
                              std::to_string(got.moves) + ", " + std::to_string(got.notedLines) + "},\n";
            ++checked;
        }
    }
    EXPECT_TRUE(mismatches.empty()) << "summary differs (blocks, moves, noted lines):\n" << mismatches;
    EXPECT_GT(checked, 30);
}

} // namespace
} // namespace kavrion
