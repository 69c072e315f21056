#include "tools/several_runs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_io.h"
#include "resources/language.h"
#include "tools/text.h"

namespace kavrion {

namespace {

// A child's error output is quoted in the CI outputs up to this size.
constexpr std::size_t kFailureQuote = 2000;

// An unnamed file that is gone when closed: a child writes into it, the parent reads it afterwards.
class Capture {
  public:
    Capture() : file_(std::tmpfile()) {}
    ~Capture() {
        if (file_) std::fclose(file_);
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    bool ok() const { return file_ != nullptr; }
    int fd() const { return fileno(file_); }
    // What was written into it, from the start, up to `limit` bytes.
    std::string Contents(std::size_t limit = std::string::npos) const {
        std::string data;
        if (::lseek(fd(), 0, SEEK_SET) != 0) return data;
        char buffer[65536];
        while (data.size() < limit) {
            const ssize_t n = ::read(fd(), buffer, std::min(sizeof buffer, limit - data.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        return data;
    }
    // Copies what was written into it to `to`, in pieces: a report can be large.
    void CopyTo(std::FILE* to) const {
        if (::lseek(fd(), 0, SEEK_SET) != 0) return;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            std::fwrite(buffer, 1, static_cast<std::size_t>(n), to);
        }
        std::fflush(to);
    }

  private:
    std::FILE* file_;
};

struct Running {
    std::size_t index = 0;
    pid_t pid = -1;
    Capture out, err, result;
};

// A finished child's output, held in its files until the ones before it have been passed on.
struct Finished {
    std::unique_ptr<Running> child; // null when no child was started
    CheckOutcome outcome;
};

[[noreturn]] void ChildMain(const Running& r, const std::string& input, const CheckOne& check) {
    ::dup2(r.out.fd(), STDOUT_FILENO);
    ::dup2(r.err.fd(), STDERR_FILENO);
    CheckOutcome outcome;
    outcome.input = input;
    outcome.status = check(input, outcome);
    std::fflush(stdout);
    std::fflush(stderr);
    const bool sent = WriteAll(r.result.fd(), EncodeOutcome(outcome));
    ::_exit(sent ? outcome.status : 2);
}

// At most kFailureQuote bytes of UTF-8, cut before a character, without a trailing line end.
std::string Trimmed(std::string text) {
    if (text.size() > kFailureQuote) {
        std::size_t cut = kFailureQuote;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

Finished Collect(std::unique_ptr<Running> r, const std::string& input, int waitStatus) {
    Finished f;
    std::optional<CheckOutcome> decoded;
    if (WIFEXITED(waitStatus)) decoded = DecodeOutcome(r->result.Contents());
    if (decoded) {
        f.outcome = std::move(*decoded);
    } else {
        f.outcome.input = input;
        f.outcome.status = 2;
        if (WIFSIGNALED(waitStatus))
            f.outcome.failure = FormatText(Tr("Check", "abgebrochen durch Signal %s"),
                                           {std::to_string(WTERMSIG(waitStatus))});
    }
    if (f.outcome.status == 2 && f.outcome.failure.empty())
        f.outcome.failure = Trimmed(DisplayText(r->err.Contents(kFailureQuote + 4)));
    f.child = std::move(r);
    return f;
}

void PassOn(const Finished& f) {
    if (f.child) {
        f.child->out.CopyTo(stdout);
        f.child->err.CopyTo(stderr);
    }
    std::fprintf(stderr, "%s\n", SummaryLine(f.outcome).c_str());
    std::fflush(stderr);
}

Finished NotStarted(const std::string& input, const char* why) {
    Finished f;
    f.outcome.input = input;
    f.outcome.status = 2;
    f.outcome.failure = FormatText(Tr("Check", "kein Prozess für die Prüfung: %s"), {why});
    return f;
}

} // namespace

std::string SummaryLine(const CheckOutcome& o) {
    std::string line = "kavrion-check: " + DisplayText(o.input) + ": ";
    if (o.status == 2) {
        const std::string_view killed = Tr("Check", "abgebrochen durch Signal %s");
        line += o.failure.rfind(killed.substr(0, killed.find('%')), 0) == 0
                    ? o.failure
                    : std::string(Tr("Check", "nicht prüfbar"));
    } else {
        line += FormatText(o.notes == 1 ? Tr("Check", "%s Fehler, %s Hinweis")
                                        : Tr("Check", "%s Fehler, %s Hinweise"),
                           {std::to_string(o.errors), std::to_string(o.notes)});
    }
    return line + FormatText(Tr("Check", ", Status %s"), {std::to_string(o.status)});
}

std::vector<CheckOutcome> RunSeveral(const std::vector<std::string>& inputs, int jobs,
                                     const CheckOne& check) {
    std::vector<std::optional<Finished>> done(inputs.size());
    std::vector<std::unique_ptr<Running>> running;
    std::size_t next = 0, printed = 0;
    const auto passOnReady = [&] {
        for (; printed < done.size() && done[printed]; ++printed) {
            PassOn(*done[printed]);
            done[printed]->child.reset(); // its files are closed and gone
        }
    };
    // Finished children wait in their files for a slow one before them; so the files open stay
    // bounded, no child starts further ahead of the output than this.
    const std::size_t window = 2 * static_cast<std::size_t>(jobs);
    while (printed < inputs.size()) {
        while (next < inputs.size() && running.size() < static_cast<std::size_t>(jobs) &&
               next < printed + window) {
            auto r = std::make_unique<Running>();
            r->index = next;
            if (!r->out.ok() || !r->err.ok() || !r->result.ok()) {
                done[next++] = NotStarted(inputs[r->index], std::strerror(errno));
                continue;
            }
            // Nothing buffered may be written twice, by the parent and by the child.
            std::fflush(stdout);
            std::fflush(stderr);
            r->pid = ::fork();
            if (r->pid == 0) ChildMain(*r, inputs[r->index], check);
            if (r->pid < 0) {
                done[next++] = NotStarted(inputs[r->index], std::strerror(errno));
                continue;
            }
            running.push_back(std::move(r));
            ++next;
        }
        passOnReady();
        if (running.empty()) continue;
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            break; // no children left: cannot happen while some are listed as running
        }
        for (auto it = running.begin(); it != running.end(); ++it) {
            if ((*it)->pid != pid) continue;
            const std::size_t index = (*it)->index;
            done[index] = Collect(std::move(*it), inputs[index], status);
            running.erase(it);
            break;
        }
        passOnReady();
    }
    std::vector<CheckOutcome> outcomes;
    outcomes.reserve(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i)
        outcomes.push_back(done[i] ? std::move(done[i]->outcome) : NotStarted(inputs[i], "").outcome);
    return outcomes;
}

} // namespace kavrion
