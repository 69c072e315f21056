#include "platform/registry.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_io.h"
#include "platform/numbers.h"

namespace kavrion {

namespace {

constexpr std::string_view kHeader = "KavrionRegistry 1";
constexpr size_t kMaxFileBytes = 1u << 20; // thousands of values; a bigger file is not ours
constexpr size_t kMaxBinaryBytes = 4096;   // far above the 8 bytes of a real
constexpr size_t kTextBytes = 256;         // a text value is stored as 256 bytes
constexpr size_t kMaxNameLength = 255;

constexpr RegistryValueInfo kKnown[] = {
    {"MchMaxPosX", RegistryKind::Real},
    {"MchMaxPosY", RegistryKind::Real},
    {"MchMaxPosZ", RegistryKind::Real},
    {"MchSpindleDiameter", RegistryKind::Real},
    {"MchSpindleHeight", RegistryKind::Real},
    {"MchMaxFeed", RegistryKind::Real},
    {"MchFastFeed", RegistryKind::Real},
    {"MchTimeFactor", RegistryKind::Real},
    {"VwrPerspective", RegistryKind::Integer},
    {"VwrTransparent", RegistryKind::Integer},
    {"VwrHideAuto", RegistryKind::Integer},
    {"VwrShowPart", RegistryKind::Integer},
    {"VwrShowTool", RegistryKind::Integer},
    {"VwrShowSpindle", RegistryKind::Integer},
    {"VwrShowPath", RegistryKind::Integer},
    {"VwrShowCutaway", RegistryKind::Integer},
    {"VwrShowAxes", RegistryKind::Integer},
    {"SimCheckCollisions", RegistryKind::Integer},
    {"SimStopAtCollisions", RegistryKind::Integer},
    {"SimStopAtBreakpoints", RegistryKind::Integer},
    {"MchSpindleControl", RegistryKind::Integer},
    {"MchCoolantControl", RegistryKind::Integer},
    {"MchOrientation", RegistryKind::Integer},
    {"SimSkipFastFeed", RegistryKind::Integer},
    {"MchTurning", RegistryKind::Integer},
    {"MchToolBehind", RegistryKind::Integer},
    {"MchToolChgTime", RegistryKind::Real},
    {"SimOptimized", RegistryKind::Integer},
    {"MchMinPosX", RegistryKind::Real},
    {"MchMinPosY", RegistryKind::Real},
    {"MchMinPosZ", RegistryKind::Real},
    {"WindowPosX", RegistryKind::Integer},
    {"WindowPosY", RegistryKind::Integer},
    {"WindowSizeX", RegistryKind::Integer},
    {"WindowSizeY", RegistryKind::Integer},
    {"WindowZoomed", RegistryKind::Integer},
    {"DividerV", RegistryKind::Integer},
    {"DividerH", RegistryKind::Integer},
    {"ExtEditor", RegistryKind::Integer},
    {"EditorCmd", RegistryKind::Text},
    {"EditorDir", RegistryKind::Text},
    {"PgmDir", RegistryKind::Text},
    {"SimDir", RegistryKind::Text},
    {"StlDir", RegistryKind::Text},
    {"ToolDir", RegistryKind::Text},
    {"ExeDir", RegistryKind::Text},
};

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string Folded(std::string_view name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), Fold);
    return key;
}

bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '-';
    });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Fold(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

const char kHex[] = "0123456789abcdef";

std::string CutText(std::string_view v) {
    v = v.substr(0, std::min(v.find('\0'), kTextBytes - 1));
    return std::string(v);
}

std::string EscapeText(std::string_view v) {
    std::string out;
    for (char ch : v) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool UnescapeText(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (i + 1 < s.size() && s[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < s.size() && s[i + 1] == 'x' && HexDigit(s[i + 2]) >= 0 &&
                   HexDigit(s[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

std::string LittleEndian(uint64_t bits, size_t bytes) {
    std::string data(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return data;
}

uint64_t FromLittleEndian(std::string_view data) {
    uint64_t bits = 0;
    for (size_t i = data.size(); i-- > 0;)
        bits = (bits << 8) | static_cast<unsigned char>(data[i]);
    return bits;
}

bool CreateDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    for (size_t pos = 1;; ++pos) {
        pos = dir.find('/', pos);
        std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (pos == std::string::npos) return true;
    }
}

} // namespace

std::span<const RegistryValueInfo> KnownRegistryValues() {
    return kKnown;
}

RegistryStore::RegistryStore(std::string directory) : directory_(std::move(directory)) {
    if (auto text = ReadWholeFile(FilePath(), kMaxFileBytes)) stored_ = Decode(*text);
}

std::string RegistryStore::DefaultDirectory() {
    if (const char* own = std::getenv("KAVRION_CONFIG_DIR"); own && *own) return own;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/Kavrion";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home + "/.config/Kavrion";
}

std::string RegistryStore::FilePath() const {
    return directory_ + "/registry";
}

const RegistryStore::Value* RegistryStore::Find(std::string_view name) const {
    std::string key = Folded(name);
    if (auto it = overrides_.find(key); it != overrides_.end()) return &it->second;
    if (auto it = stored_.find(key); it != stored_.end()) return &it->second;
    return nullptr;
}

int RegistryStore::RegReadInt(std::string_view name, int def) const {
    const Value* v = Find(name);
    if (!v) return def;
    if (v->kind == Kind::Override) {
        long n = ParseLeadingInt(v->data);
        return static_cast<int>(std::clamp<long>(n, INT32_MIN, INT32_MAX));
    }
    if (v->data.size() != 4) return def;
    return static_cast<int32_t>(static_cast<uint32_t>(FromLittleEndian(v->data)));
}

double RegistryStore::RegReadReal(std::string_view name, double def) const {
    const Value* v = Find(name);
    if (!v) return def;
    if (v->kind == Kind::Override) return ParseLeadingReal(v->data);
    if (v->data.size() != 8) return def;
    uint64_t bits = FromLittleEndian(v->data);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string RegistryStore::RegReadText(std::string_view name, std::string_view def) const {
    const Value* v = Find(name);
    if (!v || (v->kind != Kind::Override && v->data.size() > kTextBytes)) return std::string(def);
    return CutText(v->data);
}

bool RegistryStore::RegWriteInt(std::string_view name, int v) {
    return Write(name, Kind::Dword, LittleEndian(static_cast<uint32_t>(v), 4));
}

bool RegistryStore::RegWriteReal(std::string_view name, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return Write(name, Kind::Binary, LittleEndian(bits, 8));
}

bool RegistryStore::RegWriteText(std::string_view name, std::string_view v) {
    return Write(name, Kind::Text, CutText(v));
}

bool RegistryStore::Write(std::string_view name, Kind kind, std::string data) {
    if (!ValidName(name)) return false;
    std::string key = Folded(name);
    overrides_.erase(key);
    if (!readOnly_) {
        // Take up what another process may have stored since we loaded, so that its values survive.
        if (auto text = ReadWholeFile(FilePath(), kMaxFileBytes)) stored_ = Decode(*text);
    }
    auto [it, inserted] = stored_.try_emplace(key, Value{std::string(name), kind, {}});
    it->second.kind = kind;
    it->second.data = std::move(data);
    if (readOnly_) return true;
    return CreateDirectories(directory_) && WriteFileAtomic(FilePath(), Encode(stored_));
}

bool RegistryStore::DeleteAll() {
    stored_.clear();
    overrides_.clear();
    if (readOnly_) return true;
    if (::unlink(FilePath().c_str()) == 0 || errno == ENOENT) return true;
    return false;
}

bool RegistryStore::Override(std::string_view name, std::string_view valueText) {
    auto known = std::find_if(std::begin(kKnown), std::end(kKnown), [&](const RegistryValueInfo& info) {
        return Folded(info.name) == Folded(name);
    });
    if (known == std::end(kKnown)) return false;
    overrides_[Folded(name)] = Value{known->name, Kind::Override, std::string(valueText)};
    return true;
}

RegistryStore::Values RegistryStore::Decode(std::string_view text) {
    Values values;
    size_t pos = 0;
    bool first = true;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != kHeader) return {};
            first = false;
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        size_t s1 = line.find(' ');
        size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
        if (s2 == std::string_view::npos) continue;
        std::string_view kind = line.substr(0, s1);
        std::string_view name = line.substr(s1 + 1, s2 - s1 - 1);
        std::string_view data = line.substr(s2 + 1);
        if (!ValidName(name)) continue;
        Value v{std::string(name), Kind::Binary, {}};
        if (kind == "dword") {
            int32_t n = 0;
            auto r = std::from_chars(data.data(), data.data() + data.size(), n);
            if (r.ec != std::errc() || r.ptr != data.data() + data.size()) continue;
            v.kind = Kind::Dword;
            v.data = LittleEndian(static_cast<uint32_t>(n), 4);
        } else if (kind == "binary") {
            if (data.size() % 2 != 0 || data.size() / 2 > kMaxBinaryBytes) continue;
            bool ok = true;
            for (size_t i = 0; i < data.size() && ok; i += 2) {
                int hi = HexDigit(data[i]), lo = HexDigit(data[i + 1]);
                ok = hi >= 0 && lo >= 0;
                v.data += static_cast<char>(hi * 16 + lo);
            }
            if (!ok) continue;
        } else if (kind == "text") {
            if (!UnescapeText(data, v.data)) continue;
            v.kind = Kind::Text;
            v.data = CutText(v.data);
        } else {
            continue;
        }
        values.insert_or_assign(Folded(name), std::move(v));
    }
    return values;
}

std::string RegistryStore::Encode(const Values& values) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [key, v] : values) {
        switch (v.kind) {
        case Kind::Dword:
            out += "dword " + v.name + " " +
                   std::to_string(static_cast<int32_t>(static_cast<uint32_t>(FromLittleEndian(v.data))));
            break;
        case Kind::Binary:
            out += "binary " + v.name + " ";
            for (char c : v.data) {
                out += kHex[static_cast<unsigned char>(c) >> 4];
                out += kHex[static_cast<unsigned char>(c) & 15];
            }
            break;
        case Kind::Text:
            out += "text " + v.name + " " + EscapeText(v.data);
            break;
        case Kind::Override:
            continue; // never stored
        }
        out += '\n';
    }
    return out;
}

} // namespace kavrion
