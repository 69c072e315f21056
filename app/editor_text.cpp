/*
 * Converts NC file bytes to the editor's text and back, and holds the editor's text operations
 * that need no window. Decode records the first line ending and a UTF-8 byte order mark, then
 * takes the bytes as UTF-8 when they are valid UTF-8 with some byte above 0x7F and as code page
 * 1252 otherwise, producing UTF-8. Encode turns that UTF-8 into the chosen encoding and line
 * endings. Utf8SequenceAt is the one validator shared by decoding, encoding and Utf8ToUtf16, and
 * each of them takes a byte it rejects as code page 1252, so any input converts. NumberLines,
 * FindInText, ReplaceAllInText and ColourNcLine keep no state between calls.
 */
#include "app/editor_text.h"

#include <algorithm>

#include "nc/program.h"

namespace kavrion {

namespace {

// Bytes 0x80..0x9F of code page 1252; the free ones keep their own value.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the valid UTF-8 sequence at p (shortest form, no surrogates, at most U+10FFFF), 0 if invalid.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, char32_t* out) {
    // Needs i < s.size(); b reads byte i + k, and continuation bytes are read only after the
    // length check below.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    if (c < 0x80) {
        *out = c;
        return 1;
    }
    std::size_t n;
    char32_t cp;
    // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, so the range begins at
    // 0xC2; 0xF4 is the last lead byte that can stay within U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    // Each continuation byte must be 10xxxxxx and adds six bits: C3 A4 gives 0x03 << 6 | 0x24 =
    // 0xE4.
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    // Rejects overlong three- and four-byte forms, values past U+10FFFF (F4 90 and up) and UTF-16
    // surrogates.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    *out = cp;
    return n;
}

// Needs cp <= 0x10FFFF; writes the shortest form, so 0xE4 gives C3 A4 again.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Returns false at the first invalid sequence and for pure ASCII, so only text that needs UTF-8 to
// be read is taken as UTF-8.
bool IsUtf8WithHighBytes(std::string_view s) {
    bool high = false;
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        const std::size_t n = Utf8SequenceAt(s, i, &cp);
        if (!n) return false;
        high = true;
        i += n;
    }
    return high;
}

std::string_view EolBytes(LineEnding eol) {
    switch (eol) {
    case LineEnding::Lf:
        return "\n";
    case LineEnding::Cr:
        return "\r";
    default:
        return "\r\n";
    }
}

// Maps ASCII and Latin-1 capitals to lower case by adding 32; 0xD7, the multiplication sign, has
// no lower case. Every other character stays as it is, so case is ignored only within Latin-1.
char16_t Fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}

// From 0x100 up, every character counts as a letter except those in 0x2000..0x206F; in Latin-1 the
// multiplication and division signs do not count.
bool IsWordChar(char16_t c) {
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_')
        return true;
    if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
    return c >= 0x100 && !(c >= 0x2000 && c <= 0x206F); // letters of other scripts; not punctuation
}

} // namespace

// Outside 0x80..0x9F a byte has the same value as its code point.
char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
    return byte;
}

// C1 controls are found only through the table, where free bytes hold their own value; any other
// code point is searched among its 32 entries.
int UnicodeToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == cp) return 0x80 + i;
    return -1;
}

// Only the first CR or LF counts: a CR followed by LF is CrLf, and a CR at the end of the bytes or
// before any other byte is Cr.
LineEnding DetectLineEnding(std::string_view bytes, LineEnding fallback) {
    const std::size_t at = bytes.find_first_of("\r\n");
    if (at == std::string_view::npos) return fallback;
    if (bytes[at] == '\n') return LineEnding::Lf;
    return (at + 1 < bytes.size() && bytes[at + 1] == '\n') ? LineEnding::CrLf : LineEnding::Cr;
}

namespace {

// The ending is detected before the byte order mark is dropped, which changes nothing, since the
// mark holds neither CR nor LF.
EditorText Decode(std::string_view bytes, LineEnding fallback, bool keepEnds) {
    EditorText t;
    t.eol = DetectLineEnding(bytes, fallback);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        t.bom = true;
        bytes.remove_prefix(3);
    }
    t.encoding = (t.bom || IsUtf8WithHighBytes(bytes)) ? TextEncoding::Utf8 : TextEncoding::Cp1252;
    t.utf8.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Plain characters are copied a run at a time: a long program is mostly ASCII with '\n'.
        std::size_t run = i;
        // A run stops at CR unless endings are kept and, in code page 1252, at a byte above 0x7F;
        // LF never stops a run, so it is copied as it stands.
        while (run < bytes.size() && (keepEnds || bytes[run] != '\r') &&
               (t.encoding == TextEncoding::Utf8 || static_cast<unsigned char>(bytes[run]) < 0x80))
            ++run;
        if (run > i) {
            t.utf8.append(bytes.substr(i, run - i));
            i = run;
            if (i == bytes.size()) break;
        }
        // i stands on the byte that stopped the run; the loop's ++i moves past it once it is
        // handled.
        const char c = bytes[i];
        // Reached only without keepEnds: CR LF and a lone CR both become one '\n', and the LF of a
        // pair is skipped.
        if (c == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            t.utf8 += '\n';
        } else if (t.encoding == TextEncoding::Cp1252 && static_cast<unsigned char>(c) >= 0x80) {
            AppendUtf8(t.utf8, Cp1252ToUnicode(static_cast<unsigned char>(c)));
        } else {
            t.utf8 += c;
        }
    }
    return t;
}

} // namespace

EditorText DecodeEditorText(std::string_view bytes, LineEnding fallback) {
    return Decode(bytes, fallback, false);
}

EditorText DecodeEditorBytes(std::string_view bytes, LineEnding fallback) {
    return Decode(bytes, fallback, true);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    // Every input byte yields at most one UTF-16 unit, except four-byte sequences, which yield
    // two, so n never passes utf8.size(); the resize drops the unused rest.
    std::u16string out(utf8.size(), u'\0');
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out[n++] = c;
            ++i;
            continue;
        }
        char32_t cp;
        std::size_t len = Utf8SequenceAt(utf8, i, &cp);
        if (!len) { // a stray byte: it came as code page 1252
            cp = Cp1252ToUnicode(c);
            len = 1;
        }
        if (cp >= 0x10000) { // two UTF-16 units from at least four bytes: still within the size
            // For U+1F600: 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives
            // 0xDE00.
            out[n++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out[n++] = static_cast<char16_t>(cp);
        }
        i += len;
    }
    out.resize(n);
    return out;
}

namespace {

// eol null: CR and LF are written as they stand.
std::string Encode(std::string_view utf8, TextEncoding encoding, const LineEnding* eol, bool bom,
                   std::size_t* lost) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 16 + 3);
    // The byte order mark is written only for UTF-8.
    if (bom && encoding == TextEncoding::Utf8) out += "\xEF\xBB\xBF";
    // Without an ending, '\n' stays LF and a CR in the text passes the ASCII branch unchanged;
    // with one, each '\n' becomes its bytes.
    const std::string_view eolBytes = eol ? EolBytes(*eol) : "\n";
    std::size_t lostCount = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char c = utf8[i];
        if (c == '\n') {
            out += eolBytes;
            ++i;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c;
            ++i;
            continue;
        }
        char32_t cp;
        std::size_t n = Utf8SequenceAt(utf8, i, &cp);
        if (!n) { // a stray byte: it came as code page 1252
            cp = Cp1252ToUnicode(static_cast<unsigned char>(c));
            n = 1;
        }
        if (encoding == TextEncoding::Utf8) {
            AppendUtf8(out, cp);
        } else {
            // A code point that code page 1252 cannot hold becomes '?' and is counted; UTF-8
            // output loses nothing.
            const int b = UnicodeToCp1252(cp);
            if (b < 0) ++lostCount;
            out += b < 0 ? '?' : static_cast<char>(b);
        }
        i += n;
    }
    if (lost) *lost = lostCount;
    return out;
}

} // namespace

std::string EncodeEditorText(std::string_view utf8, TextEncoding encoding, LineEnding eol, bool bom,
                             std::size_t* lost) {
    return Encode(utf8, encoding, &eol, bom, lost);
}

std::string EncodeEditorBytes(std::string_view utf8, TextEncoding encoding, bool bom, std::size_t* lost) {
    return Encode(utf8, encoding, nullptr, bom, lost);
}

std::string NumberLines(std::string_view text, int fileType, const Numbering& numbering) {
    // Padding is capped at 10 digits, the width of the largest 32-bit counter.
    const std::uint32_t digits = std::min<std::uint32_t>(numbering.digits, 10);
    std::uint32_t n = numbering.start;
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A CR LF ends a line at the CR; the LF then starts an empty line, which is skipped, so CR
        // LF, LF and CR each split lines once.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) continue;

        std::size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        bool numbered = false;
        // Outside Heidenhain the digits must follow an N or n; in Heidenhain any leading digits
        // are the number.
        if (fileType != FileHeidenhain) {
            numbered = i < line.size() && (line[i] == 'N' || line[i] == 'n');
            if (numbered) ++i;
        } else {
            numbered = true;
        }
        std::size_t j = i;
        while (j < line.size() && line[j] >= '0' && line[j] <= '9')
            ++j;
        // Lines without a number are copied unchanged and do not advance the counter.
        if (!numbered || j == i) {
            out.append(line);
            out += '\n';
            continue;
        }
        // With start 10 and digits 3, "  N5 G0" becomes "  N010 G0"; a number longer than digits
        // is not cut.
        std::string number = std::to_string(n);
        if (number.size() < digits) number.insert(0, digits - number.size(), '0');
        out.append(line.substr(0, i));
        out += number;
        out.append(line.substr(j));
        out += '\n';
        n += numbering.step; // wraps like the unsigned counter it is
    }
    return out;
}

std::size_t FindInText(std::u16string_view text, std::u16string_view what, std::size_t from,
                       const FindFlags& flags) {
    // Nothing is searched when what is empty or longer than the text; a from past the last
    // possible start returns npos from the loop.
    if (what.empty() || what.size() > text.size()) return std::u16string_view::npos;
    const std::size_t last = text.size() - what.size();
    // Tries every start in turn; without matchCase both sides are folded one character at a time.
    for (std::size_t at = from; at <= last; ++at) {
        std::size_t k = 0;
        if (flags.matchCase) {
            if (text.compare(at, what.size(), what) != 0) continue;
            k = what.size();
        } else {
            while (k < what.size() && Fold(text[at + k]) == Fold(what[k]))
                ++k;
        }
        if (k != what.size()) continue;
        // A whole word is judged by the characters just outside the match: in "G01 G0", "G0" is
        // skipped at 0 because '1' follows, and found at 4.
        if (flags.wholeWord && ((at > 0 && IsWordChar(text[at - 1])) ||
                                (at + what.size() < text.size() && IsWordChar(text[at + what.size()]))))
            continue;
        return at;
    }
    return std::u16string_view::npos;
}

std::size_t ReplaceAllInText(std::u16string& text, std::u16string_view what, std::u16string_view with,
                             const FindFlags& flags) {
    std::u16string out;
    std::size_t count = 0;
    std::size_t copied = 0;
    // Each search resumes after the previous match in the unchanged text, so matches never
    // overlap, replacements are never searched, and whole-word neighbours are those of the
    // original text: "aaa" with "aa" has one match.
    for (std::size_t at = FindInText(text, what, 0, flags); at != std::u16string::npos;
         at = FindInText(text, what, at + what.size(), flags)) {
        // out is built only once there is a match; with none the text stays untouched.
        if (count == 0) out.reserve(text.size());
        out.append(text, copied, at - copied);
        out.append(with);
        copied = at + what.size();
        ++count;
    }
    if (count) {
        out.append(text, copied, std::u16string::npos);
        text = std::move(out);
    }
    return count;
}

namespace {
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}
} // namespace

std::vector<ColourRun> ColourNcLine(std::u16string_view text, int fileType) {
    std::vector<ColourRun> runs;
    const std::size_t n = text.size();
    const bool heidenhain = fileType == FileHeidenhain;
    for (std::size_t i = 0; i < n;) {
        const char16_t c = text[i];
        // A ';' anywhere starts a comment that runs to the end of the line; a '*' does so only in
        // column 0 of a Heidenhain line.
        if (c == u';' || (c == u'*' && heidenhain && i == 0)) {
            runs.push_back({i, n - i, NcColour::Comment});
            break;
        }
        // An unclosed '(' colours the rest of the line.
        if (c == u'(' && !heidenhain) {
            const std::size_t close = text.find(u')', i);
            const std::size_t len = (close == std::u16string_view::npos ? n : close + 1) - i;
            runs.push_back({i, len, NcColour::Comment});
            i += len;
            continue;
        }
        // A sign or point starts a number only before a digit or point; the run then takes digits
        // and points, so "X-1.5" gives an address {0, 1} and a number {1, 4}.
        if (IsDigit(c) || ((c == u'+' || c == u'-' || c == u'.') && i + 1 < n &&
                           (IsDigit(text[i + 1]) || text[i + 1] == u'.'))) {
            std::size_t j = i + 1;
            while (j < n && (IsDigit(text[j]) || text[j] == u'.'))
                ++j;
            runs.push_back({i, j - i, NcColour::Number});
            i = j;
            continue;
        }
        if (IsLetter(c)) {
            std::size_t j = i + 1;
            while (j < n && IsLetter(text[j]))
                ++j;
            // A single letter is an address and a longer run a word; IsLetter covers only ASCII
            // and Latin-1, so other characters get no run.
            runs.push_back({i, j - i, j - i == 1 ? NcColour::Address : NcColour::Word});
            i = j;
            continue;
        }
        // Blanks and other characters are left uncoloured.
        ++i;
    }
    return runs;
}

} // namespace kavrion
