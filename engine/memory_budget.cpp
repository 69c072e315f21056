// Memory the engine may still use before a grid or a map is built.
#include "engine/memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string ReadSmallFile(const std::string& path) {
    std::ifstream f(path);
    if (!f) return {};
    std::string text;
    text.resize(64 * 1024);
    f.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(f.gcount()));
    return text;
}

// Room under one resource limit given the process's current use of it (bytes, or -1 unknown).
double RoomUnder(int resource, double used) {
    rlimit lim{};
    if (getrlimit(resource, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return -1;
    return std::max(0.0, double(lim.rlim_cur) - std::max(used, 0.0));
}

// Room in the memory control group: v2 (memory.max - memory.current) or v1
// (memory.limit_in_bytes - memory.usage_in_bytes). Tried at the group's own path and at the
// mount's root, which is what a process inside a container namespace sees.
double CgroupRoom() {
    std::istringstream lines(ReadSmallFile("/proc/self/cgroup"));
    std::string line, v2Path, v1Path;
    while (std::getline(lines, line)) {
        const size_t a = line.find(':'), b = line.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string controllers = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
        if (line.compare(0, a, "0") == 0 && controllers.empty()) v2Path = path;
        std::istringstream list(controllers);
        for (std::string c; std::getline(list, c, ',');)
            if (c == "memory") v1Path = path;
    }
    auto room = [](const std::string& dir, const char* limitName, const char* usageName) {
        const double limit = CgroupBytes(ReadSmallFile(dir + "/" + limitName));
        if (limit < 0) return -1.0;
        const double usage = CgroupBytes(ReadSmallFile(dir + "/" + usageName));
        return std::max(0.0, limit - std::max(usage, 0.0));
    };
    double best = -1;
    auto take = [&best](double r) {
        if (r >= 0) best = best < 0 ? r : std::min(best, r);
    };
    if (!v2Path.empty() && v2Path.find("..") == std::string::npos) {
        take(room("/sys/fs/cgroup" + v2Path, "memory.max", "memory.current"));
        if (v2Path != "/") take(room("/sys/fs/cgroup", "memory.max", "memory.current"));
    }
    if (!v1Path.empty() && v1Path.find("..") == std::string::npos) {
        take(room("/sys/fs/cgroup/memory" + v1Path, "memory.limit_in_bytes", "memory.usage_in_bytes"));
        if (v1Path != "/")
            take(room("/sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes"));
    }
    return best;
}

} // namespace

double KilobyteField(const std::string& text, const std::string& key) {
    size_t at = 0;
    while ((at = text.find(key, at)) != std::string::npos) {
        if (at == 0 || text[at - 1] == '\n') {
            const char* p = text.c_str() + at + key.size();
            char* end = nullptr;
            const double kb = std::strtod(p, &end);
            return end != p && kb >= 0 ? kb * 1024.0 : -1;
        }
        at += key.size();
    }
    return -1;
}

double CgroupBytes(const std::string& text) {
    const char* p = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p || !(v >= 0) || v >= 0x1p62) return -1;
    return v;
}

double UsableMemoryBytes() {
    double usable = KilobyteField(ReadSmallFile("/proc/meminfo"), "MemAvailable:");
    if (usable < 0) {
        const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
        usable = pages > 0 && size > 0 ? double(pages) * double(size) : 0.0;
    }
    const std::string status = ReadSmallFile("/proc/self/status");
    for (double room : {RoomUnder(RLIMIT_AS, KilobyteField(status, "VmSize:")),
                        RoomUnder(RLIMIT_DATA, KilobyteField(status, "VmData:")), CgroupRoom()})
        if (room >= 0) usable = std::min(usable, room);
    return usable;
}
