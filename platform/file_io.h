#pragma once
// Whole-file reading with a size limit and atomic replacement of a file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kavrion {

// The bytes of the file at path, or nullopt when it cannot be opened or read, is not a regular
// file, or is larger than maxBytes (untrusted files must not exhaust memory).
std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes);

// Replaces the file at path with data so that a reader sees either the old or the new file, never
// a mix, and a failed write keeps the old file: the data goes to a fresh temporary file in the same
// directory, is flushed to disk and renamed over the target. A symbolic link is followed, so the
// file it names is replaced and the link stays. An existing file's permission bits are kept; a new
// file gets 0666 less the umask. Returns false (and leaves no temporary file) on any failure.
bool WriteFileAtomic(const std::string& path, std::string_view data);

} // namespace kavrion
