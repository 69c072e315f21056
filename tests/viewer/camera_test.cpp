// Camera mathematics: basis, inverse, rotation, projection, zoom rectangle, views, scrolling, history.
#include "viewer/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kEps = 1e-9;

double Dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double Length(const double a[3]) {
    return std::sqrt(Dot(a, a));
}

// Normalised device x and y of an eye-space point under a projection.
void Project(const Matrix4 m, double x, double y, double z, double& nx, double& ny) {
    const double cx = m[0] * x + m[4] * y + m[8] * z + m[12], cy = m[1] * x + m[5] * y + m[9] * z + m[13],
                 cw = m[3] * x + m[7] * y + m[11] * z + m[15];
    nx = cx / cw;
    ny = cy / cw;
}

} // namespace

TEST(CameraMath, BasisRowsAreOrthonormalWithForwardAlongTheEye) {
    CameraState c;
    Matrix4 m;
    CameraBasis(c.eye, c.up, m);
    const double s[3] = {m[0], m[4], m[8]}, u[3] = {m[1], m[5], m[9]}, f[3] = {m[2], m[6], m[10]};
    EXPECT_NEAR(Length(s), 1, kEps);
    EXPECT_NEAR(Length(u), 1, kEps);
    EXPECT_NEAR(Dot(s, u), 0, kEps);
    EXPECT_NEAR(Dot(u, f), 0, kEps);
    EXPECT_NEAR(Dot(f, c.eye), 1, kEps); // initial eye is a unit vector
    EXPECT_EQ(m[15], 1);

    const double zero[3] = {0, 0, 0};
    CameraBasis(zero, c.up, m); // degenerate eye: zeros instead of a division by zero
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(m[k], 0) << k;
}

TEST(CameraMath, InverseUndoesTheMatrixAndLeavesASingularOneAlone) {
    const Matrix4 m = {2, 0.5, 0, 0, -1, 3, 0.25, 0, 0.5, 0, 1.5, 0, 4, -2, 7, 1};
    Matrix4 inv, product{};
    ASSERT_TRUE(Invert4(m, inv));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double v = 0;
            for (int k = 0; k < 4; ++k)
                v += m[k * 4 + r] * inv[c * 4 + k];
            product[c * 4 + r] = v;
        }
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(product[k], k % 5 == 0 ? 1 : 0, 1e-12) << k;

    Matrix4 singular{}, out;
    for (double& v : out)
        v = 42;
    EXPECT_FALSE(Invert4(singular, out));
    EXPECT_EQ(out[0], 42);
}

TEST(CameraMath, YawTurnsAboutTheWorldVerticalAsGlRotateDoes) {
    CameraState c;
    ApplyStandardView(c, 0); // eye (0, 0, -1)
    RotateView(c, 90, 0);
    EXPECT_NEAR(c.eye[0], -1, kEps);
    EXPECT_NEAR(c.eye[1], 0, kEps);
    EXPECT_NEAR(c.eye[2], 0, kEps);
    EXPECT_NEAR(c.up[1], 1, kEps);
    RotateView(c, -90, 0);
    EXPECT_NEAR(c.eye[2], -1, kEps);
}

TEST(CameraMath, PitchTurnsAboutTheCameraAxisAndKeepsTheFrameOrthonormal) {
    CameraState c;
    ApplyStandardView(c, 0);
    RotateView(c, 0, -30); // dragging the mouse down lifts the camera
    EXPECT_NEAR(c.eye[1], std::sin(30 * M_PI / 180), kEps);
    EXPECT_NEAR(c.eye[2], -std::cos(30 * M_PI / 180), kEps);
    for (int k = 0; k < 20; ++k)
        RotateView(c, 17, 11);
    EXPECT_NEAR(Length(c.eye), 1, 1e-9) << "eye keeps its length";
    EXPECT_NEAR(Length(c.up), 1, 1e-9);
    EXPECT_NEAR(Dot(c.eye, c.up), 0, 1e-9);
}

TEST(CameraMath, PerspectiveAndOrthographicShowTheCentreAlike) {
    CameraState c;
    ScrollOffsets s;
    Matrix4 p, o;
    ProjectionMatrix(c, s, true, 400, 400, p);
    ProjectionMatrix(c, s, false, 400, 400, o);
    double px, py, ox, oy;
    // A scene point one unit right of the centre, 5 units in front of the camera.
    Project(p, 1, 0, -kCameraDistance, px, py);
    Project(o, 1, 0, -kCameraDistance, ox, oy);
    EXPECT_NEAR(px, ox, 1e-6);
    // Zoom 0.8 fits a scene of extent 2 with a margin.
    EXPECT_GT(px, 0.85);
    EXPECT_LT(px, 1.0);
    // A wide window keeps the vertical scale and narrows the horizontal one.
    ProjectionMatrix(c, s, false, 800, 400, o);
    Project(o, 1, 1, -kCameraDistance, ox, oy);
    EXPECT_NEAR(ox * 2, oy, 1e-9);
}

TEST(CameraMath, PanAndScrollShiftTheProjection) {
    CameraState c;
    ScrollOffsets s;
    Matrix4 m;
    c.panX = 0.25;
    ProjectionMatrix(c, s, false, 300, 300, m);
    double x, y;
    Project(m, 0, 0, -kCameraDistance, x, y);
    EXPECT_NEAR(x, 0.25, kEps);
    c.panX = 0;
    // The full thumb travel pans across the scene: at offset 1 the point `reach` eye units right of
    // (below) the centre comes to the middle of the window, whatever the zoom, window or projection.
    // Scrolling right moves the scene left, scrolling down moves it up.
    for (double reach : {1.0, 2.5})
        for (double zoom : {0.8, 3.0})
            for (bool perspective : {false, true}) {
                SCOPED_TRACE(reach * 100 + zoom * 10 + perspective);
                c.zoom = zoom;
                s = {1, 1, reach, reach};
                ProjectionMatrix(c, s, perspective, 400, 300, m);
                Project(m, reach, -reach, -kCameraDistance, x, y);
                EXPECT_NEAR(x, 0, 1e-9);
                EXPECT_NEAR(y, 0, 1e-9);
                s = {-0.5, 0, reach, 2 * reach}; // halfway the other way
                ProjectionMatrix(c, s, perspective, 400, 300, m);
                Project(m, -0.5 * reach, 0, -kCameraDistance, x, y);
                EXPECT_NEAR(x, 0, 1e-9);
            }
}

TEST(CameraMath, ZoomRectangleFitsTheMarkedArea) {
    struct Case {
        PixelRect r;
        double zoom, panX, panY;
    } cases[] = {
        {{100, 100, 300, 300}, 1.6, 0, 0},  // centred half: twice the zoom
        {{300, 300, 100, 100}, 1.6, 0, 0},  // corners in any order
        {{200, 0, 400, 400}, 0.8, -0.5, 0}, // right half, full height: width limits
        {{0, 0, 200, 200}, 1.6, 1, -1},     // upper left quarter
    };
    for (const Case& t : cases) {
        CameraState c;
        ASSERT_TRUE(ZoomToRectangle(c, t.r, 400, 400));
        EXPECT_NEAR(c.zoom, t.zoom, kEps);
        EXPECT_NEAR(c.panX, t.panX, kEps);
        EXPECT_NEAR(c.panY, t.panY, kEps);
    }
    CameraState c;
    EXPECT_FALSE(ZoomToRectangle(c, {50, 50, 50, 200}, 400, 400)) << "zero width";
    EXPECT_FALSE(ZoomToRectangle(c, {50, 80, 200, 80}, 400, 400)) << "zero height";
    EXPECT_EQ(c.zoom, 0.8);
}

TEST(CameraMath, DragZoomScalesZoomAndPanTogether) {
    CameraState c;
    c.panX = 0.2, c.panY = -0.4;
    DragZoom(c, -0.5); // upwards: larger
    EXPECT_NEAR(c.zoom, 0.8 * 1.25, kEps);
    EXPECT_NEAR(c.panX, 0.25, kEps);
    EXPECT_NEAR(c.panY, -0.5, kEps);
    DragPan(c, 0.1, 0.1); // window y runs down, pan y up
    EXPECT_NEAR(c.panX, 0.35, kEps);
    EXPECT_NEAR(c.panY, -0.6, kEps);
}

// The scene point under the pointer keeps its pixel however far the wheel turns, in and out.
TEST(CameraMath, WheelZoomKeepsThePointUnderThePointer) {
    const int w = 400, h = 300;
    struct Case {
        int x, y, steps;
    };
    for (const Case k : {Case{300, 75, 1}, Case{10, 290, 3}, Case{200, 150, -2}, Case{0, 0, -1}}) {
        CameraState c;
        c.panX = 0.2, c.panY = -0.1;
        const double qx = (k.x - w / 2.0) / (w / 2.0), qy = (h - k.y - h / 2.0) / (h / 2.0);
        // The scene point (zoom-free units) that shows under the pointer before.
        const double px = (qx - c.panX) / c.zoom, py = (qy - c.panY) / c.zoom;
        const double zoom = c.zoom;
        WheelZoom(c, k.x, k.y, w, h, k.steps);
        EXPECT_NEAR(c.zoom, zoom * std::pow(1.25, k.steps), kEps);
        EXPECT_NEAR(c.zoom * px + c.panX, qx, kEps);
        EXPECT_NEAR(c.zoom * py + c.panY, qy, kEps);
    }
    CameraState still;
    WheelZoom(still, 10, 10, 0, 0, 1); // no window yet: nothing
    EXPECT_EQ(still.zoom, 0.8);
}

TEST(CameraMath, StandardViewsSetEyeAndUpOnly) {
    const double expected[6][6] = {{0, 0, -1, 0, 1, 0}, {0, 0, 1, 0, 1, 0}, {-1, 0, 0, 0, 1, 0},
                                   {1, 0, 0, 0, 1, 0},  {0, 1, 0, 0, 0, 1}, {0, -1, 0, 0, 0, -1}};
    for (int v = 0; v < 6; ++v) {
        CameraState c;
        c.zoom = 2;
        c.panX = 0.3;
        ASSERT_TRUE(ApplyStandardView(c, v));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(c.eye[k], expected[v][k]) << v;
            EXPECT_EQ(c.up[k], expected[v][3 + k]) << v;
        }
        EXPECT_EQ(c.zoom, 2);
        EXPECT_EQ(c.panX, 0.3);
    }
    CameraState c;
    EXPECT_FALSE(ApplyStandardView(c, 6));
    EXPECT_FALSE(ApplyStandardView(c, -1));
    EXPECT_EQ(c.eye[2], CameraState().eye[2]);
}

TEST(CameraMath, ZoomAllRecentresButKeepsTheDirection) {
    CameraState c;
    ScrollOffsets s{0.3, -0.2};
    RotateView(c, 40, 10);
    const CameraState turned = c;
    c.zoom = 3, c.panX = 1, c.panY = -1;
    ZoomAllCamera(c, s);
    EXPECT_EQ(c.zoom, 0.8);
    EXPECT_EQ(c.panX, 0);
    EXPECT_EQ(c.panY, 0);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(c.eye[k], turned.eye[k]);
}

TEST(CameraMath, ScrollRequestsMoveTheOffset) {
    struct Case {
        ScrollRequest request;
        int position;
        double offset;
        bool changed;
    } cases[] = {
        {ScrollRequest::LineUp, 0, -0.001, true},     {ScrollRequest::LineDown, 0, 0.001, true},
        {ScrollRequest::PageUp, 0, -0.01, true},      {ScrollRequest::PageDown, 0, 0.01, true},
        {ScrollRequest::ThumbTrack, 1500, 0.5, true}, {ScrollRequest::ThumbPosition, 250, -0.75, true},
        {ScrollRequest::Other, 1500, 0, false},
    };
    for (const Case& t : cases) {
        double offset = 0;
        EXPECT_EQ(ApplyScroll(offset, t.request, t.position), t.changed);
        EXPECT_NEAR(offset, t.offset, kEps);
    }
    EXPECT_EQ(ScrollPosition(0), 1000);
    EXPECT_EQ(ScrollPosition(0.5), 1500);
    EXPECT_EQ(ScrollPosition(-0.25), 750);
    EXPECT_EQ(ScrollPosition(1e300), 1000 + 1000000000) << "absurd offsets stay defined";
}

TEST(CameraMath, HistoryRestoresInReverseOrderAndDiscardsWithoutRestoring) {
    CameraHistory h;
    CameraState c;
    EXPECT_FALSE(h.PopRestore(c)) << "empty history does nothing";
    c.zoom = 1;
    h.Push(c);
    c.zoom = 2;
    h.Push(c);
    c.zoom = 3;
    h.Push(c);
    h.Discard();
    c.zoom = 9;
    ASSERT_TRUE(h.PopRestore(c));
    EXPECT_EQ(c.zoom, 2); // the third was discarded
    ASSERT_TRUE(h.PopRestore(c));
    EXPECT_EQ(c.zoom, 1);
    EXPECT_EQ(h.Size(), 0u);
}
