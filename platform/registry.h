#pragma once
// The registry store: the user's options, directories and machine, kept between runs under the value
// names, kinds and defaults the program has always used ("MchMaxFeed", "VwrShowAxes", "PgmDir", ...).
//
// Storage: one text file named "registry" in the store's directory, replaced atomically on every
// write. Its first line is "KavrionRegistry 1"; every further line is one value, KIND NAME DATA,
// separated by single spaces:
//   dword  NAME  the 4-byte integer as signed decimal             dword MchTurning 1
//   binary NAME  the stored bytes as hex pairs, in stored order;  binary MchMaxFeed 000000000088c340
//                a real is the 8 bytes of its IEEE double, least significant byte first
//   text   NAME  the text; '\' and bytes outside 0x20..0x7E      text PgmDir /home/anna/nc
//                are written as \\ and \xHH
// NAME is 1..255 characters of A-Z a-z 0-9 _ . -; names match without regard to ASCII case, as in
// the registry. A file with another first line is ignored as a whole (all values missing); a line
// that does not parse is skipped (that value missing). Lines starting with '#' are comments.
//
// Reads follow the registry: an integer needs a value of exactly 4 bytes, a real one of exactly
// 8 bytes (a real of the wrong size counts as missing), a text one of at most 256 bytes, taken up to
// its first zero byte; anything else gives the caller's default.

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace kavrion {

enum class RegistryKind { Integer, Real, Text };

struct RegistryValueInfo {
    const char* name;
    RegistryKind kind;
};

// Every value name the program reads or writes.
std::span<const RegistryValueInfo> KnownRegistryValues();

class RegistryStore {
  public:
    // Loads the values stored in directory (which need not exist yet).
    explicit RegistryStore(std::string directory);
    // $KAVRION_CONFIG_DIR, else $XDG_CONFIG_HOME/Kavrion, else $HOME/.config/Kavrion.
    static std::string DefaultDirectory();

    const std::string& Directory() const { return directory_; }
    std::string FilePath() const;

    int RegReadInt(std::string_view name, int def) const;
    double RegReadReal(std::string_view name, double def) const;
    std::string RegReadText(std::string_view name, std::string_view def) const;

    // An integer as 4 bytes, a real as 8, a text as 256 (cut to 255 characters and at a zero
    // byte). The value is in effect at once; the result tells whether it reached the disk. A name
    // outside the allowed characters is refused (false, nothing changes).
    bool RegWriteInt(std::string_view name, int v);
    bool RegWriteReal(std::string_view name, double v);
    bool RegWriteText(std::string_view name, std::string_view v);

    // Removes every value, in memory and on disk (the installer's fresh start).
    bool DeleteAll();

    // kavrion-check never writes: writes then succeed in memory only.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool ReadOnly() const { return readOnly_; }

    // kavrion-check --set NAME=VALUE: valueText stands for the value in memory, read with the kind
    // the reader asks for (integers and reals as their leading number, texts cut to 255 characters)
    // until a write of that name replaces it; never stored. False if name is not a known value.
    bool Override(std::string_view name, std::string_view valueText);

  private:
    enum class Kind { Dword, Binary, Text, Override };
    struct Value {
        std::string name; // as first written
        Kind kind = Kind::Binary;
        std::string data; // the stored bytes; for Override the text as given
    };
    using Values = std::map<std::string, Value>; // keyed by the ASCII-lowercased name

    const Value* Find(std::string_view name) const;
    bool Write(std::string_view name, Kind kind, std::string data);
    static Values Decode(std::string_view text);
    static std::string Encode(const Values& values);

    std::string directory_;
    Values stored_;
    Values overrides_;
    bool readOnly_ = false;
};

} // namespace kavrion
