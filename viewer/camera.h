// The viewer's camera: its state, the projection, the camera basis, rotation, zoom rectangle,
// standard views, scroll offsets and the history stack. Pure mathematics: the GL side only loads
// the matrices computed here, so every rule is testable without a display.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

// Column-major 4 x 4 matrix as GL takes it.
using Matrix4 = double[16];

struct CameraState {
    double zoom = 0.8;
    double panX = 0, panY = 0; // normalised device units
    // Direction from the scene centre towards the camera: (0, -sin a, -cos a), a = -45 degrees.
    double eye[3] = {0, 0.70710678118654746, -0.70710678118654757};
    double up[3] = {0, 1, 0};
};

// Scroll-bar offsets along the two window axes; not clamped. The full thumb travel (offset -1 .. 1)
// pans the view by `reachX` (`reachY`) eye units either way: how far the scene (part, tool and tool
// paths) extends sideways (up and down) from the view axis through its centre.
struct ScrollOffsets {
    double x = 0, y = 0;
    double reachX = 1, reachY = 1;
};

// Distance of the camera from the scene centre, and the narrow field of view that makes the
// perspective and the orthographic box show the same size at the centre.
constexpr double kCameraDistance = 5.0;
constexpr double kFieldOfViewDeg = 0.1;

void Normalise(double v[3]); // a zero-length vector becomes (0, 0, 0)
void Cross(const double a[3], const double b[3], double out[3]);

// Rows s, u, f with f = normalised eye, s = normalise(f x up), u = normalise(s x f).
void CameraBasis(const double eye[3], const double up[3], Matrix4 out);
// General inverse by cofactors; false (out untouched) for a singular matrix.
bool Invert4(const Matrix4 m, Matrix4 out);
// v := R v with R the right-handed rotation of glRotate by `deg` about `axis` (no translation, so
// points and directions transform alike).
void RotateVector(double v[3], double deg, const double axis[3]);

// Yaw about the world y axis, then pitch about the camera's own x axis (degrees).
void RotateView(CameraState& c, double yaw, double pitch);

// Projection for a client area of w x h pixels: pan, zoom and scroll, then the perspective or the
// orthographic box. `distance` is the camera's distance from the scene centre: the perspective
// narrows with it so that the centre keeps its size, and the depth range follows it.
void ProjectionMatrix(const CameraState& c, const ScrollOffsets& s, bool perspective, int w, int h,
                      Matrix4 out, double distance = kCameraDistance);

// The camera distance for a scene whose farthest point (tool and spindle included) lies `radius`
// from the centre in scene units: kCameraDistance for anything within the part's own box, farther
// for a tall spindle, so that nothing crosses the near plane or is blown up by the perspective.
double CameraDistanceFor(double radius);

// Share of the drawing area that zoom all fills in the tighter direction.
constexpr double kFitShare = 0.9;
using ScenePoint = std::array<double, 3>;
// Zoom all that fits what is shown: zoom and pan so that `points` (scene coordinates, taken to eye
// coordinates by `modelview`) fill kFitShare of the drawing area in the tighter direction, centred;
// scroll offsets back to 0. Without points in front of the camera the fixed zoom all.
void FitCamera(CameraState& c, ScrollOffsets& s, const Matrix4 modelview,
               const std::vector<ScenePoint>& points, bool perspective, int w, int h,
               double distance = kCameraDistance);

struct PixelRect {
    int x0, y0, x1, y1;
};
// Fits the rectangle (window pixels, y down) into the view. False (nothing changed) for a
// rectangle of zero width or height.
bool ZoomToRectangle(CameraState& c, const PixelRect& r, int w, int h);

// Mouse drag steps; dx, dy are the pointer movement in half-window units.
void DragRotate(CameraState& c, double dx, double dy);
void DragPan(CameraState& c, double dx, double dy);
void DragZoom(CameraState& c, double dy);
// The mouse wheel: `steps` notches (positive towards the scene) about the pixel (x, y) of a w x h
// view, so that the point under the pointer stays where it is.
void WheelZoom(CameraState& c, int x, int y, int w, int h, int steps);

// Sets eye and up of standard view 0..5; false for any other value (camera unchanged).
bool ApplyStandardView(CameraState& c, int view);
// Re-centres and re-fits without turning the view.
void ZoomAllCamera(CameraState& c, ScrollOffsets& s);

// Scroll-bar range and page; the position shown for an offset.
constexpr int kScrollMax = 2000;
constexpr int kScrollPage = 10;
int ScrollPosition(double offset);
enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Other };
// Applies a scroll request to one offset; false when the request changes nothing.
bool ApplyScroll(double& offset, ScrollRequest request, int position);

// The camera history: an unbounded stack of camera states.
class CameraHistory {
  public:
    void Push(const CameraState& c) { stack_.push_back(c); }
    // Restores the top into `c` and removes it; false with an empty history.
    bool PopRestore(CameraState& c);
    void Discard() {
        if (!stack_.empty()) stack_.pop_back();
    }
    std::size_t Size() const { return stack_.size(); }
    void Clear() { stack_.clear(); }

  private:
    std::vector<CameraState> stack_;
};
