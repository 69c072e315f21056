#include "xvfb_server.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Mesa and Xlib keep allocations for the process's life; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGL\nleak:libGLX\nleak:libGLX_mesa\nleak:libX11\nleak:swrast_dri\nleak:libLLVM\n"
           "leak:libgallium\nleak:dri\nleak:libglapi\nleak:libxcb\nleak:libGLU\n";
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        waitpid(pid_, &status, 0);
    }
}

bool XvfbServer::Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",          "-displayfd", fd.c_str(), "-screen",  "0",
                          screen_.c_str(), "-nolisten",  "tcp",      "-noreset", nullptr};
    pid_ = fork();
    if (pid_ == 0) {
        // The server must not outlive a test that is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2); // its chatter is not ours
        execvp("Xvfb", const_cast<char* const*>(argv));
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return false;
    }
    // The server writes its display number once it listens, or ends (the pipe then reads as closed):
    // either comes, however long a loaded machine takes to start it.
    std::string number;
    for (;;) {
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    ::Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

void XvfbServer::UseForViewers() const {
    setenv("DISPLAY", display_.c_str(), 1);
    unsetenv("FRAXION_HEADLESS");
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // Mesa unloads its driver with the last connection; keeping it loaded lets the leak checker
    // name the driver's own allocations, which the suppressions above then skip.
    for (const char* driver : {"swrast_dri.so", "kms_swrast_dri.so"})
        dlopen((std::string("/usr/lib/x86_64-linux-gnu/dri/") + driver).c_str(), RTLD_NOW | RTLD_NODELETE);
}
