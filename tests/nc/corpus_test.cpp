#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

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

} // namespace
} // namespace kavrion
