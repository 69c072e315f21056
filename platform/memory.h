#pragma once
// How much memory this process may still take before an allocation fails or the process is killed.

#include <cstdint>

namespace platform {

// The smallest of what is left under the address-space limit (RLIMIT_AS), the data-segment limit
// (RLIMIT_DATA), the memory.max of the process's cgroup and every cgroup above it, and the
// kernel's MemAvailable, in bytes. A limit that is not set does not count; with none readable at
// all the result is UINT64_MAX. Sizing a large array from this, with a margin, turns what would
// be an out-of-memory abort into a refusal the caller can report.
std::uint64_t UsableMemoryBytes();

} // namespace platform
