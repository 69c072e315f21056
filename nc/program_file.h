#pragma once
// File forms of the program records and the program module of a project file.
// ProgramRecord 880 bytes, NcBlock 276 bytes, CycleParams 120 bytes, all little-endian.

#include <array>
#include <cstdint>
#include <iosfwd>

#include "nc/program.h"

namespace kavrion {

struct NcContext;

constexpr std::size_t kProgramRecordSize = 880;
constexpr std::size_t kBlockRecordSize = 276;
constexpr std::size_t kCycleRecordSize = 120;

std::array<std::uint8_t, kProgramRecordSize> EncodeProgramRecord(const ProgramRecord& r);
void DecodeProgramRecord(const std::uint8_t* bytes, ProgramRecord& r);
// Pointer fields are written as 0, except `cycle`, which is 1 when a cycle record follows the text.
std::array<std::uint8_t, kBlockRecordSize> EncodeBlock(const NcBlock& b, bool hasCycle);
// Returns whether the stored block announces a cycle record. Text and cycle links are left empty.
bool DecodeBlock(const std::uint8_t* bytes, NcBlock& b);
std::array<std::uint8_t, kCycleRecordSize> EncodeCycle(const CycleParams& c);
CycleParams DecodeCycle(const std::uint8_t* bytes);

bool WriteProgramModule(NcContext& s, std::ostream& out);
// Replaces the program by the stored one; a short or implausible module leaves an empty program.
bool ReadProgramModule(NcContext& s, std::istream& in);

} // namespace kavrion
