#pragma once
// Private-profile (INI) files with the semantics of the Windows profile functions that setup files,
// ".tol" files and the installer were written for:
// - "[name]" opens a section (the name runs to the last ']' of the line); "key=value" lines belong
//   to the section above them; section and key names match without regard to ASCII case, and the
//   first section and first key of a name win;
// - names and values are trimmed of blanks and tabs, and a value enclosed in one pair of matching
//   double or single quotes loses them;
// - lines ending in CR LF, LF or CR are all accepted; a UTF-8 byte-order mark is skipped; lines
//   starting with ';', lines without '=' or with an empty key, key lines before the first section
//   and '[' lines without ']' are skipped;
// - any bytes are read safely; files larger than kMaxProfileBytes are treated as unreadable.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavrion {

// Far above any setup file (1000 tools of a few dozen keys each stay below 2 MiB).
inline constexpr size_t kMaxProfileBytes = 64u << 20;

class IniFile {
  public:
    // nullopt if the file cannot be read (missing, a directory, too large).
    static std::optional<IniFile> Load(const std::string& path);
    static IniFile Parse(std::string_view text);

    bool HasSection(std::string_view section) const;
    // The trimmed value, nullopt when the section or the key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
    // Like GetPrivateProfileInt: a missing key or an empty value gives def; otherwise the leading
    // decimal integer with an optional sign (text without one reads 0), saturated to the int range.
    int GetInt(std::string_view section, std::string_view key, int def) const;
    // A missing key or an empty value gives def; otherwise the value as atof reads it in the "C"
    // locale: the leading number ("12.5mm" reads 12.5), 0 when there is none ("abc" reads 0), and 0
    // for a non-finite result ("1e999", "inf"). The decimal mark is always '.'.
    double GetReal(std::string_view section, std::string_view key, double def) const;
    // The whole value as one finite number (ParseWholeReal): Missing for a missing key or an empty
    // value, Unreadable for any other value that is no such number ("80,5", "1e400", "12mm").
    enum class Number { Missing, Read, Unreadable };
    Number GetNumber(std::string_view section, std::string_view key, double& out) const;

  private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    const Section* Find(std::string_view section) const;
    std::vector<Section> sections_;
};

// Sets one key like WritePrivateProfileString: the first line of the key in the first section of
// that name is replaced, a missing key is added after the section's last entry, a missing section
// is appended at the end, a missing file is created; every other byte of the file stays as it was,
// and new lines use the file's line ending (LF for a new file). The file is replaced atomically.
// Returns false when the file cannot be read or written, or when a name or the value holds a line
// break, the key holds '=' or starts with '[' or ';', or the section or key is empty: such text
// would change the structure of the file.
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// Several keys of one section set in one atomic replacement, each as WriteProfileString sets it,
// in order (so a file is never left with half of a tool's keys). False, with the file unchanged,
// when any entry is refused or the file cannot be read or written.
bool WriteProfileStrings(const std::string& path, std::string_view section,
                         std::span<const std::pair<std::string_view, std::string_view>> entries);

} // namespace kavrion
