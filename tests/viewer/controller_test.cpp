// The 3D controller: decoding the driver's client messages, the button table, motion to camera.
#include "viewer/controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

// Arbitrary atom numbers for the message types; they only need to differ from one another and from
// 999, which the decoder must reject as unknown.
const ControllerAtoms kAtoms{101, 102, 103, 104};

uint32_t Pack(int a, int b, int c) {
    // Inverse of UnpackAxes: bits 0-10 hold the first axis, 11-21 the second, 22-31 the third,
    // each in two's complement. For example, Pack(-1, 0, 0) stores 0x7FF, which the decoder must
    // sign-extend back to -1, and -1024 stores 0x400.
    return (uint32_t(a) & 0x7FF) | ((uint32_t(b) & 0x7FF) << 11) | ((uint32_t(c) & 0x3FF) << 22);
}

// Same view: zoom, pan, eye and the camera basis (an up vector that is only re-orthogonalised
// shows the same picture).
bool SameCamera(const CameraState& a, const CameraState& b) {
    // Zoom and pan must match exactly; eye and basis only to 1e-12, so a camera whose up vector
    // was merely re-orthogonalised still counts as the same view.
    bool same = a.zoom == b.zoom && a.panX == b.panX && a.panY == b.panY;
    Matrix4 ma, mb;
    CameraBasis(a.eye, a.up, ma);
    CameraBasis(b.eye, b.up, mb);
    // Comparing the basis matrices rather than the raw up vectors lets an up vector that changed
    // only in its component along the eye still compare equal.
    for (int k = 0; k < 16; ++k)
        same = same && std::fabs(ma[k] - mb[k]) < 1e-12;
    for (int k = 0; k < 3; ++k)
        same = same && std::fabs(a.eye[k] - b.eye[k]) < 1e-12;
    return same;
}

} // namespace

// Each case includes both range ends, -1024 and 1023 for the eleven-bit fields and -512 and 511
// for the ten-bit one, so sign extension is checked at its limits.
TEST(Controller, UnpacksElevenElevenAndTenBitTwosComplement) {
    const int cases[][3] = {{0, 0, 0}, {1, -1, 1}, {1023, -1024, 511}, {-1024, 1023, -512}, {-7, 300, -200}};
    for (const auto& c : cases) {
        int a, b, d;
        UnpackAxes(Pack(c[0], c[1], c[2]), a, b, d);
        EXPECT_EQ(a, c[0]);
        EXPECT_EQ(b, c[1]);
        EXPECT_EQ(d, c[2]);
    }
}

TEST(Controller, DecodesMotionAndButtonsInBothMessageForms) {
    ControllerMessage m;
    m.type = kAtoms.motion;
    m.format = 16; // the driver's short form: six axes from the third short on
    const short axes[6] = {10, -20, 30, -40, 50, -60};
    for (int k = 0; k < 6; ++k)
        m.s[2 + k] = axes[k];
    ControllerEvent e = DecodeControllerEvent(kAtoms, m);
    ASSERT_EQ(e.kind, ControllerEventKind::Motion);
    EXPECT_EQ(e.motion.tx, 10);
    EXPECT_EQ(e.motion.rz, -60);

    // In the 32-bit form, l[0] carries tx, ty and tz and l[1] carries rx, ry and rz, each packed
    // as Pack lays them out.
    ControllerMessage packed;
    packed.type = kAtoms.motion;
    packed.format = 32;
    packed.l[0] = long(Pack(5, -6, 7));
    packed.l[1] = long(Pack(-300, 400, -500));
    e = DecodeControllerEvent(kAtoms, packed);
    ASSERT_EQ(e.kind, ControllerEventKind::Motion);
    EXPECT_EQ(e.motion.ty, -6);
    EXPECT_EQ(e.motion.rx, -300);
    EXPECT_EQ(e.motion.rz, -500);

    ControllerMessage press;
    press.type = kAtoms.buttonPress;
    press.format = 16;
    press.s[2] = 5;
    e = DecodeControllerEvent(kAtoms, press);
    EXPECT_EQ(e.kind, ControllerEventKind::Press);
    EXPECT_EQ(e.button, 5);
    press.type = kAtoms.buttonRelease;
    EXPECT_EQ(DecodeControllerEvent(kAtoms, press).kind, ControllerEventKind::Release);

    // A known format with an unknown type, and then a known type with a format that is neither 16
    // nor 32, must both decode to None rather than to a half-filled event.
    ControllerMessage other = press;
    other.type = 999;
    EXPECT_EQ(DecodeControllerEvent(kAtoms, other).kind, ControllerEventKind::None);
    other = m;
    other.format = 8;
    EXPECT_EQ(DecodeControllerEvent(kAtoms, other).kind, ControllerEventKind::None) << "malformed";
}

// Button 5 raises translation sensitivity in steps of 0.5 up to 4.5, then wraps to 1.0. It
// acknowledges only on the wrap, so eight presses trace 1.5 through 4.5 and back.
TEST(Controller, SensitivityStepsUpToFourAndAHalfThenReturns) {
    ControllerSettings s;
    const double steps[8] = {1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 1.0};
    for (int k = 0; k < 8; ++k) {
        const ButtonAction a = PressControllerButton(s, 5);
        EXPECT_DOUBLE_EQ(s.translationSensitivity, steps[k]) << k;
        EXPECT_EQ(a.acknowledge, k == 7) << "acknowledged only when it returns to 1.0";
    }
    // Whatever buttons 6 and 5 have changed, button 7 puts both sensitivities back to 1.0 and
    // acknowledges.
    PressControllerButton(s, 6);
    PressControllerButton(s, 5);
    EXPECT_TRUE(PressControllerButton(s, 7).acknowledge);
    EXPECT_EQ(s.translationSensitivity, 1.0);
    EXPECT_EQ(s.rotationSensitivity, 1.0);
}

TEST(Controller, ButtonTable) {
    ControllerSettings s;
    EXPECT_TRUE(PressControllerButton(s, 1).acknowledge);
    EXPECT_FALSE(s.translation);
    PressControllerButton(s, 2);
    EXPECT_FALSE(s.rotation);
    PressControllerButton(s, 3);
    EXPECT_TRUE(s.dominantAxis);
    const ButtonAction zoom = PressControllerButton(s, 4);
    EXPECT_TRUE(zoom.zoomAll && zoom.acknowledge && !zoom.cameraBack);
    const ButtonAction back = PressControllerButton(s, 8);
    EXPECT_TRUE(back.cameraBack && back.acknowledge && !back.zoomAll);
    // Buttons outside the table, including 0 and negatives, must yield an empty action instead of
    // indexing past it.
    for (int button : {0, 9, 31, -1}) {
        const ButtonAction none = PressControllerButton(s, button);
        EXPECT_FALSE(none.acknowledge || none.zoomAll || none.cameraBack) << button;
    }
}

TEST(Controller, MotionPansZoomsAndTurns) {
    ControllerSettings s;
    CameraState c;
    // At sensitivity 1, one count of tx or ty pans 1e-4, so 100 gives 0.01 and -200 gives -0.02.
    ApplyControllerMotion(s, c, {100, -200, 0, 0, 0, 0});
    EXPECT_NEAR(c.panX, 0.01, 1e-12);
    EXPECT_NEAR(c.panY, -0.02, 1e-12);
    // A tz of 1000 multiplies zoom by 1.1, and the existing pan scales with it, so 0.01 becomes
    // 0.011 and the same scene point stays put.
    ApplyControllerMotion(s, c, {0, 0, 1000, 0, 0, 0});
    EXPECT_NEAR(c.zoom, 0.8 * 1.1, 1e-12);
    EXPECT_NEAR(c.panX, 0.011, 1e-12);

    CameraState t;
    // The standard view gives a known eye of (0, 0, -1), so the yaw result can be checked against
    // a fixed vector; 80 counts of ry make one degree.
    ApplyStandardView(t, 0);
    ApplyControllerMotion(s, t, {0, 0, 0, 0, 80 * 90, 0}); // yaw 90 degrees
    EXPECT_NEAR(t.eye[0], -1, 1e-9);
}

TEST(Controller, MotionCases) {
    struct Case {
        const char* what;
        ControllerSettings settings;
        ControllerMotion motion;
        bool changes;
        bool zoomOnly;
    };
    // Each settings copy changes one flag from the defaults, so each case isolates the effect of
    // that flag.
    ControllerSettings dominant;
    dominant.dominantAxis = true;
    ControllerSettings noRotation;
    noRotation.rotation = false;
    ControllerSettings noTranslation;
    noTranslation.translation = false;
    const Case cases[] = {
        {"dominant push along tz only zooms", dominant, {30, -20, 200, 40, 10, 5}, true, true},
        {"rotation off: twists do nothing", noRotation, {0, 0, 0, 300, -200, 100}, false, false},
        {"translation off: pushes do nothing", noTranslation, {300, 200, -100, 0, 0, 0}, false, false},
        {"rz alone does nothing", ControllerSettings{}, {0, 0, 0, 0, 0, 250}, false, false},
    };
    for (const Case& t : cases) {
        CameraState c;
        // A nonzero pan makes the zoom-only case observable: a pure zoom must scale the pan along
        // with the zoom, keeping panX / zoom constant.
        c.panX = 0.1;
        const CameraState before = c;
        ApplyControllerMotion(t.settings, c, t.motion);
        EXPECT_EQ(!SameCamera(before, c), t.changes) << t.what;
        if (t.zoomOnly) {
            EXPECT_NE(c.zoom, before.zoom) << t.what;
            EXPECT_NEAR(c.panX / c.zoom, before.panX / before.zoom, 1e-12) << t.what << ": no pan of its own";
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(c.eye[k], before.eye[k], 1e-12) << t.what;
        }
    }
    // Equal largest components in one group are all kept: tx and ty both pan.
    CameraState c;
    // With the dominant axis on and rotation off, tx and ty tie for the largest translation
    // component, and both must survive the selection while the smaller tz is dropped.
    ControllerSettings onlyTranslation = dominant;
    onlyTranslation.rotation = false;
    ApplyControllerMotion(onlyTranslation, c, {50, 50, 10, 0, 0, 0});
    EXPECT_GT(c.panX, 0);
    EXPECT_GT(c.panY, 0);
}

namespace {

// The 20 data bytes of a client message as the free Linux daemon fills them (format 16, host byte
// order, little-endian here): for a button, s[2] is the 0-based button number and the other shorts
// are whatever its stack held; for a motion, s[0] = s[1] = 0, six axes and the period in s[8].
ControllerMessage FromDaemonBytes(unsigned long type, const unsigned char (&bytes)[20]) {
    ControllerMessage m;
    m.type = type;
    m.format = 16;
    // Rebuilds each short from a little-endian byte pair. Casting through uint16_t before short
    // makes a high byte of 0xFF negative; for example, 0xFFFE gives -2.
    for (int k = 0; k < 10; ++k)
        m.s[k] = short(uint16_t(bytes[2 * k] | bytes[2 * k + 1] << 8));
    return m;
}

} // namespace

TEST(Controller, TheDaemonsZeroBasedButtonsReachTheWholeTable) {
    ControllerAtoms atoms = kAtoms;
    atoms.daemonType = 105;
    // Only a message whose type equals daemonType counts as zero-based. Any other type, or an
    // atoms set without that type, is treated as one-based.
    ASSERT_EQ(DriverNumbering(atoms, 105), ButtonNumbering::FromZero);
    EXPECT_EQ(DriverNumbering(atoms, 33 /* XA_WINDOW */), ButtonNumbering::FromOne);
    EXPECT_EQ(DriverNumbering(kAtoms, 0), ButtonNumbering::FromOne) << "type atom unknown";

    // First button of the device: bnum 0, with stack garbage around it.
    const unsigned char first[20] = {0xEF, 0xBE, 0xAD, 0xDE, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44,
                                     0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    ControllerEvent e = DecodeControllerEvent(atoms, FromDaemonBytes(atoms.buttonPress, first));
    ASSERT_EQ(e.kind, ControllerEventKind::Press);
    EXPECT_EQ(e.button, 0);
    ControllerSettings s;
    EXPECT_TRUE(
        PressControllerButton(s, LibraryButtonNumber(e.button, ButtonNumbering::FromZero)).acknowledge);
    EXPECT_FALSE(s.translation) << "the first button toggles translation";

    // bnum 3 is zoom all, bnum 7 steps the camera back; the same numbers from a 1-based driver
    // mean the third and seventh entries.
    struct Case {
        unsigned char bnum;
        ButtonNumbering numbering;
        bool zoomAll, cameraBack;
    };
    const Case cases[] = {{3, ButtonNumbering::FromZero, true, false},
                          {7, ButtonNumbering::FromZero, false, true},
                          {4, ButtonNumbering::FromOne, true, false},
                          {8, ButtonNumbering::FromOne, false, true},
                          {8, ButtonNumbering::FromZero, false, false}};
    for (const Case& c : cases) {
        unsigned char bytes[20];
        // Starting from the same garbage bytes means only the button number differs between cases.
        std::copy(std::begin(first), std::end(first), bytes);
        // bytes[4] and bytes[5] become s[2], the button field; only the low byte is overwritten.
        bytes[4] = c.bnum;
        e = DecodeControllerEvent(atoms, FromDaemonBytes(atoms.buttonPress, bytes));
        ControllerSettings fresh;
        // Zero-based 3 and 7 shift up to table buttons 4 and 8, while one-based 4 and 8 pass
        // unchanged. A zero-based 8 lands on 9, which is outside the table, so the action is
        // empty.
        const ButtonAction a = PressControllerButton(fresh, LibraryButtonNumber(e.button, c.numbering));
        EXPECT_EQ(a.zoomAll, c.zoomAll) << int(c.bnum);
        EXPECT_EQ(a.cameraBack, c.cameraBack) << int(c.bnum);
    }

    // A motion: tx 10, ty -2, tz 300, rx -40, ry 1800, rz 0, period 16 ms.
    const unsigned char motion[20] = {0,    0,    0,    0,    10, 0, 0xFE, 0xFF, 0x2C, 0x01,
                                      0xD8, 0xFF, 0x08, 0x07, 0,  0, 16,   0,    0,    0};
    // In the motion bytes, s[0] and s[1] are zero and the axes start at s[2]; the period in s[8]
    // is not part of the decoded motion checked here.
    e = DecodeControllerEvent(atoms, FromDaemonBytes(atoms.motion, motion));
    ASSERT_EQ(e.kind, ControllerEventKind::Motion);
    EXPECT_EQ(e.motion.tx, 10);
    EXPECT_EQ(e.motion.ty, -2);
    EXPECT_EQ(e.motion.tz, 300);
    EXPECT_EQ(e.motion.rx, -40);
    EXPECT_EQ(e.motion.ry, 1800);
    EXPECT_EQ(e.motion.rz, 0);
}
