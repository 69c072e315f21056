/*
 * Computes the viewer's projection matrix and every change to its camera state, from mouse drags,
 * the wheel, zoom rectangles, standard views, scroll bars and zoom-to-fit. A CameraState holds an
 * eye direction, an up vector, a zoom and a pan in device units. RotateView turns eye and up
 * through CameraBasis and Invert4. ProjectionMatrix places pan, zoom and scroll shift in front of
 * a perspective or orthographic matrix, and FitCamera projects scene points through that same
 * matrix at zoom 1 to choose zoom and pan. Matrices are column-major double[16], and
 * ScrollPosition and ApplyScroll convert between offsets and the 0..2000 scroll-bar positions in
 * both directions.
 */
#include "viewer/camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
// Scale of the projection per unit of zoom.
constexpr double kZoomScale = 0.005;
// Depth range for the default camera distance; ProjectionMatrix scales both planes by distance /
// kCameraDistance.
constexpr double kNear = 1.0, kFar = 100.0;
// Half the field of view of the orthographic box, 0.05 degrees, in radians.
constexpr double kHalfOrthoAngle = 0.0008726646259722223;

void Identity(Matrix4 m) {
    std::fill(m, m + 16, 0.0);
    m[0] = m[5] = m[10] = m[15] = 1;
}

// out = a * b (column-major); out may alias neither.
void Multiply(const Matrix4 a, const Matrix4 b, Matrix4 out) {
    // Element (row r, column c) sits at c * 4 + r, so each output element is the sum over k of
    // a(r, k) * b(k, c).
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double v = 0;
            for (int k = 0; k < 4; ++k)
                v += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = v;
        }
}

// Computes m := m * b through a temporary, because Multiply must not write into its own input.
// Right-multiplying means b acts on a vertex before everything already in m.
void MultiplyInPlace(Matrix4 m, const Matrix4 b) {
    Matrix4 t;
    Multiply(m, b, t);
    std::memcpy(m, t, sizeof t);
}

// Applies only the upper three rows with w taken as 1, so there is no perspective divide. This
// suffices for the rotation-only matrices of RotateView.
void Transform(const Matrix4 m, double v[3]) {
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2] + m[12 + i];
    std::copy(r, r + 3, v);
}

} // namespace

void Normalise(double v[3]) {
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k)
        v[k] = len > 0 ? v[k] / len : 0.0;
}

// Builds the result in a temporary first, so out may be the same array as a or b.
void Cross(const double a[3], const double b[3], double out[3]) {
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::copy(r, r + 3, out);
}

// Because the three rows are orthonormal, Transform with this matrix takes the eye direction to
// (0, 0, |eye|) and puts the camera's side vector on the x axis. When eye is parallel to up, s and
// u both normalise to zero vectors.
void CameraBasis(const double eye[3], const double up[3], Matrix4 out) {
    double f[3] = {eye[0], eye[1], eye[2]}, s[3], u[3];
    Normalise(f);
    Cross(f, up, s);
    Normalise(s);
    Cross(s, f, u);
    Normalise(u);
    std::fill(out, out + 16, 0.0);
    for (int k = 0; k < 3; ++k) {
        out[4 * k] = s[k];
        out[4 * k + 1] = u[k];
        out[4 * k + 2] = f[k];
    }
    out[15] = 1;
}

bool Invert4(const Matrix4 m, Matrix4 out) {
    // Cofactor expansion over 2 x 2 sub-determinants of the upper and lower row pairs.
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first column, whose entries are m[0..3], against the cofactors already
    // stored in inv[0], inv[4], inv[8] and inv[12].
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0) return false;
    for (int k = 0; k < 16; ++k)
        out[k] = inv[k] / det;
    return true;
}

// Rodrigues rotation matrix applied to v. A normalised copy of the axis is used, so the caller's
// axis is left unchanged. Example: 90 degrees about (0, 1, 0) gives c = 0 and s = 1 and turns (1,
// 0, 0) into (0, 0, -1). A zero axis normalises to zeros, and the result is then v scaled by
// cos(deg).
void RotateVector(double v[3], double deg, const double axis[3]) {
    double a[3] = {axis[0], axis[1], axis[2]};
    Normalise(a);
    const double c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad), t = 1 - c;
    const double x = a[0], y = a[1], z = a[2];
    const double r[3] = {(x * x * t + c) * v[0] + (x * y * t - z * s) * v[1] + (x * z * t + y * s) * v[2],
                         (y * x * t + z * s) * v[0] + (y * y * t + c) * v[1] + (y * z * t - x * s) * v[2],
                         (x * z * t - y * s) * v[0] + (y * z * t + x * s) * v[1] + (z * z * t + c) * v[2]};
    std::copy(r, r + 3, v);
}

// The pitch axis must be the camera's own side vector. The steps are: yaw in world space, switch
// into the camera frame where that side vector is world x, pitch about x, then switch back.
void RotateView(CameraState& c, double yaw, double pitch) {
    static constexpr double kY[3] = {0, 1, 0}, kX[3] = {1, 0, 0};
    RotateVector(c.eye, yaw, kY);
    RotateVector(c.up, yaw, kY);
    Normalise(c.up);
    Matrix4 L, inverse;
    CameraBasis(c.eye, c.up, L);
    // After this transform, eye lies on the +z axis, so the rotation about x below turns it in its
    // own vertical plane.
    Transform(L, c.eye);
    Transform(L, c.up);
    RotateVector(c.eye, pitch, kX);
    RotateVector(c.up, pitch, kX);
    Normalise(c.up);
    // L is orthonormal, so its inverse is its transpose. When L is singular (degenerate basis) the
    // vectors stay in camera coordinates.
    if (Invert4(L, inverse)) {
        Transform(inverse, c.eye);
        Transform(inverse, c.up);
    }
    // Re-orthogonalises up against the new eye, so that accumulated rounding never lets up drift
    // out of the eye plane for the next CameraBasis.
    double f[3] = {c.eye[0], c.eye[1], c.eye[2]}, s[3];
    Normalise(f);
    Cross(f, c.up, s);
    Normalise(s);
    Cross(s, f, c.up);
    Normalise(c.up);
}

// Because each factor is right-multiplied, clip coordinates first get the projection, then the
// scroll shift, then the zoom on x and y, then the pan. Translations on clip coordinates are
// scaled by w, so after the divide the pan adds exactly panX and panY.
void ProjectionMatrix(const CameraState& c, const ScrollOffsets& s, bool perspective, int w, int h,
                      Matrix4 out, double distance) {
    Identity(out);
    Matrix4 m;
    Identity(m);
    m[12] = c.panX, m[13] = c.panY;
    MultiplyInPlace(out, m);
    Identity(m);
    m[0] = m[5] = c.zoom * kZoomScale;
    MultiplyInPlace(out, m);
    // A zero or negative height would divide by zero, so aspect falls back to 1.
    const double aspect = h > 0 ? double(w) / double(h) : 1.0;
    // The scroll shift is made in scene units: divided by the half extents of the view box at the
    // scene centre it is the same for both projections and every camera distance.
    const double boxTop = kCameraDistance * std::tan(kHalfOrthoAngle), boxRight = boxTop * aspect;
    auto usable = [](double reach) { return std::isfinite(reach) && reach > 0 ? reach : 1.0; };
    Identity(m);
    // Example: s.x = 0.5, reachX = 2 and aspect 1 give boxRight ≈ 0.004363 and a shift of ≈ -229
    // clip units, which is one scene unit sideways at the centre. The x shift is negated and the y
    // shift is not.
    m[12] = -s.x * usable(s.reachX) / boxRight, m[13] = s.y * usable(s.reachY) / boxTop;
    MultiplyInPlace(out, m);
    // Example: distance 10 gives k = 2, near 2 and far 200. A missing, zero or non-finite distance
    // keeps k = 1.
    const double k = std::isfinite(distance) && distance > 0 ? distance / kCameraDistance : 1.0;
    const double nearPlane = kNear * k, farPlane = kFar * k;
    std::fill(m, m + 16, 0.0);
    if (perspective) {
        // Half the field of view equals kHalfOrthoAngle, so f / aspect * x / (5k) equals x /
        // right. The scene centre therefore shows at the same size as in the orthographic box at
        // any distance.
        const double f = k / std::tan(kFieldOfViewDeg * kDegToRad / 2);
        m[0] = f / aspect;
        m[5] = f;
        m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
        m[11] = -1;
        m[14] = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    } else {
        // The orthographic box is the same fixed box used for the scroll shift, independent of
        // distance.
        const double top = kCameraDistance * std::tan(kHalfOrthoAngle), right = top * aspect;
        m[0] = 1 / right;
        m[5] = 1 / top;
        // Maps eye z = -near to -1 and z = -far to +1.
        m[10] = -2 / (farPlane - nearPlane);
        m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
        m[15] = 1;
    }
    MultiplyInPlace(out, m);
}

// Example: radius 3.464 gives k = 2 and distance 20. Radius 20 would give about 667, which the cap
// limits to 100.
double CameraDistanceFor(double radius) {
    // Half the diagonal of the scene's own box, which is scaled to 2 along its longest side.
    constexpr double kBoxRadius = 1.7320508075688772, kFarthest = 20 * kCameraDistance;
    if (!std::isfinite(radius) || radius <= kBoxRadius) return kCameraDistance;
    // Growing with the square keeps the farthest point's magnification falling towards 1 instead of
    // staying at that of the box's corner (5 / (5 - 1.73)): a tall spindle seen from above keeps
    // its size.
    const double k = radius / kBoxRadius;
    return std::min(kCameraDistance * k * k, kFarthest);
}

// First applies the fixed zoom all, which sets pan and scroll to 0. It then projects at zoom 1, so
// each point's device coordinate is its unit value, and a zoom z with pan p puts it at z * x + p.
void FitCamera(CameraState& c, ScrollOffsets& s, const Matrix4 modelview,
               const std::vector<ScenePoint>& points, bool perspective, int w, int h, double distance) {
    ZoomAllCamera(c, s);
    CameraState unit = c;
    unit.zoom = 1;
    Matrix4 projection, m;
    ProjectionMatrix(unit, s, perspective, w, h, projection, distance);
    Multiply(projection, modelview, m);
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
    for (const ScenePoint& p : points) {
        double v[4];
        for (int r = 0; r < 4; ++r)
            v[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        // The negated comparison also drops a NaN w. Points at or behind the eye plane would flip
        // sign in the divide.
        if (!(v[3] > 1e-12) || !std::isfinite(v[0]) || !std::isfinite(v[1])) continue; // behind the camera
        x0 = std::min(x0, v[0] / v[3]), x1 = std::max(x1, v[0] / v[3]);
        y0 = std::min(y0, v[1] / v[3]), y1 = std::max(y1, v[1] / v[3]);
    }
    // With no point kept, x0 is still HUGE_VAL and the test fails. The fixed zoom all from the
    // start then stands.
    if (!(x1 >= x0) || !(y1 >= y0)) return;
    // Normalised device coordinates grow linearly with the zoom; the pan adds to them.
    const double wx = x1 - x0, wy = y1 - y0;
    // Solves z * x0 + p = -kFitShare and z * x1 + p = kFitShare. Example: x from -0.2 to 0.6 and y
    // from -0.1 to 0.1 give zx = 2.25 and zy = 9. So zoom = 2.25 and panX = -0.45, which maps the
    // ends to ±0.9. A zero extent in one direction sets no limit there.
    const double zx = wx > 0 ? 2 * kFitShare / wx : HUGE_VAL, zy = wy > 0 ? 2 * kFitShare / wy : HUGE_VAL;
    const double zoom = std::min(zx, zy);
    // A single point gives an infinite zoom in both directions and is rejected here.
    if (!std::isfinite(zoom) || zoom <= 0) return;
    c.zoom = zoom;
    c.panX = -zoom * (x0 + x1) / 2;
    c.panY = -zoom * (y0 + y1) / 2;
}

bool ZoomToRectangle(CameraState& c, const PixelRect& r, int w, int h) {
    // Also refuses an empty window, which would divide by zero below.
    if (r.x0 == r.x1 || r.y0 == r.y1 || w <= 0 || h <= 0) return false;
    const double cx = w / 2.0, cy = h / 2.0;
    const double left = (std::min(r.x0, r.x1) - cx) / cx;
    const double width = (std::max(r.x0, r.x1) - cx) / cx - left;
    // Window y grows downwards, so the rectangle's y values are flipped to device y, which grows
    // upwards.
    const double yLow = h - std::max(r.y0, r.y1), yHigh = h - std::min(r.y0, r.y1);
    const double bottom = (yLow - cy) / cy;
    const double height = (yHigh - cy) / cy - bottom;
    // The tighter direction fills the view. Each device position q becomes k * (q - centre), which
    // is why pan is scaled and then shifted. Example: in a 200 x 200 window, pixels x 100..150 and
    // y 50..100 give left 0, bottom 0, width and height 0.5, and k = 4.
    const double k = std::min(2 / width, 2 / height);
    c.panX = k * c.panX - k * (left + width / 2);
    c.panY = k * c.panY - k * (bottom + height / 2);
    c.zoom *= k;
    return true;
}

// A drag across half the window (dx = 1) yaws by 90 degrees. Pitch is negated.
void DragRotate(CameraState& c, double dx, double dy) {
    RotateView(c, 90 * dx, -90 * dy);
}

void DragPan(CameraState& c, double dx, double dy) {
    c.panX += dx;
    // Device y grows upwards, so a positive dy lowers the pan.
    c.panY -= dy;
}

void DragZoom(CameraState& c, double dy) {
    // Example: dy = 0.4 gives factor 0.8. Scaling the pan with the zoom keeps the scene point at
    // the view centre in place.
    const double factor = 1 - 0.5 * dy;
    c.zoom *= factor;
    c.panX *= factor;
    c.panY *= factor;
}

// Keeping zoom * p + pan at q for the pointer's point gives pan' = factor * pan + (1 - factor) *
// q.
void WheelZoom(CameraState& c, int x, int y, int w, int h, int steps) {
    if (w <= 0 || h <= 0 || steps == 0) return;
    // A scene point shows at zoom * p + pan (device units); the pointer's point keeps its place.
    const double qx = (x - w / 2.0) / (w / 2.0), qy = (h - y - h / 2.0) / (h / 2.0);
    // Example: 2 notches give 1.25² = 1.5625. The clamp caps one event at 1.25^20, about 87 times.
    const double factor = std::pow(1.25, std::clamp(steps, -20, 20));
    c.zoom *= factor;
    c.panX = factor * c.panX + (1 - factor) * qx;
    c.panY = factor * c.panY + (1 - factor) * qy;
}

// Each row holds the eye direction in its first three values and up in the last three. Zoom and
// pan are left unchanged.
bool ApplyStandardView(CameraState& c, int view) {
    static constexpr double kViews[6][6] = {
        {0, 0, -1, 0, 1, 0}, {0, 0, 1, 0, 1, 0}, {-1, 0, 0, 0, 1, 0},
        {1, 0, 0, 0, 1, 0},  {0, 1, 0, 0, 0, 1}, {0, -1, 0, 0, 0, -1},
    };
    if (view < 0 || view > 5) return false;
    std::copy(kViews[view], kViews[view] + 3, c.eye);
    std::copy(kViews[view] + 3, kViews[view] + 6, c.up);
    return true;
}

// Sets the same zoom and pan as a fresh CameraState. The scroll reaches are kept.
void ZoomAllCamera(CameraState& c, ScrollOffsets& s) {
    c.zoom = 0.8;
    c.panX = c.panY = 0;
    s.x = s.y = 0;
}

int ScrollPosition(double offset) {
    // Offsets are not clamped; keep the conversion defined for absurd ones.
    const double v = std::clamp(std::trunc(-1000 * offset), -1e9, 1e9);
    return 1000 - int(v);
}

// A line step of 0.001 moves one position and a page step of 0.01 moves kScrollPage positions.
// Thumb requests invert ScrollPosition, for example position 1500 gives offset 0.5.
bool ApplyScroll(double& offset, ScrollRequest request, int position) {
    switch (request) {
    case ScrollRequest::LineUp:
        offset -= 0.001;
        return true;
    case ScrollRequest::LineDown:
        offset += 0.001;
        return true;
    case ScrollRequest::PageUp:
        offset -= 0.01;
        return true;
    case ScrollRequest::PageDown:
        offset += 0.01;
        return true;
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack:
        offset = (position - 1000) / 1000.0;
        return true;
    case ScrollRequest::Other:
        return false;
    }
    // Reached only by a value outside the listed enumerators.
    return false;
}

// Copies the top state into c before removing it.
bool CameraHistory::PopRestore(CameraState& c) {
    if (stack_.empty()) return false;
    c = stack_.back();
    stack_.pop_back();
    return true;
}
