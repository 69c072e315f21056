#include "records/settings_record.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace kavrion {

namespace {

void PutF64(uint8_t* p, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void PutI32(uint8_t* p, int32_t v) {
    auto bits = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

double GetF64(const uint8_t* p) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

int32_t GetI32(const uint8_t* p) {
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | p[i];
    return static_cast<int32_t>(bits);
}

} // namespace

std::array<uint8_t, kSettingsRecordSize> EncodeSettings(const SettingsRecord& r) {
    std::array<uint8_t, kSettingsRecordSize> b{};
    uint8_t* p = b.data();
    PutF64(p + 0, r.MaxPosX);
    PutF64(p + 8, r.MaxPosY);
    PutF64(p + 16, r.MaxPosZ);
    PutF64(p + 24, r.SpindleDiameter);
    PutF64(p + 32, r.SpindleHeight);
    PutF64(p + 40, r.MaxFeed);
    PutF64(p + 48, r.FastFeed);
    PutF64(p + 56, r.TimeFactor);
    PutI32(p + 64, r.Perspective);
    PutI32(p + 68, r.Transparent);
    PutI32(p + 72, r.HideAuto);
    PutI32(p + 76, r.ShowPart);
    PutI32(p + 80, r.ShowTool);
    PutI32(p + 84, r.ShowSpindle);
    PutI32(p + 88, r.ShowPath);
    PutI32(p + 92, r.ShowCutaway);
    PutI32(p + 96, r.ShowAxes);
    PutI32(p + 100, r.CheckCollisions);
    PutI32(p + 104, r.ViewerMode);
    PutI32(p + 108, r.StopAtCollisions);
    PutI32(p + 112, r.StopAtBreakpoints);
    PutI32(p + 116, r.SpindleControl);
    PutI32(p + 120, r.CoolantControl);
    PutI32(p + 124, r.Orientation);
    PutI32(p + 128, r.SkipFastFeed);
    PutI32(p + 132, r.Turning);
    PutI32(p + 136, r.ToolBehind);
    PutF64(p + 140, r.ToolChgTime);
    PutI32(p + 148, r.Optimized);
    PutF64(p + 152, r.MinPosX);
    PutF64(p + 160, r.MinPosY);
    PutF64(p + 168, r.MinPosZ);
    return b; // 176..647 reserved, zero
}

bool DecodeSettings(const uint8_t* p, size_t size, SettingsRecord& r) {
    if (!p || size < kSettingsRecordSize) return false;
    SettingsRecord d{};
    d.MaxPosX = GetF64(p + 0);
    d.MaxPosY = GetF64(p + 8);
    d.MaxPosZ = GetF64(p + 16);
    d.SpindleDiameter = GetF64(p + 24);
    d.SpindleHeight = GetF64(p + 32);
    d.MaxFeed = GetF64(p + 40);
    d.FastFeed = GetF64(p + 48);
    d.TimeFactor = GetF64(p + 56);
    d.Perspective = GetI32(p + 64);
    d.Transparent = GetI32(p + 68);
    d.HideAuto = GetI32(p + 72);
    d.ShowPart = GetI32(p + 76);
    d.ShowTool = GetI32(p + 80);
    d.ShowSpindle = GetI32(p + 84);
    d.ShowPath = GetI32(p + 88);
    d.ShowCutaway = GetI32(p + 92);
    d.ShowAxes = GetI32(p + 96);
    d.CheckCollisions = GetI32(p + 100);
    d.ViewerMode = GetI32(p + 104);
    d.StopAtCollisions = GetI32(p + 108);
    d.StopAtBreakpoints = GetI32(p + 112);
    d.SpindleControl = GetI32(p + 116);
    d.CoolantControl = GetI32(p + 120);
    d.Orientation = GetI32(p + 124);
    d.SkipFastFeed = GetI32(p + 128);
    d.Turning = GetI32(p + 132);
    d.ToolBehind = GetI32(p + 136);
    d.ToolChgTime = GetF64(p + 140);
    d.Optimized = GetI32(p + 148);
    d.MinPosX = GetF64(p + 152);
    d.MinPosY = GetF64(p + 160);
    d.MinPosZ = GetF64(p + 168);
    r = d;
    return true;
}

SettingsRecord ReadSettingsFromRegistry(const RegistryStore& g) {
    SettingsRecord r{};
    r.MaxPosX = g.RegReadReal("MchMaxPosX", 200);
    r.MaxPosY = g.RegReadReal("MchMaxPosY", 200);
    r.MaxPosZ = g.RegReadReal("MchMaxPosZ", 100);
    r.SpindleDiameter = g.RegReadReal("MchSpindleDiameter", 20);
    r.SpindleHeight = g.RegReadReal("MchSpindleHeight", 20);
    r.MaxFeed = g.RegReadReal("MchMaxFeed", 10000);
    r.FastFeed = g.RegReadReal("MchFastFeed", 10000);
    r.TimeFactor = g.RegReadReal("MchTimeFactor", 2);
    r.Perspective = g.RegReadInt("VwrPerspective", 1);
    r.Transparent = g.RegReadInt("VwrTransparent", 0);
    r.HideAuto = g.RegReadInt("VwrHideAuto", 0);
    r.ShowPart = g.RegReadInt("VwrShowPart", 1);
    r.ShowTool = g.RegReadInt("VwrShowTool", 1);
    r.ShowSpindle = g.RegReadInt("VwrShowSpindle", 1);
    r.ShowPath = g.RegReadInt("VwrShowPath", 1);
    r.ShowCutaway = g.RegReadInt("VwrShowCutaway", 1);
    r.ShowAxes = g.RegReadInt("VwrShowAxes", 0);
    r.CheckCollisions = g.RegReadInt("SimCheckCollisions", 0);
    r.ViewerMode = 0;
    r.StopAtCollisions = g.RegReadInt("SimStopAtCollisions", 1);
    r.StopAtBreakpoints = g.RegReadInt("SimStopAtBreakpoints", 1);
    r.SpindleControl = g.RegReadInt("MchSpindleControl", 1);
    r.CoolantControl = g.RegReadInt("MchCoolantControl", 1);
    r.Orientation = g.RegReadInt("MchOrientation", 0);
    r.SkipFastFeed = g.RegReadInt("SimSkipFastFeed", 1);
    r.Turning = g.RegReadInt("MchTurning", 0);
    r.ToolBehind = g.RegReadInt("MchToolBehind", 0);
    r.ToolChgTime = g.RegReadReal("MchToolChgTime", 0);
    r.Optimized = g.RegReadInt("SimOptimized", 1);
    r.MinPosX = g.RegReadReal("MchMinPosX", 0);
    r.MinPosY = g.RegReadReal("MchMinPosY", 0);
    r.MinPosZ = g.RegReadReal("MchMinPosZ", 0);
    return r;
}

namespace {

// The range each time setting must lie in for the figures to mean anything, and what the machine
// has when a value outside it cannot be kept.
struct TimeRule {
    const char* key;
    double least;
    bool inclusive;
    double most;
    double fresh; // the fresh-start value
};
constexpr TimeRule kFastFeedRule{"FastFeed", kMinFastFeed, true, kMaxFastFeed, 10000};
constexpr TimeRule kTimeFactorRule{"TimeFactor", 0.0, false, kMaxTimeFactor, 2};
constexpr TimeRule kToolChgTimeRule{"ToolChgTime", 0.0, true, kMaxToolChgTime, 0};

bool Fits(double v, const TimeRule& r) {
    return std::isfinite(v) && (r.inclusive ? v >= r.least : v > r.least) && v <= r.most;
}

// Brings one field into its range; the text for the refused list, empty when it fitted.
// Brings one field into its range: the previous value when there is one in range, else the
// fresh-start value. The text for the refused list, empty when it fitted.
template <class Field>
std::string Check(Field& field, const Field* previous, const TimeRule& r, std::string_view prefix) {
    const double v = static_cast<double>(field);
    if (Fits(v, r)) return {};
    const double took =
        previous && Fits(static_cast<double>(*previous), r) ? static_cast<double>(*previous) : r.fresh;
    field = took;
    return std::string(prefix) + r.key + "=" + FormatShortest(v) + ": out of range, took " +
           FormatShortest(took);
}

} // namespace

void CheckTimeSettings(SettingsRecord& r, std::vector<std::string>* refused, std::string_view prefix,
                       const SettingsRecord* previous) {
    for (std::string text :
         {Check(r.FastFeed, previous ? &previous->FastFeed : nullptr, kFastFeedRule, prefix),
          Check(r.TimeFactor, previous ? &previous->TimeFactor : nullptr, kTimeFactorRule, prefix),
          Check(r.ToolChgTime, previous ? &previous->ToolChgTime : nullptr, kToolChgTimeRule, prefix)})
        if (!text.empty() && refused) refused->push_back(std::move(text));
}

bool ReadMachineSection(const IniFile& f, SettingsRecord& r, std::vector<std::string>* refused) {
    constexpr std::string_view m = "Machine";
    if (!f.HasSection(m)) return false;
    // A value that is no number ("80,5", "1e400") keeps what was there, as does a value no control
    // has and the dialog would not take: a rapid feed of (almost) nothing, a time factor of zero or
    // less, a negative tool-change time. What is kept is itself in range.
    auto refuse = [&](const char* key, double kept) {
        if (refused)
            refused->push_back(std::string(key) + "=" + f.GetString(m, key, "") + ": kept " +
                               FormatShortest(kept));
    };
    auto plain = [&](const char* key, double& field) {
        double v = 0;
        const auto got = f.GetNumber(m, key, v);
        if (got == IniFile::Number::Read)
            field = v;
        else if (got == IniFile::Number::Unreadable)
            refuse(key, field);
    };
    auto checked = [&](auto& field, const TimeRule& rule) {
        if (!Fits(static_cast<double>(field), rule)) field = rule.fresh;
        double v = 0;
        const auto got = f.GetNumber(m, rule.key, v);
        if (got == IniFile::Number::Missing) return;
        if (got == IniFile::Number::Read && Fits(v, rule))
            field = v;
        else
            refuse(rule.key, static_cast<double>(field));
    };
    plain("MinPosX", r.MinPosX);
    plain("MinPosY", r.MinPosY);
    plain("MinPosZ", r.MinPosZ);
    plain("MaxPosX", r.MaxPosX);
    plain("MaxPosY", r.MaxPosY);
    plain("MaxPosZ", r.MaxPosZ);
    plain("SpindleDiameter", r.SpindleDiameter);
    plain("SpindleHeight", r.SpindleHeight);
    plain("MaxFeed", r.MaxFeed);
    checked(r.FastFeed, kFastFeedRule);
    checked(r.TimeFactor, kTimeFactorRule);
    checked(r.ToolChgTime, kToolChgTimeRule);
    r.Turning = f.GetInt(m, "Turning", r.Turning);
    r.Orientation = f.GetInt(m, "Orientation", r.Orientation);
    r.ToolBehind = f.GetInt(m, "ToolBehind", r.ToolBehind);
    r.SpindleControl = f.GetInt(m, "SpindleControl", r.SpindleControl);
    r.CoolantControl = f.GetInt(m, "CoolantControl", r.CoolantControl);
    return true;
}

std::array<double, 3> ParkPosition(const SettingsRecord& r) {
    if (r.Turning) return {r.MaxPosX, 0.0, r.MaxPosZ};
    if (r.Orientation == 1) return {0.0, r.MaxPosY, 0.0};
    return {0.0, 0.0, r.MaxPosZ};
}

} // namespace kavrion
