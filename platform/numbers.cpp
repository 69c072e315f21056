/*
 * Parses and formats decimal numbers with hand-written scanning and std::from_chars/to_chars,
 * never the C locale. ParseLeadingReal scans the longest atof-style prefix itself and gives only
 * that span to from_chars; ParseWholeReal builds on it. FormatReal walks a printf-style string,
 * copies the literal text, parses the first conversion into a Conversion, and FormatOne renders it
 * with to_chars before adding sign and padding.
 */
#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace kavrion {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t SkipBlanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return i;
}

// Precision beyond this adds only zeros printf would print; capping bounds the buffer.
constexpr int kMaxPrecision = 400;

// Precision -1 means none was given; FormatOne then uses printf's default of 6.
struct Conversion {
    bool left = false, plus = false, space = false, zero = false;
    int width = 0;
    int precision = -1;
    char kind = 'g';
};

std::string FormatOne(double v, const Conversion& c) {
    const int precision = std::min(c.precision < 0 ? 6 : c.precision, kMaxPrecision);
    // Setting bit 0x20 lowercases an ASCII letter, so 'F', 'E' and 'G' choose the same to_chars
    // format as 'f', 'e' and 'g'; the upper case is restored below.
    char lower = static_cast<char>(c.kind | 0x20);
    std::chars_format format = lower == 'f'   ? std::chars_format::fixed
                               : lower == 'e' ? std::chars_format::scientific
                                              : std::chars_format::general;
    // A double has at most 309 integer digits; the rest is the precision and the sign/exponent.
    std::string body(330 + static_cast<size_t>(precision), '\0');
    auto result = std::to_chars(body.data(), body.data() + body.size(), v, format, precision);
    body.resize(static_cast<size_t>(result.ptr - body.data()));
    if (c.kind >= 'A' && c.kind <= 'Z')
        std::transform(body.begin(), body.end(), body.begin(),
                       [](char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch; });

    // The sign is split off so that zero padding can go between it and the digits: -3.5 with
    // "%08.2f" gives "-" and "3.50", pad 3, result "-0003.50".
    std::string sign;
    if (!body.empty() && body[0] == '-') {
        sign = "-";
        body.erase(0, 1);
    } else if (c.plus) {
        sign = "+";
    } else if (c.space) {
        sign = " ";
    }
    size_t length = sign.size() + body.size();
    if (static_cast<size_t>(c.width) <= length) return sign + body;
    size_t pad = static_cast<size_t>(c.width) - length;
    if (c.left) return sign + body + std::string(pad, ' ');
    // The '-' flag is tested first, so it wins over '0'; inf and nan are padded with spaces even
    // under '0'.
    if (c.zero && std::isfinite(v)) return sign + std::string(pad, '0') + body;
    return std::string(pad, ' ') + sign + body;
}

} // namespace

double ParseLeadingReal(std::string_view s, size_t* used) {
    if (used) *used = 0;
    size_t i = SkipBlanks(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const size_t mantissa = i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++digits;
    }
    // Without a digit there is no number, even for "+." or ".e5", and *used stays 0.
    if (digits == 0) return 0.0;
    // The exponent counts only when a digit follows its optional sign: in "2e+x" the number ends
    // at "2" and *used is 1.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j]))
                ++j;
            i = j;
        }
    }
    if (used) *used = i;
    double value = 0.0;
    // from_chars gets only the unsigned part [mantissa, i); the sign found above is applied to its
    // result.
    auto result = std::from_chars(s.data() + mantissa, s.data() + i, value, std::chars_format::general);
    // Out of range is either an overflow (atof: infinity, which reads 0 here) or an underflow (0).
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return negative ? -value : value;
}

std::optional<double> ParseWholeReal(std::string_view s) {
    const size_t from = SkipBlanks(s);
    size_t to = s.size();
    while (to > from && (s[to - 1] == ' ' || s[to - 1] == '\t' || s[to - 1] == '\r' || s[to - 1] == '\n'))
        --to;
    const std::string_view t = s.substr(from, to - from);
    size_t used = 0;
    const double v = ParseLeadingReal(t, &used);
    // Trailing text ("12mm") leaves used short of t.size(), and no number leaves it 0; both are
    // refused.
    if (used == 0 || used != t.size()) return std::nullopt;
    // ParseLeadingReal reads a number beyond double as 0: a zero is one only without digits 1..9.
    if (v == 0)
        for (char c : t) {
            // Only mantissa digits count: "0e5" is a true zero, but "1e400" and "1e-400" both read
            // 0 with a nonzero digit before the 'e', so they are refused.
            if (c == 'e' || c == 'E') break;
            if (c >= '1' && c <= '9') return std::nullopt;
        }
    return v;
}

long ParseLeadingInt(std::string_view s) {
    size_t i = SkipBlanks(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Accumulate towards the sign's side so that LONG_MIN itself is reachable.
    long value = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        int d = s[i] - '0';
        if (negative) {
            // The limit is tested before multiplying, so the arithmetic itself never overflows;
            // once past it the remaining digits are ignored and the limit is returned.
            if (value < (LONG_MIN + d) / 10) return LONG_MIN;
            value = value * 10 - d;
        } else {
            if (value > (LONG_MAX - d) / 10) return LONG_MAX;
            value = value * 10 + d;
        }
    }
    return value;
}

std::string FormatReal(double v, const char* printfStyle) {
    std::string_view style = printfStyle ? printfStyle : "";
    std::string out;
    bool converted = false;
    for (size_t i = 0; i < style.size(); ++i) {
        if (style[i] != '%') {
            out += style[i];
            continue;
        }
        // A "%%" pair becomes one '%' and does not count as the conversion.
        if (i + 1 < style.size() && style[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        if (converted) { // a second conversion has no argument: keep it as text
            out += style[i];
            continue;
        }
        Conversion c;
        size_t j = i + 1;
        // Flags may repeat and come in any order; '#' is skipped and has no effect.
        for (; j < style.size(); ++j) {
            char f = style[j];
            if (f == '-')
                c.left = true;
            else if (f == '+')
                c.plus = true;
            else if (f == ' ')
                c.space = true;
            else if (f == '0')
                c.zero = true;
            else if (f != '#')
                break;
        }
        // Width is capped at 1000 and precision at kMaxPrecision, so "%99999999f" cannot overflow
        // int or ask for a huge buffer.
        for (; j < style.size() && IsDigit(style[j]); ++j)
            c.width = std::min(c.width * 10 + (style[j] - '0'), 1000);
        if (j < style.size() && style[j] == '.') {
            c.precision = 0;
            for (++j; j < style.size() && IsDigit(style[j]); ++j)
                c.precision = std::min(c.precision * 10 + (style[j] - '0'), kMaxPrecision);
        }
        while (j < style.size() && (style[j] == 'l' || style[j] == 'L'))
            ++j;
        // Any other letter, such as the 'd' in "%5d", is still consumed but formats as 'g'; a
        // style that ends before any letter, like "abc%5", is copied from the '%' onward
        // unchanged.
        if (j < style.size()) {
            char k = style[j];
            c.kind = (k == 'f' || k == 'F' || k == 'e' || k == 'E' || k == 'g' || k == 'G') ? k : 'g';
            out += FormatOne(v, c);
            converted = true;
            i = j;
        } else {
            out += style.substr(i);
            break;
        }
    }
    return out;
}

// std::to_chars without a precision gives the shortest form that reads back to v; 64 bytes hold
// any double written that way.
std::string FormatShortest(double v) {
    if (!std::isfinite(v)) return "null";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::string WriteNumberText(double v) {
    return FormatReal(v, "%.7G");
}

} // namespace kavrion
