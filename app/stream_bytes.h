#pragma once
// Exact reads and writes of project-file items on standard streams. Sizes stored in a file are
// untrusted: ReadChunked grows its buffer only as bytes actually arrive, so a size that lies
// costs no more memory than the file holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

namespace kavrion {

inline bool ReadBytes(std::istream& in, void* dst, size_t n) {
    return static_cast<bool>(in.read(static_cast<char*>(dst), static_cast<std::streamsize>(n)));
}

inline bool WriteBytes(std::ostream& out, const void* src, size_t n) {
    return static_cast<bool>(out.write(static_cast<const char*>(src), static_cast<std::streamsize>(n)));
}

// Appends exactly n bytes to out, read in pieces of at most 1 MiB; false on a short read.
inline bool ReadChunked(std::istream& in, size_t n, std::vector<uint8_t>& out) {
    constexpr size_t kPiece = size_t{1} << 20;
    while (n > 0) {
        const size_t piece = std::min(n, kPiece);
        const size_t at = out.size();
        out.resize(at + piece);
        if (!ReadBytes(in, out.data() + at, piece)) return false;
        n -= piece;
    }
    return true;
}

} // namespace kavrion
