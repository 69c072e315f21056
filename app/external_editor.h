#pragma once
// The external NC editor: the configured command line split into arguments like a shell would split
// it, but started without one, "*" replaced by the program's path as part of the same argument; the
// program is loaded again when the editor changed the file.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrion {

struct Session;

// Words separated by blanks and tabs; '...' keeps everything literally, "..." keeps everything but
// \" and \\, a backslash outside quotes keeps the next character. Nothing is expanded: no variables,
// no globbing, no ';' or '|'. An unclosed quote runs to the end. A "*" inside quotes or after a backslash
// is not a placeholder.
struct CommandWord {
    std::string text;
    std::vector<std::size_t> stars; // positions of the unquoted "*" placeholders in text
};
std::vector<CommandWord> SplitCommandLine(std::string_view commandLine);

// The arguments to start: every placeholder replaced by path, which stays within its word (a path with
// blanks, quotes, '$', ';' or newlines is one argument). A command without "*" is started as it stands.
std::vector<std::string> ExternalEditorArguments(std::string_view commandLine, std::string_view path);

// What tells that a file was written: modification time to the nanosecond, size and file identity (an
// editor that saves by renaming a new file over the old one changes the identity).
struct FileStamp {
    std::int64_t mtimeNs = 0;
    std::int64_t size = 0;
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> StampOfFile(const std::string& path);

// A started process that can be waited for without spinning.
class ChildProcess {
  public:
    // Starts args[0] (looked up in PATH when it has no '/') with args in directory dir ("" for the
    // current one). On failure returns nullopt and sets *error to the errno value.
    static std::optional<ChildProcess> Start(const std::vector<std::string>& args, const std::string& dir,
                                             int* error);
    ChildProcess(ChildProcess&& o) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess();

    // Waits at most timeoutMs for the end; true once it has ended (then exitStatus says how: the exit
    // code, or 128 + signal number).
    bool Wait(int timeoutMs);
    int ExitStatus() const { return status_; }
    pid_t Pid() const { return pid_; }

  private:
    explicit ChildProcess(pid_t pid);
    pid_t pid_ = -1;
    int pidfd_ = -1; // readable when the process has ended; -1 where the kernel has none
    bool ended_ = false;
    int status_ = 0;
};

enum class ExternalEditOutcome { NotConfigured, StartFailed, Busy, Unchanged, Reloaded, ReloadFailed };

// Command 40025 with "ExtEditor" set: starts "EditorCmd" in "EditorDir" on the program's file, keeps the
// user interface alive (Host::PumpMessages) until it ends, reports an error exit (message 320) and loads
// the program again when the file changed, whatever the exit status (the user's saved work is not lost).
ExternalEditOutcome RunExternalEditor(Session& s);

} // namespace kavrion
