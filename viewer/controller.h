// The six-axis 3D controller: the library-wide settings its buttons change, the decoding of the
// driver's X11 client messages and what a motion does to the camera. Runs on viewer threads.
#pragma once

#include "viewer/camera.h"

#include <cstdint>

// Library-wide, shared by all viewers, never stored.
struct ControllerSettings {
    bool translation = true;
    bool rotation = true;
    bool dominantAxis = false;
    double translationSensitivity = 1.0;
    double rotationSensitivity = 1.0;
};

// The driver's commands.
constexpr int kControllerAnnounce = 27695;
constexpr int kControllerAcknowledge = 27697;

struct ControllerMotion {
    int tx, ty, tz, rx, ry, rz;
};

enum class ControllerEventKind { None, Motion, Press, Release };

struct ControllerEvent {
    ControllerEventKind kind = ControllerEventKind::None;
    ControllerMotion motion{};
    int button = 0;
};

// The atoms of the four message names on one X connection, and the property type by which the
// free Linux daemon marks its driver window.
struct ControllerAtoms {
    unsigned long motion = 0, buttonPress = 0, buttonRelease = 0, command = 0, daemonType = 0;
};

// Name of the property type the free daemon gives its CommandEvent property on the root window.
constexpr const char* kDaemonCommandType = "MagellanCmdType";

// Button numbering of the driver at hand. The free Linux daemon counts from 0, older drivers from 1.
enum class ButtonNumbering { FromOne, FromZero };
// The numbering of the driver whose CommandEvent property has type `propertyType`.
ButtonNumbering DriverNumbering(const ControllerAtoms& atoms, unsigned long propertyType);
// The library's button 1..8 for a number as the driver sent it.
int LibraryButtonNumber(int sent, ButtonNumbering numbering);

// One client message as received: its type atom, format (8, 16 or 32) and data as both views.
struct ControllerMessage {
    unsigned long type = 0;
    int format = 0;
    short s[10] = {};
    long l[5] = {};
};

// Three signed values packed as 11, 11 and 10 bits (two's complement) from bit 0 upwards.
void UnpackAxes(uint32_t packed, int& a, int& b, int& c);

// Motion in the 16-bit form the X11 driver sends (s[2..7]: tx, ty, tz, rx, ry, rz; buttons in
// s[2]), or in the 32-bit form with the packed translation in l[0] and rotation in l[1] (button
// number in l[0]).
ControllerEvent DecodeControllerEvent(const ControllerAtoms& atoms, const ControllerMessage& m);

// What a button press asks of the viewer besides changing the settings.
struct ButtonAction {
    bool zoomAll = false;
    bool cameraBack = false;
    bool acknowledge = false;
};
ButtonAction PressControllerButton(ControllerSettings& s, int button);

// Applies a motion to the camera (the caller then rebuilds projection and camera list).
void ApplyControllerMotion(const ControllerSettings& s, CameraState& c, ControllerMotion m);

// The library-wide settings, guarded: each viewer thread may change them.
ControllerSettings ReadControllerSettings();
ButtonAction PressLibraryButton(int button);
