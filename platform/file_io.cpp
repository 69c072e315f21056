#include "platform/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kavrion {

namespace {

// The path whose directory entry is replaced: the target of a symbolic link, else path itself.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) return resolved;
    }
    return path;
}

// Writes data into an existing device node or FIFO as it stands: renaming a file over it would
// replace the node itself (with /dev/null, the system's null device). A FIFO without a reader is
// refused at once instead of waiting for one. Nothing is written into a node that has turned into
// a regular file meanwhile; `regular` tells the caller to replace it instead.
bool WriteThrough(const std::string& target, std::string_view data, bool& regular) {
    regular = false;
    Descriptor fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) {
        regular = true;
        return false;
    }
    // A reader is there: from now on the writes wait for it as they would for any pipe.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
    return WriteAll(fd.get(), data) && fd.Close();
}

} // namespace

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes) {
    // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever; the type check below then
    // refuses it. A regular file reads the same either way.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > maxBytes)
        return std::nullopt;
    std::string data;
    data.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        if (data.size() + static_cast<size_t>(n) > maxBytes) // grew while we read
            return std::nullopt;
        data.append(buffer, static_cast<size_t>(n));
    }
    return data;
}

std::string FileBesideSetup(const std::string& name, const std::string& setupFile) {
    if (name.empty() || name.front() == '/') return name;
    const auto slash = setupFile.rfind('/');
    if (slash == std::string::npos) return name; // the setup file is in the working folder itself
    const std::string beside = setupFile.substr(0, slash + 1) + name;
    struct stat st {};
    return ::stat(beside.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? beside : name;
}

bool WriteFileAtomic(const std::string& path, std::string_view data) {
    if (path.empty()) return false;
    const std::string target = ResolveTarget(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        bool regular = false;
        const bool written = WriteThrough(target, data, regular);
        if (!regular) return written;
    }

    std::random_device entropy;
    std::string temp;
    int raw = -1;
    for (int attempt = 0; attempt < 16 && raw < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".~%08x", static_cast<unsigned>(entropy()));
        temp = target + suffix;
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST) return false;
    }
    if (raw < 0) return false;
    Descriptor fd(raw);
    bool ok = WriteAll(fd.get(), data);
    if (ok && exists) ok = ::fchmod(fd.get(), existing.st_mode & 07777) == 0;
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

} // namespace kavrion
