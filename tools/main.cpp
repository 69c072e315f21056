// kavrion-check: the checker without a window, for scripts, pipelines and tests.
// Exit status: 0 nothing wrong, 1 the program shows error conditions, 2 unusable input.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "resources/language.h"
#include "tools/dump.h"
#include "tools/run_cmd.h"
#include "tools/tools_cmd.h"

int main(int argc, char** argv) {
    // No window here, whatever the environment offers.
    setenv("FRAXION_HEADLESS", "1", 1);
    // A write past the file-size limit then fails with EFBIG instead of killing the process, so
    // the save removes its temporary file and reports the failure.
    std::signal(SIGXFSZ, SIG_IGN);
    // --lang de|en anywhere on the line; it goes into the environment as well, so the processes that
    // check several setups in parallel speak the same language.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool joined = a.starts_with("--lang=");
        if (a != "--lang" && !joined) {
            argv[kept++] = argv[i];
            continue;
        }
        const char* value = joined ? argv[i] + 7 : i + 1 < argc ? argv[++i] : "";
        const auto language = kavrion::ParseLanguage(value);
        if (!language || std::string_view(value).size() != 2) {
            std::fprintf(stderr, "kavrion-check: --lang takes de or en\n");
            return 2;
        }
        setenv("KAVRION_LANG", value, 1);
    }
    argc = kept;
    argv[argc] = nullptr;
    kavrion::SetLanguage(kavrion::LanguageFromEnvironment());
    if (argc < 2) {
        std::fprintf(stderr, "usage: kavrion-check run|open|dump|tools|tol ... [--lang de|en]\n");
        return 2;
    }
    const std::string_view cmd = argv[1];
    if (cmd == "dump") return kavrion::RunDump(argc - 2, argv + 2);
    if (cmd == "run") return kavrion::RunRun(argc - 2, argv + 2);
    if (cmd == "open") return kavrion::RunOpen(argc - 2, argv + 2);
    if (cmd == "tools") return kavrion::RunTools(argc - 2, argv + 2);
    if (cmd == "tol") return kavrion::RunTol(argc - 2, argv + 2);
    std::fprintf(stderr, "kavrion-check: unknown command '%s'\n", argv[1]);
    return 2;
}
