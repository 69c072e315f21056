#include "app/external_editor.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "app/editor.h"
#include "app/session.h"
#include "nc/program_ops.h"
#include "resources/strings.h"

extern char** environ;

namespace kavrion {

std::vector<CommandWord> SplitCommandLine(std::string_view line) {
    std::vector<CommandWord> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size()) break;
        CommandWord w;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            const char c = line[i++];
            if (c == '\'') {
                while (i < line.size() && line[i] != '\'')
                    w.text += line[i++];
                if (i < line.size()) ++i;
            } else if (c == '"') {
                while (i < line.size() && line[i] != '"') {
                    if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                        ++i;
                    w.text += line[i++];
                }
                if (i < line.size()) ++i;
            } else if (c == '\\' && i < line.size()) {
                w.text += line[i++];
            } else {
                if (c == '*') w.stars.push_back(w.text.size());
                w.text += c;
            }
        }
        words.push_back(std::move(w));
    }
    return words;
}

std::vector<std::string> ExternalEditorArguments(std::string_view commandLine, std::string_view path) {
    std::vector<std::string> args;
    for (const CommandWord& w : SplitCommandLine(commandLine)) {
        std::string arg;
        std::size_t from = 0;
        for (std::size_t star : w.stars) {
            arg.append(w.text, from, star - from);
            arg.append(path);
            from = star + 1;
        }
        arg.append(w.text, from, std::string::npos);
        args.push_back(std::move(arg));
    }
    return args;
}

std::optional<FileStamp> StampOfFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) return std::nullopt;
    FileStamp f;
    f.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    f.size = static_cast<std::int64_t>(st.st_size);
    f.dev = static_cast<std::uint64_t>(st.st_dev);
    f.ino = static_cast<std::uint64_t>(st.st_ino);
    return f;
}

ChildProcess::ChildProcess(pid_t pid) : pid_(pid) {
#ifdef SYS_pidfd_open
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
}

ChildProcess::ChildProcess(ChildProcess&& o) noexcept
    : pid_(o.pid_), pidfd_(o.pidfd_), ended_(o.ended_), status_(o.status_) {
    o.pid_ = -1;
    o.pidfd_ = -1;
    o.ended_ = true;
}

ChildProcess::~ChildProcess() {
    // A process still running is left to run; it is reaped so that it leaves no zombie once it ends.
    if (pid_ > 0 && !ended_) waitpid(pid_, nullptr, WNOHANG);
    if (pidfd_ >= 0) close(pidfd_);
}

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& args, const std::string& dir,
                                                int* error) {
    *error = 0;
    if (args.empty() || args[0].empty()) {
        *error = ENOENT;
        return std::nullopt;
    }
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // The child starts with default signal handling and mask, whatever the program changed.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        *error = rc;
        return std::nullopt;
    }
    return ChildProcess(pid);
}

bool ChildProcess::Wait(int timeoutMs) {
    if (ended_) return true;
    int raw = 0;
    pid_t got = waitpid(pid_, &raw, WNOHANG);
    if (got == 0 && timeoutMs > 0) {
        if (pidfd_ >= 0) {
            pollfd p{pidfd_, POLLIN, 0};
            poll(&p, 1, timeoutMs);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 20)));
        }
        got = waitpid(pid_, &raw, WNOHANG);
    }
    if (got == 0) return false;
    ended_ = true;
    if (got < 0)
        status_ = 127; // already reaped elsewhere: nothing more to learn
    else
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    return true;
}

namespace {

std::string JoinForMessage(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) {
        if (!s.empty()) s += ' ';
        s += a;
    }
    return s;
}

struct RunningFlag {
    explicit RunningFlag(bool& f) : flag(f) { flag = true; }
    ~RunningFlag() { flag = false; }
    bool& flag;
};

} // namespace

ExternalEditOutcome RunExternalEditor(Session& s) {
    if (s.editor.externalRunning) return ExternalEditOutcome::Busy; // chosen again while waiting
    const std::string command = s.registry.RegReadText("EditorCmd", "");
    const std::string dir = s.registry.RegReadText("EditorDir", "");
    if (SplitCommandLine(command).empty()) {
        s.host.MessageBox(IDS_NC_EDITOR, std::string(LoadString(IDS_NC_EDITOR_NONE)), MsgIcon::Warning,
                          MsgButtons::Ok);
        return ExternalEditOutcome::NotConfigured;
    }
    const std::string path = s.program.record.fileName;
    const int fileType = s.program.record.fileType;
    const std::vector<std::string> args = ExternalEditorArguments(command, path);
    const std::optional<FileStamp> before = StampOfFile(path);

    int error = 0;
    std::optional<ChildProcess> child = ChildProcess::Start(args, dir, &error);
    if (!child) {
        s.host.MessageBox(IDS_NC_EDITOR, FormatMessage(IDS_NC_EDITOR_START_FAILED, {JoinForMessage(args)}),
                          MsgIcon::Warning, MsgButtons::Ok);
        return ExternalEditOutcome::StartFailed;
    }
    {
        RunningFlag running(s.editor.externalRunning);
        // The window stays usable: events are handled between short waits that end at once when the
        // editor exits.
        while (!child->Wait(40))
            s.host.PumpMessages();
    }
    if (const int status = child->ExitStatus(); status != 0) {
        const std::string how =
            status > 128 ? "Signal " + std::to_string(status - 128) : "Status " + std::to_string(status);
        s.host.MessageBox(IDS_NC_EDITOR, FormatMessage(IDS_NC_EDITOR_EXIT_FAILED, {args[0], how}),
                          MsgIcon::Warning, MsgButtons::Ok);
    }
    if (!before) return ExternalEditOutcome::Unchanged;
    const std::optional<FileStamp> after = StampOfFile(path);
    if (!after || *after == *before) return ExternalEditOutcome::Unchanged;
    if (!LoadProgram(s.nc, true, path, fileType)) return ExternalEditOutcome::ReloadFailed;
    RefreshAfterProgramChange(s);
    return ExternalEditOutcome::Reloaded;
}

} // namespace kavrion
