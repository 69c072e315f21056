#include "nc/words.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kavrion {

namespace {

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsNumberChar(char c) {
    return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == ',';
}

void Erase(NcLine& line, int from, int to) {
    std::memmove(line.s + from, line.s + to, static_cast<std::size_t>(line.n - to));
    line.n -= to - from;
    line.s[line.n] = 0;
}

// Position of the first occurrence of key whose neighbours are no upper-case letters, or -1.
int FindKey(const NcLine& line, std::string_view key) {
    const int k = static_cast<int>(key.size());
    int from = 0;
    while (from + k <= line.n) {
        const void* hit = std::memchr(line.s + from, key[0], static_cast<std::size_t>(line.n - k - from + 1));
        if (!hit) return -1;
        const int p = static_cast<int>(static_cast<const char*>(hit) - line.s);
        if (k == 1 || std::memcmp(line.s + p, key.data(), key.size()) == 0) {
            const bool beforeOk = p == 0 || !IsUpper(line.s[p - 1]);
            const bool afterOk = p + k >= line.n || !IsUpper(line.s[p + k]);
            if (beforeOk && afterOk) return p;
        }
        from = p + 1;
    }
    return -1;
}

} // namespace

NcLine::NcLine(std::string_view text) {
    n = static_cast<int>(std::min<std::size_t>(text.size(), kMaxLineLength));
    if (n) std::memcpy(s, text.data(), static_cast<std::size_t>(n));
    s[n] = 0;
}

void NcLine::ToUpper() {
    for (int i = 0; i < n; ++i)
        if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
}

void NcLine::CutAt(char c) {
    if (const void* p = std::memchr(s, c, static_cast<std::size_t>(n))) {
        n = static_cast<int>(static_cast<const char*>(p) - s);
        s[n] = 0;
    }
}

namespace {

struct WordSpan {
    int start = 0;      // of the key
    int valueStart = 0; // of the value, after skipped blanks
    int end = 0;        // one past the value
};

// Finds the key and measures its value; nothing is removed yet.
bool Locate(const NcLine& line, std::string_view key, bool letters, WordSpan& w) {
    w.start = 0;
    if (!key.empty()) {
        w.start = FindKey(line, key);
        if (w.start < 0) return false;
    }
    int p = w.start + static_cast<int>(key.size());
    while (p < line.n && (line.s[p] == ' ' || line.s[p] == '\t'))
        ++p;
    w.valueStart = p;
    while (p < line.n && (letters ? IsUpper(line.s[p]) : IsNumberChar(line.s[p])))
        ++p;
    w.end = p;
    return true;
}

} // namespace

bool FindWord(NcLine& line, std::string_view key, WordValue* value, bool letters) {
    WordSpan w;
    if (!Locate(line, key, letters, w)) return false;
    const int valueLen = w.end - w.valueStart;
    if (value) {
        std::memcpy(value->s, line.s + w.valueStart, static_cast<std::size_t>(valueLen));
        value->n = valueLen;
        value->s[valueLen] = 0;
    }
    Erase(line, w.start, w.end);
    return !value || valueLen > 0;
}

std::int32_t LeadingInt(std::string_view t) {
    const long v = ParseLeadingInt(t);
    return static_cast<std::int32_t>(std::clamp<long>(v, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

namespace {

// Exact powers of ten: a mantissa below 2^53 divided by one of them is correctly rounded.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimals with at most 15 digits ("12.345"), the form nearly every NC number has; false when
// the text needs the general conversion.
bool FastDecimal(const char* p, const char* end, double& out) {
    std::uint64_t mantissa = 0;
    int digits = 0, fraction = -1;
    for (; p < end; ++p) {
        const char c = *p;
        if (IsDigit(c)) {
            if (++digits > 15) return false;
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            if (fraction >= 0) ++fraction;
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    if (p < end && (*p == 'e' || *p == 'E')) return false;
    if (digits == 0) return false;
    out = fraction > 0 ? static_cast<double>(mantissa) / kPow10[fraction] : static_cast<double>(mantissa);
    return true;
}

} // namespace

double LeadingReal(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    // Not a number after the sign ("--5", "+x"): 0, as atof reads it.
    if (i >= t.size() || !(IsDigit(t[i]) || t[i] == '.')) return 0.0;
    double v = 0.0;
    if (FastDecimal(t.data() + i, t.data() + t.size(), v)) return negative ? -v : v;
    return ParseLeadingReal(t); // exponents, long mantissas: the general reader
}

bool ReadInt(NcLine& line, std::string_view key, std::int32_t& out) {
    WordSpan w;
    if (!Locate(line, key, false, w)) return false;
    const bool ok = w.end > w.valueStart;
    if (ok) out = LeadingInt({line.s + w.valueStart, static_cast<std::size_t>(w.end - w.valueStart)});
    Erase(line, w.start, w.end);
    return ok;
}

bool ReadReal(NcLine& line, std::string_view key, double& out) {
    WordSpan w;
    if (!Locate(line, key, false, w)) return false;
    const bool ok = w.end > w.valueStart;
    if (ok) {
        for (int i = w.valueStart; i < w.end; ++i)
            if (line.s[i] == ',') line.s[i] = '.'; // the value is removed below anyway
        out = LeadingReal({line.s + w.valueStart, static_cast<std::size_t>(w.end - w.valueStart)});
    }
    Erase(line, w.start, w.end);
    return ok;
}

namespace {

// Per byte: the upper-case form, and its letter bit or, for a byte that starts a comment, bit 31.
struct CharClass {
    char upper[256];
    std::uint32_t bits[256];
    constexpr CharClass() : upper(), bits() {
        for (int c = 0; c < 256; ++c) {
            const int u = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
            upper[c] = static_cast<char>(u);
            if (u >= 'A' && u <= 'Z') bits[c] = 1u << (u - 'A');
            if (c == '%' || c == ';' || c == '/' || c == '*' || c == '(' || c == '[') bits[c] = 1u << 31;
        }
    }
};
constexpr CharClass kClass;

} // namespace

std::uint32_t PrepareDinLine(NcLine& line) {
    std::uint32_t bits = 0;
    for (int i = 0; i < line.n; ++i) {
        const auto c = static_cast<unsigned char>(line.s[i]);
        line.s[i] = kClass.upper[c];
        bits |= kClass.bits[c];
    }
    const bool comments = (bits >> 31) != 0;
    std::uint32_t mask = bits & ~(1u << 31);
    if (!comments) return mask;
    StripComments(line);
    mask = 0;
    for (int i = 0; i < line.n; ++i) {
        const char c = line.s[i];
        if (c >= 'A' && c <= 'Z') mask |= 1u << (c - 'A');
    }
    return mask;
}

void StripComments(NcLine& line) {
    for (char c : {'%', ';', '/', '*'})
        line.CutAt(c);
    for (auto [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
        int w = 0;
        for (int r = 0; r < line.n; ++r) {
            if (line.s[r] == open) {
                while (r < line.n && line.s[r] != close)
                    ++r;
                continue; // the closing character (or the end) is dropped with the group
            }
            line.s[w++] = line.s[r];
        }
        line.n = w;
        line.s[w] = 0;
    }
}

} // namespace kavrion
