#pragma once
// Runs a piece of a test in a forked child whose data-segment limit leaves only a little room, so
// a test of "refuse what does not fit" needs no gigabytes of its own.

#include <cstdint>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kavrion::testing {

inline std::uint64_t CurrentDataBytes() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmData:") {
            unsigned long long kb = 0;
            in >> kb;
            return kb * 1024u;
        }
        std::getline(in, key);
    }
    return 0;
}

// Forks; the child limits its data segment to what it uses now plus headroom bytes, runs body and
// exits with its result. Returns that exit status, or 128 + the signal that ended the child.
template <class Body> int RunWithDataHeadroom(std::uint64_t headroom, Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        const rlim_t limit = CurrentDataBytes() + headroom;
        rlimit lim{limit, limit};
        if (setrlimit(RLIMIT_DATA, &lim) != 0) _exit(99);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace kavrion::testing
