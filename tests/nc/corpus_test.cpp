#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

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
            ASSERT_TRUE(LoadProgram(*p.session, false, path, type));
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
            ASSERT_TRUE(LoadProgram(*p.session, false, path, type));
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
                if (n.kind == NoteKind::Arc && !HasNote(prog, n.block, NoteKind::Expression) && ++refused <= 3)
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
    ASSERT_TRUE(LoadProgram(*p.session, false, path.string(), FileDin));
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
