/*
 * Packs bytes into groups of up to 16 items, each group led by a two-byte control word whose bits,
 * high bit first, mark each item as a literal byte (0) or a coded item (1). A coded item is either
 * a back reference (12-bit offset, 4-bit length) or a run that starts with a zero byte, and the
 * decoder tells them apart by a zero offset. When coding would outgrow the input, the encoder
 * writes a marker byte followed by the raw bytes instead.
 */
#include "engine/compress.h"

#include <algorithm>

namespace {

constexpr size_t kHashSize = 4096;
constexpr size_t kMaxOffset = 4095;
constexpr size_t kMaxMatch = 18;
constexpr size_t kMinMatch = 3;
constexpr size_t kMinRun = 16;
constexpr size_t kMaxRun = 4095;
constexpr int kItemsPerControl = 16;

// Reduces the next three bytes to a 12-bit table index; collisions are harmless because candidates
// are compared byte by byte and rejected below three matching bytes.
size_t Hash(const uint8_t* p) {
    uint32_t key = ((uint32_t(p[0]) << 4 ^ p[1]) << 4) ^ p[2];
    return ((40543u * key) >> 4) & 0xFFF;
}

} // namespace

std::vector<uint8_t> CompressStream(const uint8_t* in, size_t n) {
    // Items are written before the size test, so the buffer may run a few bytes past n.
    std::vector<uint8_t> out(n + 8);
    // Holds the latest position seen for each hash, or -1, so only the most recent candidate is
    // tried.
    std::vector<long> table(kHashSize, -1);
    out[0] = kStreamCompressed;
    // Bytes 1 and 2 are reserved for the first control word, so items start at 3.
    size_t controlPos = 1, op = 3, i = 0;
    uint32_t control = 0;
    int items = 0;
    // Stops once the output passes n, since the stored form is then no larger.
    while (i < n && op <= n) {
        // A full control word goes into its reserved slot, and two bytes after the items are
        // reserved for the next one.
        if (items == kItemsPerControl) {
            out[controlPos] = uint8_t(control >> 8);
            out[controlPos + 1] = uint8_t(control);
            controlPos = op;
            op += 2;
            control = 0;
            items = 0;
        }
        const uint8_t b = in[i];
        uint32_t flag = 0;
        size_t run = 1;
        if (i + 1 < n && in[i + 1] == b)
            while (i + run < n && run < kMaxRun && in[i + run] == b)
                ++run;
        // A run of 20 equal bytes is written as 00 00 04 b; the count's high nibble is always
        // zero, so the decoder reads offset 0.
        if (run >= kMinRun) {
            out[op++] = 0;
            out[op++] = uint8_t((run - kMinRun) >> 8);
            out[op++] = uint8_t((run - kMinRun) & 255);
            out[op++] = b;
            flag = 1;
            i += run;
        } else {
            size_t length = 0, offset = 0;
            if (i + 2 < n) {
                const size_t h = Hash(in + i);
                const long candidate = table[h];
                table[h] = long(i);
                if (candidate >= 0 && i - size_t(candidate) <= kMaxOffset) {
                    offset = i - size_t(candidate);
                    while (length < kMaxMatch && i + length < n &&
                           in[size_t(candidate) + length] == in[i + length])
                        ++length;
                }
            }
            if (length >= kMinMatch) {
                // Offset 5 and length 7 give 5*16+4 = 84, written as 00 54. The offset is at least
                // 1, so a match never reads as a run.
                const uint32_t word = uint32_t(offset * 16 + length - kMinMatch);
                out[op++] = uint8_t(word >> 8);
                out[op++] = uint8_t(word);
                flag = 1;
                i += length;
            } else {
                out[op++] = b;
                i += 1;
            }
        }
        control = (control << 1) | flag;
        ++items;
    }
    // Unused flag bits end up as low zeros; the decoder stops at the input's end before reaching
    // them.
    control <<= (kItemsPerControl - items);
    out[controlPos] = uint8_t(control >> 8);
    out[controlPos + 1] = uint8_t(control);
    // The stored form is the marker plus the raw input, n + 1 bytes.
    if (op > n) {
        out.resize(n + 1);
        out[0] = kStreamStored;
        std::copy(in, in + n, out.begin() + 1);
        return out;
    }
    out.resize(op);
    return out;
}

long DecompressStream(const uint8_t* in, size_t length, uint8_t* out, size_t capacity) {
    if (length < 1) return -1;
    if (in[0] == kStreamStored) {
        if (length - 1 > capacity) return -1;
        std::copy(in + 1, in + length, out);
        return long(length - 1);
    }
    if (in[0] != kStreamCompressed) return -1;
    size_t pos = 1, produced = 0;
    while (pos < length) {
        if (pos + 2 > length) return -1;
        uint32_t control = uint32_t(in[pos]) << 8 | in[pos + 1];
        pos += 2;
        for (int bit = 0; bit < kItemsPerControl && pos < length; ++bit, control <<= 1) {
            if (!(control & 0x8000)) {
                if (produced >= capacity) return -1;
                out[produced++] = in[pos++];
                continue;
            }
            if (pos + 2 > length) return -1;
            const size_t offset = size_t(in[pos]) * 16 + (in[pos + 1] >> 4);
            if (offset != 0) {
                const size_t count = (in[pos + 1] & 15) + kMinMatch;
                pos += 2;
                // Copying byte by byte lets an offset shorter than the count repeat recent output,
                // as overlapping matches need.
                if (offset > produced || count > capacity - produced) return -1;
                for (size_t k = 0; k < count; ++k, ++produced)
                    out[produced] = out[produced - offset];
            } else {
                if (pos + 4 > length) return -1;
                const size_t count = size_t(in[pos + 1]) * 256 + in[pos + 2] + kMinRun;
                const uint8_t value = in[pos + 3];
                pos += 4;
                if (count > capacity - produced) return -1;
                std::fill(out + produced, out + produced + count, value);
                produced += count;
            }
        }
    }
    return long(produced);
}
