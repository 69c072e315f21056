#pragma once
// The editor's text as the user sees it and as the file holds it. NC files are bytes: old ones in code
// page 1252, newer ones in UTF-8. The editor shows Unicode with '\n' between lines and writes back the
// encoding and line ending it read, so a file opened and saved unchanged stays byte for byte the same.
// Also the editor's text operations that need no window: numbering, find and replace all.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrion {

enum class TextEncoding { Cp1252, Utf8 };
enum class LineEnding { CrLf, Lf, Cr };

struct EditorText {
    std::string utf8; // lines separated by '\n'
    TextEncoding encoding = TextEncoding::Cp1252;
    LineEnding eol = LineEnding::CrLf;
    bool bom = false; // a UTF-8 byte order mark stood at the start
};

// Valid UTF-8 with at least one byte above 0x7F is UTF-8; anything else is code page 1252 (plain ASCII
// too: the controls' own code page, where an umlaut typed later is one byte). The first line ending found
// is the file's; `fallback` when there is none. Every line ending of the file (CR LF, LF, lone CR) becomes
// '\n'; a file that mixes them is written back with its first one.
EditorText DecodeEditorText(std::string_view bytes, LineEnding fallback = LineEnding::CrLf);
// As DecodeEditorText, but every line keeps its own ending (CR LF, LF or CR) in utf8, so that a file
// that mixes them comes back unchanged; `eol` is still the first one, for lines the user adds.
EditorText DecodeEditorBytes(std::string_view bytes, LineEnding fallback = LineEnding::CrLf);

// The bytes of `utf8` in the given encoding and line ending. Characters that code page 1252 cannot hold
// become '?'; `lost` (optional) counts them. Invalid UTF-8 input bytes are taken as code page 1252.
std::string EncodeEditorText(std::string_view utf8, TextEncoding encoding, LineEnding eol, bool bom,
                             std::size_t* lost = nullptr);

// As EncodeEditorText for a text that carries its own line endings: CR and LF are written as they stand.
std::string EncodeEditorBytes(std::string_view utf8, TextEncoding encoding, bool bom,
                              std::size_t* lost = nullptr);

// The text as the editor view holds it (UTF-16); invalid bytes are taken as code page 1252.
std::u16string Utf8ToUtf16(std::string_view utf8);

// The first line ending in bytes, or `fallback`.
LineEnding DetectLineEnding(std::string_view bytes, LineEnding fallback);

// Code page 1252 byte <-> Unicode. The five bytes the code page leaves free map to the C1 controls of the
// same value, so every byte survives the round trip.
char32_t Cp1252ToUnicode(unsigned char byte);
// -1 when the code page has no byte for cp.
int UnicodeToCp1252(char32_t cp);

// Numbering of the editor's lines (dialog 189). Lines are split at CR and LF; empty lines disappear. A
// line is numbered when, after blanks and tabs, it has "N" or "n" (DIN/ISO and Isel; nothing for
// Heidenhain) followed by at least one digit: those digits become the counter, zero-padded to `digits`
// (at most 10, 0 for none), and the counter advances by `step`. Other lines stay as they are and use no
// number. Every line of the result ends with '\n'.
struct Numbering {
    std::uint32_t start = 1;
    std::uint32_t step = 1;
    std::uint32_t digits = 0;
};
std::string NumberLines(std::string_view utf8, int fileType, const Numbering& numbering);

// Find and replace on the editor's UTF-16 text (as the widget holds it). Case folding covers ASCII and
// Latin-1 letters; a whole word has no letter, digit or '_' right before or after it.
struct FindFlags {
    bool matchCase = false;
    bool wholeWord = false;
};
// Position of the first match at or after `from`, or npos. An empty `what` never matches.
std::size_t FindInText(std::u16string_view text, std::u16string_view what, std::size_t from,
                       const FindFlags& flags);
// Replaces every match of `what` in the text as it stands, left to right and without overlap; text put in
// by a replacement is never searched again, so the operation ends also when `with` contains `what`.
// Returns the number of replacements.
std::size_t ReplaceAllInText(std::u16string& text, std::u16string_view what, std::u16string_view with,
                             const FindFlags& flags);

// The colours of one NC line: addresses (a lone letter before a value), numbers, comments (';' to the
// end, '(' to ')' outside Heidenhain, a leading '*' in Heidenhain) and words (FASTABS, TOOL CALL).
enum class NcColour : unsigned char { Address, Number, Comment, Word };
struct ColourRun {
    std::size_t start;
    std::size_t length;
    NcColour colour;
};
std::vector<ColourRun> ColourNcLine(std::u16string_view line, int fileType);

} // namespace kavrion
