#pragma once
// Word extraction shared by the DIN/ISO and Heidenhain readers. A line is at most 255 characters; every
// word read is removed from the line, so the next search for the same key finds the next word.

#include <cstdint>
#include <string_view>

namespace kavrion {

constexpr int kMaxLineLength = 255;

struct NcLine {
    char s[kMaxLineLength + 1];
    int n = 0;

    explicit NcLine(std::string_view text);
    std::string_view view() const { return {s, static_cast<std::size_t>(n)}; }
    void ToUpper();
    void CutAt(char c);
};

struct WordValue {
    char s[kMaxLineLength + 1];
    int n = 0;
    std::string_view view() const { return {s, static_cast<std::size_t>(n)}; }
};

// Finds `key` (empty: the word at the start of the line) where neither neighbour is an upper-case letter,
// collects its value (numbers, or upper-case letters with `letters`) and removes key and value from the
// line. Returns true when the key was found and a value taken, or when no value buffer was given.
bool FindWord(NcLine& line, std::string_view key, WordValue* value, bool letters = false);

// Leading integer of the word's value (1.5 reads 1); false when the key or its value is missing.
bool ReadInt(NcLine& line, std::string_view key, std::int32_t& out);
// Decimal value of the word ("," read as "."); an unconvertible or non-finite number reads 0.
bool ReadReal(NcLine& line, std::string_view key, double& out);

// Cuts at the first "%", ";", "/", "*" in that order, then removes "(...)" and "[...]" groups.
void StripComments(NcLine& line);

// Upper case and StripComments in one pass; returns the set of letters A..Z left in the line (bit 0 = A).
std::uint32_t PrepareDinLine(NcLine& line);

// Number conversions with C's atoi/atof semantics on the leading part, independent of the locale.
std::int32_t LeadingInt(std::string_view text);
double LeadingReal(std::string_view text); // non-finite results read 0

} // namespace kavrion
