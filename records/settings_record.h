#pragma once
// The settings record: the machine (type, axis layout, travel, feeds, time factor, tool-change time,
// spindle), the viewer options and the simulation options, with its file codec, its registry and
// setup-file readers and the checks of its time values. The Session holds the one instance; every
// part of the program reads its fields directly.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unaligned.h"

namespace kavrion {

class IniFile;
class RegistryStore;

// Lengths in mm, feeds in mm/min, times in seconds; flags are 0 or 1. The in-memory offsets equal
// the 648-byte file layout, but files go through EncodeSettings / DecodeSettings only. The record
// has no padding, so ToolChgTime lies at offset 140, off the 8-byte grid; it is an UnalignedReal,
// which reads and assigns like a double.
struct SettingsRecord {
    double MaxPosX;            // 0   X travel maximum
    double MaxPosY;            // 8
    double MaxPosZ;            // 16
    double SpindleDiameter;    // 24  spindle body drawn by the viewer
    double SpindleHeight;      // 32  also the lathe's automatic workpiece
    double MaxFeed;            // 40
    double FastFeed;           // 48  rapid feed
    double TimeFactor;         // 56  factor of the machining-time estimate
    int32_t Perspective;       // 64  0 = isometric
    int32_t Transparent;       // 68  tool drawn transparent
    int32_t HideAuto;          // 72  hide automatically while moving
    int32_t ShowPart;          // 76
    int32_t ShowTool;          // 80
    int32_t ShowSpindle;       // 84
    int32_t ShowPath;          // 88
    int32_t ShowCutaway;       // 92  cut faces (lathe)
    int32_t ShowAxes;          // 96
    int32_t CheckCollisions;   // 100
    int32_t ViewerMode;        // 104 0 rotate, 1 pan, 2 zoom, 3 zoom rectangle; not in the registry
    int32_t StopAtCollisions;  // 108
    int32_t StopAtBreakpoints; // 112
    int32_t SpindleControl;    // 116 the program switches the spindle ("Spindel ist ausgeschaltet")
    int32_t CoolantControl;    // 120 the program switches the coolant ("Kühlmittel ist ausgeschaltet")
    int32_t Orientation;       // 124 0 Z axis vertical, 1 Z axis horizontal
    int32_t SkipFastFeed;      // 128 skip rapid moves in a run
    int32_t Turning;           // 132 0 milling machine, 1 lathe
    int32_t ToolBehind;        // 136 lathe: 0 tool in front, 1 behind
    UnalignedReal ToolChgTime; // 140 seconds per tool change (unaligned)
    int32_t Optimized;         // 148 simulate with optimised feeds
    double MinPosX;            // 152 X travel minimum
    double MinPosY;            // 160
    double MinPosZ;            // 168
    uint8_t reserved[472];     // 176 zero
};

static_assert(sizeof(SettingsRecord) == 648);
static_assert(offsetof(SettingsRecord, TimeFactor) == 56);
static_assert(offsetof(SettingsRecord, Perspective) == 64);
static_assert(offsetof(SettingsRecord, CheckCollisions) == 100);
static_assert(offsetof(SettingsRecord, ViewerMode) == 104);
static_assert(offsetof(SettingsRecord, ToolBehind) == 136);
static_assert(offsetof(SettingsRecord, ToolChgTime) == 140);
static_assert(offsetof(SettingsRecord, Optimized) == 148);
static_assert(offsetof(SettingsRecord, MinPosX) == 152);
static_assert(offsetof(SettingsRecord, MinPosZ) == 168);
static_assert(offsetof(SettingsRecord, reserved) == 176);

inline constexpr size_t kSettingsRecordSize = 648;

// The 648 file bytes, little-endian; the reserved bytes are written as zero.
std::array<uint8_t, kSettingsRecordSize> EncodeSettings(const SettingsRecord& r);
// Fills r from the first 648 bytes of data; false (r untouched) when size is smaller. The
// reserved bytes are not taken over.
bool DecodeSettings(const uint8_t* data, size_t size, SettingsRecord& r);

// The record as a registry store gives it: each value under its name ("MchMaxPosX", "VwrShowAxes",
// "SimOptimized", ...) with its default; ViewerMode 0. An empty store gives the fresh-start machine.
SettingsRecord ReadSettingsFromRegistry(const RegistryStore& registry);
// The setup file's "Machine" section over r: the reals MinPos*, MaxPos*, SpindleDiameter,
// SpindleHeight, MaxFeed, FastFeed, TimeFactor, ToolChgTime and the integers Turning, Orientation,
// ToolBehind, SpindleControl, CoolantControl; a missing key keeps the field. False without section.
// The slowest rapid feed a setup file may give, mm/min: a slower one makes rapid-move times
// meaningless (hours of 300 digits).
inline constexpr double kMinFastFeed = 1.0;
// The largest rapid feed (mm/min), time factor and tool-change time (s) a machine can have; beyond
// them the times are no figures (a 300-digit hour count, every move taking no time).
inline constexpr double kMaxFastFeed = 1e6;
inline constexpr double kMaxTimeFactor = 1000.0;
inline constexpr double kMaxToolChgTime = 86400.0;
// The one check of FastFeed, TimeFactor and ToolChgTime for every way they come in (registry,
// values set over it, project file, dialog): a value out of range takes the fresh-start value, and
// "<prefix><key>=<value>: out of range, took <value>" is added to *refused. With `previous` (the
// record before an edit) a value out of range keeps the previous one where that is in range.
void CheckTimeSettings(SettingsRecord& r, std::vector<std::string>* refused, std::string_view prefix,
                       const SettingsRecord* previous = nullptr);
// Values out of range (a rapid feed below kMinFastFeed, a time factor not above 0, a negative
// tool-change time, anything above the limits above or not finite) and values that are no number
// ("80,5") keep the field's value (itself brought into range) and are listed in *refused.
bool ReadMachineSection(const IniFile& setup, SettingsRecord& r, std::vector<std::string>* refused = nullptr);

// Where the tool waits: lathe (MaxPosX, 0, MaxPosZ); milling with vertical Z (0, 0, MaxPosZ);
// milling with horizontal Z (0, MaxPosY, 0). Machine coordinates.
std::array<double, 3> ParkPosition(const SettingsRecord& r);

} // namespace kavrion
