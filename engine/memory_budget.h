// How much more memory this process may take: the machine's available memory and the limits set on
// the process itself (address space and data size) and on its control group.
#pragma once

#include <cstdint>
#include <string>

// Bytes the process can still allocate, the smallest of the machine's MemAvailable, the room left
// under RLIMIT_AS and RLIMIT_DATA, and the room left in its memory control group (v2 or v1).
double UsableMemoryBytes();

// Parsers for the kernel's texts, separated for the tests.
// A "Key:   123 kB" line of /proc/meminfo or /proc/self/status, in bytes; -1 when absent.
double KilobyteField(const std::string& text, const std::string& key);
// A control-group limit or usage file: a byte count, or -1 for "max", empty or absurd values
// (v1 reports "no limit" as a number near 2^63).
double CgroupBytes(const std::string& text);
