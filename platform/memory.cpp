#include "platform/memory.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace platform {
namespace {

constexpr std::uint64_t kNoLimit = UINT64_MAX;

// The value of a "Key:  123 kB" line of a /proc status-like file, in bytes; kNoLimit
// when the key is absent.
std::uint64_t ProcKilobytes(const char* file, const std::string& key) {
    std::ifstream in(file);
    std::string name;
    unsigned long long kb = 0;
    std::string rest;
    while (in >> name) {
        if (name == key) {
            if (in >> kb) return static_cast<std::uint64_t>(kb) * 1024u;
            return kNoLimit;
        }
        std::getline(in, rest);
    }
    return kNoLimit;
}

// What is left of a resource limit when `used` bytes of it are taken already.
std::uint64_t LeftUnder(int resource, std::uint64_t used) {
    rlimit lim{};
    if (getrlimit(resource, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return kNoLimit;
    const auto cap = static_cast<std::uint64_t>(lim.rlim_cur);
    if (used == kNoLimit) return cap;
    return cap > used ? cap - used : 0;
}

// A cgroup file holding one number or "max".
std::uint64_t CgroupValue(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    if (!(in >> text) || text == "max" || text.empty()) return kNoLimit;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return kNoLimit;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (v > (kNoLimit - digit) / 10) return kNoLimit;
        v = v * 10 + digit;
    }
    return v;
}

// The smallest headroom (memory.max less memory.current) of the process's cgroup (v2) and its
// ancestors; a cgroup v1 memory controller is read from its limit_in_bytes and usage_in_bytes.
std::uint64_t CgroupLeft() {
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    std::uint64_t best = kNoLimit;
    while (std::getline(in, line)) {
        const auto first = line.find(':');
        const auto second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        if (path.find("..") != std::string::npos) continue;
        std::string root, maxName, curName;
        if (controllers.empty()) {
            root = "/sys/fs/cgroup";
            maxName = "/memory.max";
            curName = "/memory.current";
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            root = "/sys/fs/cgroup/memory";
            maxName = "/memory.limit_in_bytes";
            curName = "/memory.usage_in_bytes";
        } else {
            continue;
        }
        while (true) {
            const std::string dir = root + (path == "/" ? "" : path);
            const std::uint64_t max = CgroupValue(dir + maxName);
            if (max != kNoLimit) {
                const std::uint64_t cur = CgroupValue(dir + curName);
                const std::uint64_t left = cur == kNoLimit ? max : (max > cur ? max - cur : 0);
                best = std::min(best, left);
            }
            if (path.empty() || path == "/") break;
            const auto slash = path.find_last_of('/');
            path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
        }
    }
    return best;
}

} // namespace

std::uint64_t UsableMemoryBytes() {
    std::uint64_t usable = ProcKilobytes("/proc/meminfo", "MemAvailable:");
    usable = std::min(usable, LeftUnder(RLIMIT_AS, ProcKilobytes("/proc/self/status", "VmSize:")));
    usable = std::min(usable, LeftUnder(RLIMIT_DATA, ProcKilobytes("/proc/self/status", "VmData:")));
    usable = std::min(usable, CgroupLeft());
    return usable;
}

} // namespace platform
