#pragma once
// Runs kavrion-check and reads its output back.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kavrion::test {

// A fixture with its own scratch folder, removed after each test.
class ScratchDirTest : public ::testing::Test {
  protected:
    explicit ScratchDirTest(const char* prefix) : prefix_(prefix) {}
    void SetUp() override {
        std::random_device rd;
        dir = (std::filesystem::temp_directory_path() / (prefix_ + std::to_string(rd()))).string();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Writes `text` to `name` in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir;

  private:
    std::string prefix_;
};

struct CheckRun {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the checker with `args`; `output` chooses what is read back (standard output by default) and
// `shellPrefix` runs before it in the same shell (a ulimit).
inline CheckRun Check(const std::string& args, const char* output = "2>/dev/null",
                      const std::string& shellPrefix = "") {
    // An empty settings directory gives the defaults, whatever this machine's user has stored.
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "kavrion-check-test-empty";
    std::filesystem::create_directories(empty);
    // German, the texts these tests compare, whatever the desktop's language; unless the test sets one.
    const std::string language = shellPrefix.find("LANG") == std::string::npos ? "KAVRION_LANG=de " : "";
    const std::string cmd = shellPrefix + language + "KAVRION_CONFIG_DIR='" + empty.string() +
                            "' '" KAVRION_CHECK "' " + args + " " + output;
    CheckRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string line;
    std::array<char, 4096> buf;
    while (fgets(buf.data(), static_cast<int>(buf.size()), p)) {
        line += buf.data();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            r.lines.push_back(line);
            line.clear();
        }
    }
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The raw JSON text of a top-level key's value in one line ("10", "[1, 2, 3]", "\"text\"").
inline std::string Field(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\": ";
    const auto at = line.find(k);
    if (at == std::string::npos) return "<missing>";
    std::size_t i = at + k.size(), depth = 0;
    const std::size_t start = i;
    bool inString = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth == 0) break;
            --depth;
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    return line.substr(start, i - start);
}

// The checker's standard error in place of its output.
inline CheckRun CheckErrors(const std::string& args, const std::string& shellPrefix = "") {
    return Check(args, "2>&1 >/dev/null", shellPrefix);
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

} // namespace kavrion::test
