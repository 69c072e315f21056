// The part-data stream coder: LZ77 with 12-bit offsets and run-length items. The stored form of
// project files depends on it byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint8_t kStreamStored = 0x80;
constexpr uint8_t kStreamCompressed = 0x40;

// Encodes n bytes; the result is at most n + 1 bytes (the stored form when coding does not pay).
std::vector<uint8_t> CompressStream(const uint8_t* input, size_t n);

// Decodes a stream of `length` bytes into `output` (capacity `capacity`). Returns the number of
// bytes produced, or -1 when the stream is malformed or would write past `capacity`.
long DecompressStream(const uint8_t* input, size_t length, uint8_t* output, size_t capacity);
