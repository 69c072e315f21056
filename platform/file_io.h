#pragma once
// Whole-file reading with a size limit and atomic replacement of a file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

namespace kavrion {

// Closes a descriptor on every path out of a function.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false when the close reports an error (a write that did not reach the disk).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// Writes all of data, retrying after interruptions and short writes; false on any other error.
bool WriteAll(int fd, std::string_view data);

// The bytes of the file at path, or nullopt when it cannot be opened or read, is not a regular
// file, or is larger than maxBytes (untrusted files must not exhaust memory). A FIFO is refused at
// once, never waited on.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes);

// Replaces the file at path with data so that a reader sees either the old or the new file, never
// a mix, and a failed write keeps the old file: the data goes to a fresh temporary file in the same
// directory, is flushed to disk and renamed over the target. A symbolic link is followed, so the
// file it names is replaced and the link stays. An existing file's permission bits are kept; a new
// file gets 0666 less the umask. Returns false (and leaves no temporary file) on any failure.
// An existing device node or FIFO is written into as it stands, never replaced; a FIFO that has no
// reader fails at once (errno ENXIO).
bool WriteFileAtomic(const std::string& path, std::string_view data);

// A file named in a setup file: a relative name is looked for beside the setup file first, then (as
// before) from the working folder. Absolute and empty names are returned as they are.
std::string FileBesideSetup(const std::string& name, const std::string& setupFile);

} // namespace kavrion
