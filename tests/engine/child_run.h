// Runs a piece of a test in a forked child: for cases that must not take the test process down
// when they fail (a hang, an abort, a memory limit set with setrlimit).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>

// Exit status of the child that ran `body` (its return value, 0..255), or 128 + signal when it
// was killed; SIGALRM means it did not finish within `seconds` (a safety net, not a measure).
template <class F> int RunInChild(unsigned seconds, F&& body) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        alarm(seconds);
        int code = 255;
        try {
            code = body();
        } catch (...) {
            code = 254;
        }
        _exit(code);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}
