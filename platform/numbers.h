#pragma once
// Locale-free number parsing and formatting for every file, field and report of the program.
// A German desktop locale must never turn 10.5 into "10,5" in a file, nor make "10.5" read as 10,
// so nothing here touches the C library locale.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kavrion {

// The leading decimal number of s, as atof reads it in the "C" locale: optional blanks
// (space, \t, \n, \v, \f, \r), an optional sign, digits with an optional '.', an optional exponent
// (e/E, optional sign, at least one digit). No number → 0. A non-finite result (overflow, "inf",
// "nan") reads 0, as does hexadecimal notation ("0x10" reads 0). *used receives the number of
// characters consumed (0 when there was no number).
double ParseLeadingReal(std::string_view s, size_t* used = nullptr);

// The whole of s (blanks around it aside) as one finite decimal number in the form ParseLeadingReal
// reads; nullopt for anything else: "80,5", "12mm", "abc", "", and numbers beyond double ("1e400").
std::optional<double> ParseWholeReal(std::string_view s);

// The leading decimal integer of s, as atoi reads it: optional blanks, optional sign, digits.
// No digits → 0. Out of range saturates at LONG_MIN / LONG_MAX.
long ParseLeadingInt(std::string_view s);

// One printf-style conversion, formatted without the locale. The style holds exactly one
// conversion among f F e E g G with optional flags ('-', '+', ' ', '0'), width and precision,
// and any literal text around it ("%%" for a percent sign), e.g. "%.7G", "%.3f", "X%.7G ".
// Output is byte-for-byte what printf gives in the "C" locale. A style without a conversion is
// returned as it stands; an unsupported conversion formats as "%g".
std::string FormatReal(double v, const char* printfStyle);

// The shortest text that reads back to exactly v ("0.1", "1e+20", "-0"), for JSON and golden
// files. Non-finite values give "null", since JSON has no spelling for them.
std::string FormatShortest(double v);

// How a number field and the information window show a value: "%.7G".
std::string WriteNumberText(double v);

} // namespace kavrion
