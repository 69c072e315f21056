/*
 * Writes and reads 32-bit integers and doubles as little-endian bytes, one at a time, so a record
 * has the same layout on any host byte order and needs no aligned address.
 */
#pragma once
// Little-endian encoding of file records at fixed offsets.

#include <bit>
#include <cstdint>
#include <cstring>

namespace kavrion::le {

inline void PutI32(std::uint8_t* p, std::int32_t v) {
    // The value is cast to unsigned before shifting, so -1 is written as FF FF FF FF with no
    // sign-extension questions.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
    PutI32(p, static_cast<std::int32_t>(v));
}
inline void PutF64(std::uint8_t* p, double v) {
    // The double's bit pattern is stored as it is, so negative zero and NaN bits read back
    // unchanged.
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
inline std::int32_t GetI32(const std::uint8_t* p) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(GetI32(p));
}
inline double GetF64(const std::uint8_t* p) {
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return std::bit_cast<double>(u);
}

} // namespace kavrion::le
