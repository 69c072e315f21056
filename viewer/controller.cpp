/*
 * Decodes the 3D controller's client messages into motions and button events and maps the driver's
 * button numbers to the library's. Button presses change a ControllerSettings, and motions change
 * a CameraState through RotateView plus pan and zoom arithmetic. The settings live in one
 * process-wide object behind a mutex. ReadControllerSettings hands out a copy that a viewer passes
 * to ApplyControllerMotion, and PressLibraryButton changes the shared object under the lock.
 */
#include "viewer/controller.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

// Masks to the low bits, then the XOR-and-subtract sign-extends. Example with 11 bits: 0x7FF gives
// 1023 - 1024 = -1, and 0x3FF gives 2047 - 1024 = 1023.
int SignExtend(uint32_t v, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    v &= (1u << bits) - 1;
    return int(v ^ sign) - int(sign);
}

// Keeps only the strictly largest component of three (all three when none is strictly largest).
void KeepDominant(int& a, int& b, int& c) {
    const int A = std::abs(a), B = std::abs(b), C = std::abs(c);
    // Ties leave everything, for example (5, 5, 1) stays unchanged.
    if (A > B && A > C) {
        b = c = 0;
    } else if (B > A && B > C) {
        a = c = 0;
    } else if (C > A && C > B) {
        a = b = 0;
    }
}

int LargestAbs(int a, int b, int c) {
    return std::max(std::abs(a), std::max(std::abs(b), std::abs(c)));
}

// Sensitivity steps of 0.5 up to 4.5, then back to 1.0.
bool StepSensitivity(double& v) {
    // Returns true only on the wrap, so PressControllerButton acknowledges only then. From 1.0 the
    // steps run 1.5 .. 4.5, and the next step gives 1.0.
    v += 0.5;
    if (v > 4.5) {
        v = 1.0;
        return true;
    }
    return false;
}

struct LibrarySettings {
    std::mutex lock;
    ControllerSettings settings;
};

LibrarySettings& Library() {
    // The function-local static is constructed once, on the first call, even with concurrent
    // callers.
    static LibrarySettings library; // shared by all viewers for the library's lifetime
    return library;
}

} // namespace

void UnpackAxes(uint32_t packed, int& a, int& b, int& c) {
    // Bits 0..10, 11..21 and 22..31 hold the three values.
    a = SignExtend(packed, 11);
    b = SignExtend(packed >> 11, 11);
    c = SignExtend(packed >> 22, 10);
}

ControllerEvent DecodeControllerEvent(const ControllerAtoms& atoms, const ControllerMessage& m) {
    ControllerEvent e;
    // Unset atoms are 0, so a type of 0 is rejected first to keep it from matching them. A type
    // matching no atom also stays None.
    if (m.type == 0 || (m.format != 16 && m.format != 32)) return e;
    if (m.type == atoms.motion) {
        e.kind = ControllerEventKind::Motion;
        ControllerMotion& v = e.motion;
        if (m.format == 16) {
            v = {m.s[2], m.s[3], m.s[4], m.s[5], m.s[6], m.s[7]};
        } else {
            UnpackAxes(uint32_t(m.l[0]), v.tx, v.ty, v.tz);
            UnpackAxes(uint32_t(m.l[1]), v.rx, v.ry, v.rz);
        }
    } else if (m.type == atoms.buttonPress || m.type == atoms.buttonRelease) {
        e.kind = m.type == atoms.buttonPress ? ControllerEventKind::Press : ControllerEventKind::Release;
        e.button = m.format == 16 ? m.s[2] : int(m.l[0]);
    }
    return e;
}

// A daemonType of 0 has not been set and never selects FromZero, even for a property type of 0.
ButtonNumbering DriverNumbering(const ControllerAtoms& atoms, unsigned long propertyType) {
    return atoms.daemonType != 0 && propertyType == atoms.daemonType ? ButtonNumbering::FromZero
                                                                     : ButtonNumbering::FromOne;
}

int LibraryButtonNumber(int sent, ButtonNumbering numbering) {
    return numbering == ButtonNumbering::FromZero ? sent + 1 : sent;
}

// Buttons outside 1..8 change nothing and are not acknowledged.
ButtonAction PressControllerButton(ControllerSettings& s, int button) {
    ButtonAction a;
    switch (button) {
    case 1:
        s.translation = !s.translation, a.acknowledge = true;
        break;
    case 2:
        s.rotation = !s.rotation, a.acknowledge = true;
        break;
    case 3:
        s.dominantAxis = !s.dominantAxis, a.acknowledge = true;
        break;
    case 4:
        a.zoomAll = a.acknowledge = true;
        break;
    case 5:
        a.acknowledge = StepSensitivity(s.translationSensitivity);
        break;
    case 6:
        a.acknowledge = StepSensitivity(s.rotationSensitivity);
        break;
    case 7:
        s.translationSensitivity = s.rotationSensitivity = 1.0;
        a.acknowledge = true;
        break;
    case 8:
        a.cameraBack = a.acknowledge = true;
        break;
    default:
        break;
    }
    return a;
}

void ApplyControllerMotion(const ControllerSettings& s, CameraState& c, ControllerMotion m) {
    if (s.dominantAxis) {
        KeepDominant(m.tx, m.ty, m.tz);
        KeepDominant(m.rx, m.ry, m.rz);
        // With both kinds enabled only the larger group survives. A tie zeroes translation.
        if (s.translation && s.rotation) {
            if (LargestAbs(m.tx, m.ty, m.tz) > LargestAbs(m.rx, m.ry, m.rz))
                m.rx = m.ry = 0;
            else
                m.tx = m.ty = m.tz = 0;
        }
    }
    // ry = 80 yaws by 1 degree at sensitivity 1. rz is never used.
    if (s.rotation) RotateView(c, m.ry / 80.0 * s.rotationSensitivity, -m.rx / 80.0 * s.rotationSensitivity);
    if (s.translation) {
        const double k = s.translationSensitivity / 10000.0;
        c.panX += m.tx * k;
        c.panY += m.ty * k;
        // Example: tz = 1000 at sensitivity 1 gives factor 1.1. The pan is scaled with the zoom so
        // the view centre stays in place.
        const double factor = 1 + m.tz * k;
        c.zoom *= factor;
        c.panX *= factor;
        c.panY *= factor;
    }
}

ControllerSettings ReadControllerSettings() {
    LibrarySettings& l = Library();
    std::lock_guard<std::mutex> guard(l.lock);
    return l.settings;
}

ButtonAction PressLibraryButton(int button) {
    LibrarySettings& l = Library();
    std::lock_guard<std::mutex> guard(l.lock);
    return PressControllerButton(l.settings, button);
}
