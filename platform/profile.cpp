/*
 * Reads and updates INI-style profile files. LineReader splits text into lines after an optional
 * UTF-8 byte order mark, ParseLine sorts each into header, key=value entry or skipped line, and
 * Parse collects the entries under their sections in file order. Lookups ignore ASCII case and
 * take the first match. Writes check every entry, read the current file, edit its text in place
 * with SetKey so other lines stay byte for byte, then replace the file atomically.
 */
#include "platform/profile.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>

#include "platform/file_io.h"
#include "platform/numbers.h"

namespace kavrion {

namespace {

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Quotes are removed only in a matching pair: 'a' gives a, but 'a or 'a" stays as it is.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// One line of the file: its text [begin, end) and where the next line starts (after CR LF, LF or CR).
struct Line {
    size_t begin = 0, end = 0, next = 0;
};

class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }
    // A CR LF pair, a lone LF or a lone CR each end one line; a last line without a break still
    // counts, with next equal to end.
    bool Next(Line& line) {
        if (pos_ >= text_.size()) return false;
        line.begin = pos_;
        size_t i = pos_;
        while (i < text_.size() && text_[i] != '\n' && text_[i] != '\r')
            ++i;
        line.end = i;
        if (i < text_.size()) i += (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ? 2 : 1;
        line.next = pos_ = i;
        return true;
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

// What a line means to the reader.
struct Parsed {
    enum Kind { Skip, Header, Entry } kind = Skip;
    std::string_view name;  // section name or key
    std::string_view value; // trimmed, unquoted
};

Parsed ParseLine(std::string_view raw) {
    std::string_view line = Trim(raw);
    Parsed p;
    if (line.empty() || line.front() == ';') return p;
    if (line.front() == '[') {
        size_t close = line.rfind(']');
        if (close == std::string_view::npos) return p;
        p.kind = Parsed::Header;
        p.name = Trim(line.substr(1, close - 1));
        return p;
    }
    // The key ends at the first '=', so a value may itself contain '='; a line with no '=' or with
    // an empty key is skipped.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return p;
    p.name = Trim(line.substr(0, eq));
    if (p.name.empty()) return p;
    p.kind = Parsed::Entry;
    p.value = Unquote(Trim(line.substr(eq + 1)));
    return p;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

std::optional<IniFile> IniFile::Load(const std::string& path) {
    auto text = ReadWholeFile(path, kMaxProfileBytes);
    if (!text) return std::nullopt;
    return Parse(*text);
}

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    LineReader reader(text);
    Line line;
    // Entries before the first header have no section and are dropped; a repeated header starts a
    // separate Section, which Find never reaches because it returns the first.
    Section* current = nullptr;
    while (reader.Next(line)) {
        Parsed p = ParseLine(text.substr(line.begin, line.end - line.begin));
        if (p.kind == Parsed::Header) {
            ini.sections_.push_back(Section{std::string(p.name), {}});
            current = &ini.sections_.back();
        } else if (p.kind == Parsed::Entry && current) {
            current->entries.emplace_back(std::string(p.name), std::string(p.value));
        }
    }
    return ini;
}

const IniFile::Section* IniFile::Find(std::string_view section) const {
    for (const Section& s : sections_)
        if (SameName(s.name, section)) return &s;
    return nullptr;
}

bool IniFile::HasSection(std::string_view section) const {
    return Find(section) != nullptr;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    if (!s) return std::nullopt;
    for (const auto& [name, value] : s->entries)
        if (SameName(name, key)) return value;
    return std::nullopt;
}

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view def) const {
    auto v = Get(section, key);
    return v ? *v : std::string(def);
}

// ParseLeadingInt reads only a leading integer ("12abc" gives 12, "abc" gives 0) and saturates at
// long; the result is clamped again where long is wider than int.
int IniFile::GetInt(std::string_view section, std::string_view key, int def) const {
    auto v = Get(section, key);
    if (!v || v->empty()) return def;
    long n = ParseLeadingInt(*v);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

// Only the leading number is read, so "12mm" gives 12 and "abc" gives 0; def comes back only for
// an absent or empty value.
double IniFile::GetReal(std::string_view section, std::string_view key, double def) const {
    auto v = Get(section, key);
    if (!v || v->empty()) return def;
    return ParseLeadingReal(*v);
}

// Unlike GetReal, the whole value must be one number; out is written only on Read and keeps the
// caller's value otherwise.
IniFile::Number IniFile::GetNumber(std::string_view section, std::string_view key, double& out) const {
    auto v = Get(section, key);
    if (!v || v->empty()) return Number::Missing;
    const auto n = ParseWholeReal(*v);
    if (!n) return Number::Unreadable;
    out = *n;
    return Number::Read;
}

namespace {

// A line break would split one entry across lines, and a key holding '=' or starting with '[' or
// ';' would read back as a different key, a header or a comment.
bool ValidEntry(std::string_view section, std::string_view key, std::string_view value) {
    return !section.empty() && !key.empty() && !HasLineBreak(section) && !HasLineBreak(key) &&
           !HasLineBreak(value) && key.find('=') == std::string_view::npos && key.front() != '[' &&
           key.front() != ';';
}

// The file's bytes for an update: "" when it does not exist yet, nullopt when a file is there that
// we cannot read (we never overwrite what we could not read).
std::optional<std::string> ReadForUpdate(const std::string& path) {
    if (auto existing = ReadWholeFile(path, kMaxProfileBytes)) return existing;
    struct stat st {};
    // Only ENOENT means there is no file; a file that exists but was too large, not regular or
    // unreadable, or a stat failing for any other reason, refuses the update.
    if (::stat(path.c_str(), &st) == 0 || errno != ENOENT) return std::nullopt;
    return std::string();
}

// Sets one key in the text of a profile file (names already trimmed and checked).
void SetKey(std::string& text, std::string_view section, std::string_view key, std::string_view value) {
    // Keep the file's own line ending for the lines we add.
    std::string_view eol = "\n";
    if (size_t b = text.find_first_of("\r\n"); b != std::string::npos)
        eol = text[b] == '\n' ? "\n" : (b + 1 < text.size() && text[b + 1] == '\n') ? "\r\n" : "\r";

    // The reader views text, which changes only after the loop or just before returning, so the
    // view stays valid while it is read.
    LineReader reader(text);
    Line line;
    bool inSection = false, sectionFound = false;
    size_t insertAt = 0;
    bool insertNeedsBreak = false; // the line we insert after has no line ending (end of file)
    while (reader.Next(line)) {
        Parsed p = ParseLine(std::string_view(text).substr(line.begin, line.end - line.begin));
        if (p.kind == Parsed::Header) {
            if (sectionFound) break; // only the first section of the name counts
            inSection = SameName(p.name, section);
            sectionFound = inSection;
        } else if (!(inSection && p.kind == Parsed::Entry)) {
            continue;
        } else if (SameName(p.name, key)) {
            std::string entry(p.name);
            entry.append("=").append(value);
            // The whole line, leading blanks included, becomes name=value, keeping the file's
            // spelling of the name.
            text.replace(line.begin, line.end - line.begin, entry);
            return;
        }
        // insertAt follows the section's header and then each entry in it, so a new key goes right
        // after the last entry, before any blank or comment lines after it.
        if (inSection) {
            insertAt = line.next;
            insertNeedsBreak = line.next == line.end;
        }
    }

    std::string entry;
    // In "[a]\nx=1" the last entry has no break, so y=2 is inserted as "\ny=2\n", giving
    // "[a]\nx=1\ny=2\n".
    if (sectionFound && insertNeedsBreak) entry.append(eol);
    entry.append(key).append("=").append(value).append(eol);
    if (sectionFound) {
        text.insert(insertAt, entry);
    } else {
        if (!text.empty() && text.back() != '\n' && text.back() != '\r') text.append(eol);
        text.append("[").append(section).append("]").append(eol).append(entry);
    }
}

} // namespace

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
    std::pair<std::string_view, std::string_view> entry{key, value};
    return WriteProfileStrings(path, section, {&entry, 1});
}

bool WriteProfileStrings(const std::string& path, std::string_view section,
                         std::span<const std::pair<std::string_view, std::string_view>> entries) {
    section = Trim(section);
    // Every entry is checked before the file is read, so one invalid entry writes nothing.
    for (const auto& [key, value] : entries)
        if (!ValidEntry(section, Trim(key), value)) return false;
    auto text = ReadForUpdate(path);
    if (!text) return false;
    // Entries are applied in order to the same text, so a key given twice ends with its last
    // value, and the file is written once.
    for (const auto& [key, value] : entries)
        SetKey(*text, section, Trim(key), value);
    return WriteFileAtomic(path, *text);
}

} // namespace kavrion
