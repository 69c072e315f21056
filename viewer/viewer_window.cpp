/*
 * The viewer thread. It opens its own X connection and makes a frame window, either a child of the
 * parent window or a top-level window, that holds a GL drawing area plus the scroll bars. It
 * builds the scene and then loops: it takes the caller's queued messages, then X events, then
 * paints if anything asked for it, then sleeps in poll on both the X connection and the queue's
 * wake descriptor. Events on the drawing area drive the drags, wheel and right-click camera
 * history; events on the frame drive the scroll bars, resizing, closing and controller client
 * messages. Changes only set needsPaint_, so a pass through the loop paints at most once, and
 * Destroy sets quit_ to end the loop.
 */
#include "viewer/viewer_window.h"

#include "engine/instance.h"
#include "viewer/controller.h"
#include "viewer/scene.h"
#include "viewer/scroll_bars.h"
#include "viewer/viewer.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>

namespace {

constexpr unsigned long kBackground = 0xD4D0C8; // button face
// How long Create waits for the frame's MapNotify before reporting ready anyway.
constexpr int kMapWaitMs = 2000;
// Compared with the X server's event times, which count milliseconds.
constexpr unsigned long kDoubleClickMs = 400;
// Scheduling niceness of the viewer thread (0 normal, 19 lowest). The throttle lets a refresh use
// up to 40 % of the time, and a software GL driver spreads it over every core; at the lowest
// priority the view refreshes less often on a busy machine instead of slowing the simulation.
constexpr int kViewerNice = 19;

// Xlib's default error handler ends the process; a viewer must survive a parent window that
// vanished or a driver window that went away. Errors on other connections go to the handler
// that was installed before.
struct ErrorHandling {
    std::mutex lock;
    // Connections opened by viewers; errors on them are swallowed.
    std::set<Display*> viewerDisplays;
    // Handler in place before the first viewer's, which errors on other connections go to.
    XErrorHandler previous = nullptr;
    // The handlers are installed once per process and stay installed after the last viewer has
    // gone.
    bool installed = false;
};

ErrorHandling& Errors() {
    static ErrorHandling errors; // the process-wide Xlib error handler is one slot
    return errors;
}

int OnXError(Display* d, XErrorEvent* e) {
    ErrorHandling& h = Errors();
    XErrorHandler previous;
    {
        std::lock_guard<std::mutex> guard(h.lock);
        if (h.viewerDisplays.count(d)) return 0;
        previous = h.previous;
    }
    // Called outside the lock, so a foreign handler never runs with the mutex held.
    return previous ? previous(d, e) : 0;
}

// The X server went away under the viewer's connection. Xlib's default handler calls exit(), which
// from this thread would tear down the process's static objects under the running main thread;
// nothing can be drawn any more, so the process ends at once.
int OnXIOError(Display*) {
    std::_Exit(1);
}

// Adding installs both handlers on first use; removing only takes the connection out of the set,
// so its later errors go to the previous handler.
void RegisterDisplay(Display* d, bool add) {
    ErrorHandling& h = Errors();
    std::lock_guard<std::mutex> guard(h.lock);
    if (add) {
        h.viewerDisplays.insert(d);
        if (!h.installed) {
            h.previous = XSetErrorHandler(OnXError);
            XSetIOErrorHandler(OnXIOError);
            h.installed = true;
        }
    } else {
        h.viewerDisplays.erase(d);
    }
}

class ViewerWindow {
  public:
    explicit ViewerWindow(Viewer& v) : v_(v) {
        rs_.viewer = &v;
        rs_.instance = v.instance;
    }
    void Run();

  private:
    bool Create();
    void WaitMapped();
    void Loop();
    void Destroy(bool alreadyGone);
    void Layout(int w, int h);
    void Handle(const ViewerMessage& m);
    void Refresh(int rebuild, int running);
    void ZoomAll();
    void FitParent();
    void HandleEvent(XEvent& e);
    void HandleDrawingArea(XEvent& e);
    void HandleFrame(XEvent& e);
    void BeginDrag(int x, int y, unsigned state);
    void DragStep(int x, int y);
    void EndDrag();
    void RightPress(unsigned state, Time time);
    void PopCamera();
    void Scroll(ScrollAxis axis, ScrollRequest request, int position);
    void Paint();
    void DrawRubberBand();
    void DrawBars();
    void CameraMoved();
    void ProjectionChanged();
    void Controller(const XClientMessageEvent& first);
    Window DriverWindow();
    void SendToDriver(int command, Window window);

    Viewer& v_;
    RenderState rs_;
    Display* d_ = nullptr;
    XVisualInfo* visual_ = nullptr;
    Colormap colormap_ = 0;
    Window frame_ = 0, area_ = 0;
    GLXContext context_ = nullptr;
    GC barGc_ = nullptr, rubberGc_ = nullptr;
    Atom wmProtocols_ = 0, wmDelete_ = 0;
    ControllerAtoms atoms_;
    // Refreshed from the driver's property type at each DriverWindow lookup.
    ButtonNumbering numbering_ = ButtonNumbering::FromOne; // of the driver last looked up
    // Once any press with button 0 arrives it stays set, and numbering from 0 is used from then
    // on.
    bool sawButtonZero_ = false;
    int frameW_ = 0, frameH_ = 0;
    bool needsPaint_ = false;
    // Compared with rs_ in Paint to detect the first frame after a resize.
    int paintedW_ = 0, paintedH_ = 0; // size of the last frame drawn
    bool quit_ = false;
    bool tracking_ = false;
    ScrollAxis trackAxis_ = ScrollAxis::Horizontal;
    // Pointer offset within the thumb when grabbed, and the last position the drag produced, which
    // the release applies.
    int trackGrab_ = 0, trackPos_ = 0;
    Time lastRightPress_ = 0;
    // Whether the last right press can still start a double-click.
    bool haveRightPress_ = false;
};

// Returns false as soon as a step fails, leaving whatever it made for Run to release; the GL
// context must be current before the fonts, FitParent and BuildScene.
bool ViewerWindow::Create() {
    d_ = XOpenDisplay(nullptr);
    if (!d_) return false;
    RegisterDisplay(d_, true);
    const int screen = DefaultScreen(d_);
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
                        8,        GLX_DEPTH_SIZE,   16,           None};
    visual_ = glXChooseVisual(d_, screen, attributes);
    if (!visual_) return false;
    const Window root = RootWindow(d_, screen);
    colormap_ = XCreateColormap(d_, root, visual_->visual, AllocNone);

    XSetWindowAttributes a{};
    a.colormap = colormap_;
    a.border_pixel = 0;
    a.background_pixel = kBackground;
    a.event_mask =
        ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask;
    // An embedded frame starts at 1 x 1 and FitParent then gives it the parent's size; a
    // free-standing one starts at 500 x 500.
    const int w = v_.parent ? 1 : 500, h = v_.parent ? 1 : 500;
    frame_ =
        XCreateWindow(d_, v_.parent ? Window(v_.parent) : root, 0, 0, w, h, 0, visual_->depth, InputOutput,
                      visual_->visual, CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &a);
    if (!frame_) return false;
    frameW_ = w, frameH_ = h;
    if (!v_.parent) {
        XClassHint hint{const_cast<char*>("fraxion-viewer"), const_cast<char*>("Fraxion:Viewer")};
        XSetClassHint(d_, frame_, &hint);
        wmProtocols_ = XInternAtom(d_, "WM_PROTOCOLS", False);
        wmDelete_ = XInternAtom(d_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(d_, frame_, &wmDelete_, 1);
    }
    XSetWindowAttributes ga{};
    ga.colormap = colormap_;
    ga.border_pixel = 0;
    ga.background_pixmap = None; // GL paints everything; no flicker from the server
    ga.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    // The drawing area is the frame less the right and bottom bar strips, at least 1 pixel each
    // way.
    area_ = XCreateWindow(d_, frame_, 0, 0, std::max(1, w - kScrollBarSize), std::max(1, h - kScrollBarSize),
                          0, visual_->depth, InputOutput, visual_->visual,
                          CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &ga);
    rs_.width = std::max(1, w - kScrollBarSize);
    rs_.height = std::max(1, h - kScrollBarSize);
    XMapWindow(d_, area_);
    XMapWindow(d_, frame_);
    v_.window = frame_;
    v_.glWindow = area_;

    context_ = glXCreateContext(d_, visual_, nullptr, True);
    if (!context_) return false;
    // All GL calls of this thread then draw into the drawing area.
    glXMakeCurrent(d_, area_, context_);

    if (XFontStruct* font = XLoadQueryFont(d_, "fixed")) {
        // Glyphs 0..255 of the fixed font become display lists from kFontListBase on; fontLoaded
        // tells the scene whether text can be drawn.
        glXUseXFont(font->fid, 0, 256, kFontListBase);
        XFreeFont(d_, font);
        rs_.fontLoaded = true;
    }
    barGc_ = XCreateGC(d_, frame_, 0, nullptr);
    // After barGc_ exists, since FitParent lays out and Layout draws the bars.
    if (v_.parent) FitParent();

    XGCValues rv{};
    rv.function = GXxor; // drawing twice erases
    rv.foreground = 0xFFFFFF;
    rv.line_style = LineOnOffDash;
    // So the band's XOR shows over the area's child windows as well.
    rv.subwindow_mode = IncludeInferiors;
    rubberGc_ = XCreateGC(d_, area_, GCFunction | GCForeground | GCLineStyle | GCSubwindowMode, &rv);

    BuildScene(rs_);

    atoms_.motion = XInternAtom(d_, "MotionEvent", False);
    atoms_.buttonPress = XInternAtom(d_, "ButtonPressEvent", False);
    atoms_.buttonRelease = XInternAtom(d_, "ButtonReleaseEvent", False);
    atoms_.command = XInternAtom(d_, "CommandEvent", False);
    atoms_.daemonType = XInternAtom(d_, kDaemonCommandType, False);
    // Announces the frame to the driver window, when one is registered on the root window.
    SendToDriver(kControllerAnnounce, frame_);
    WaitMapped();
    return true;
}

// A window shown at once can be drawn and captured as soon as the viewer reports ready.
void ViewerWindow::WaitMapped() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMapWaitMs);
    XEvent e;
    while (std::chrono::steady_clock::now() < until) {
        if (XCheckTypedWindowEvent(d_, frame_, MapNotify, &e)) return;
        // Sleeps up to 20 ms for server traffic between checks, so the wait does not spin.
        pollfd p{ConnectionNumber(d_), POLLIN, 0};
        poll(&p, 1, 20);
    }
}

void ViewerWindow::Run() {
    // Releases whatever Create made; window and glWindow go back to 0 so caller requests are
    // dropped, and failed is set before Signal so Start's predicate sees it.
    if (!Create()) {
        if (context_) glXDestroyContext(d_, context_);
        if (frame_) XDestroyWindow(d_, frame_);
        v_.window = 0;
        v_.glWindow = 0;
        if (visual_) XFree(visual_);
        if (d_) {
            RegisterDisplay(d_, false);
            XCloseDisplay(d_);
        }
        v_.queue.Shutdown();
        v_.failed = 1;
        v_.Signal();
        return;
    }
    v_.ready = 1;
    v_.Signal();
    Loop();
    // Destroy has already freed the context, GCs and windows; what is left here is the visual, the
    // colormap and the connection.
    v_.queue.Shutdown();
    if (visual_) XFree(visual_);
    XFreeColormap(d_, colormap_);
    RegisterDisplay(d_, false);
    XCloseDisplay(d_);
}

void ViewerWindow::Loop() {
    while (!quit_) {
        ViewerMessage m;
        while (!quit_ && v_.queue.Take(m)) {
            Handle(m);
            // Done follows Handle, so a message counts as handled only once its work, a refresh
            // included, is over.
            v_.queue.Done(m);
        }
        while (!quit_ && XPending(d_)) {
            XEvent e;
            XNextEvent(d_, &e);
            HandleEvent(e);
        }
        // Destroy may have run while handling events, and nothing may be painted after it.
        if (quit_) break;
        if (needsPaint_) {
            Paint();
            // The next pass takes whatever arrived during the paint before sleeping.
            continue;
        }
        pollfd p[2] = {{ConnectionNumber(d_), POLLIN, 0}, {v_.queue.WakeDescriptor(), POLLIN, 0}};
        // Blocks with no timeout until the server sends something or a message is queued.
        poll(p, 2, -1);
    }
}

void ViewerWindow::Destroy(bool alreadyGone) {
    // A second call, from a DestroyNotify after a Close, does nothing.
    if (quit_) return;
    // The display lists are deleted while the context is still current.
    DeleteScene(rs_);
    glXMakeCurrent(d_, None, nullptr);
    glXDestroyContext(d_, context_);
    context_ = nullptr;
    XFreeGC(d_, barGc_);
    XFreeGC(d_, rubberGc_);
    if (!alreadyGone) XDestroyWindow(d_, frame_);
    // Errors from the teardown arrive while the connection is still registered, so they are
    // swallowed.
    XSync(d_, False);
    v_.window = 0;
    v_.glWindow = 0;
    rs_.history.Clear();
    ClearPaths(*v_.instance);
    quit_ = true;
}

// The drawing area is resized to the frame less the bar strips, the projection follows the new
// aspect, and the bars are redrawn at once while the scene waits for the next paint.
void ViewerWindow::Layout(int w, int h) {
    frameW_ = w, frameH_ = h;
    rs_.width = std::max(1, w - kScrollBarSize);
    rs_.height = std::max(1, h - kScrollBarSize);
    XResizeWindow(d_, area_, rs_.width, rs_.height);
    SetProjection(rs_);
    needsPaint_ = true;
    DrawBars();
}

void ViewerWindow::FitParent() {
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    // If the parent window cannot be queried, the layout stays as it is.
    if (!XGetGeometry(d_, Window(v_.parent), &root, &x, &y, &w, &h, &border, &depth)) return;
    XMoveResizeWindow(d_, frame_, 0, 0, std::max(1u, w), std::max(1u, h));
    Layout(int(std::max(1u, w)), int(std::max(1u, h)));
}

void ViewerWindow::Handle(const ViewerMessage& m) {
    switch (m.kind) {
    case ViewerMessageKind::Refresh:
        Refresh(m.rebuild, m.running);
        break;
    case ViewerMessageKind::ZoomAll:
        ZoomAll();
        break;
    case ViewerMessageKind::Resize:
        // An embedded viewer follows its parent's size; a free-standing one lays out again at its
        // current size.
        if (v_.parent)
            FitParent();
        else
            Layout(frameW_, frameH_);
        // The resize reaches the server before the message counts as done.
        XSync(d_, False);
        break;
    case ViewerMessageKind::Close:
        Destroy(false);
        break;
    }
}

void ViewerWindow::Refresh(int rebuild, int running) {
    rs_.simulationRunning = running != 0;
    UseReferenceDrawing(rs_, v_.referenceDrawing != 0);
    if (rebuild) {
        // Exchanged for -1, so a requested standard view is applied once, at the first rebuilding
        // refresh after the request.
        const int view = v_.requestedView.exchange(-1);
        if (view != -1) ApplyStandardView(rs_.camera, view);
        RebuildFixedLists(rs_);
    }
    // The throttle measures the list updates and the paint, not the fixed lists rebuilt above.
    const uint32_t t0 = v_.now();
    UpdatePartLists(rs_);
    UpdatePathList(rs_);
    Paint();
    v_.throttle.Refreshed(t0, v_.now());
    ++v_.refreshes;
}

void ViewerWindow::ZoomAll() {
    ZoomAllScene(rs_);
    DrawBars();
    CameraMoved();
}

void ViewerWindow::CameraMoved() {
    // Rotation changes the camera list as well as the projection, unlike ProjectionChanged, which
    // pan, zoom and scrolling use.
    SetProjection(rs_);
    CompileCameraList(rs_);
    needsPaint_ = true;
}

void ViewerWindow::ProjectionChanged() {
    SetProjection(rs_);
    needsPaint_ = true;
}

void ViewerWindow::HandleEvent(XEvent& e) {
    // Events for windows other than the area and the frame are ignored.
    if (e.xany.window == area_)
        HandleDrawingArea(e);
    else if (e.xany.window == frame_)
        HandleFrame(e);
}

void ViewerWindow::HandleDrawingArea(XEvent& e) {
    switch (e.type) {
    case Expose:
        // Only the last Expose of a series asks for the paint, which covers the whole area.
        if (e.xexpose.count == 0) needsPaint_ = true;
        break;
    case ButtonPress:
        if (e.xbutton.button == Button1) BeginDrag(e.xbutton.x, e.xbutton.y, e.xbutton.state);
        if (e.xbutton.button == Button3) RightPress(e.xbutton.state, e.xbutton.time);
        if ((e.xbutton.button == Button4 || e.xbutton.button == Button5) && !rs_.dragging) {
            // The wheel zooms about the pointer; notches that queued up meanwhile are taken at once.
            int steps = e.xbutton.button == Button4 ? 1 : -1;
            XEvent more;
            // Only wheel presses on the area, in queue order, are merged; the first other press is
            // put back and handled next. Up, up, down gives 1 + 1 - 1 = 1 step.
            while (XCheckTypedWindowEvent(d_, area_, ButtonPress, &more)) {
                if (more.xbutton.button == Button4 || more.xbutton.button == Button5) {
                    steps += more.xbutton.button == Button4 ? 1 : -1;
                } else {
                    XPutBackEvent(d_, &more);
                    break;
                }
            }
            WheelZoom(rs_.camera, e.xbutton.x, e.xbutton.y, rs_.width, rs_.height, steps);
            SetProjection(rs_);
            needsPaint_ = true;
        }
        break;
    case ButtonRelease:
        if (e.xbutton.button == Button1 && rs_.dragging) EndDrag();
        break;
    case MotionNotify:
        if (rs_.dragging && (e.xmotion.state & Button1Mask)) {
            // Coalesced: the newest of the motions queued right behind this one counts (a busy thread
            // finds a whole drag queued; a motion after the release is not part of it).
            XEvent newest = e;
            // Only motions that are queued directly behind this one and still hold the left button
            // are merged; a release or any other event ends the scan.
            while (XEventsQueued(d_, QueuedAfterReading) > 0) {
                XEvent next;
                XPeekEvent(d_, &next);
                if (next.type != MotionNotify || next.xmotion.window != area_ ||
                    !(next.xmotion.state & Button1Mask))
                    break;
                XNextEvent(d_, &newest);
            }
            DragStep(newest.xmotion.x, newest.xmotion.y);
        }
        break;
    default:
        break;
    }
}

void ViewerWindow::HandleFrame(XEvent& e) {
    switch (e.type) {
    case Expose:
        if (e.xexpose.count == 0) DrawBars();
        break;
    case ConfigureNotify:
        // ConfigureNotify also reports moves and restacking; only a new size lays out again.
        if (e.xconfigure.width != frameW_ || e.xconfigure.height != frameH_)
            Layout(e.xconfigure.width, e.xconfigure.height);
        break;
    case DestroyNotify:
        Destroy(true);
        break;
    case ButtonPress: {
        // Only the left button works the scroll bars.
        if (e.xbutton.button != Button1) break;
        const ScrollHit hit = HitScrollBars(frameW_, frameH_, e.xbutton.x, e.xbutton.y,
                                            ScrollPosition(rs_.scroll.x), ScrollPosition(rs_.scroll.y));
        if (!hit.hit) break;
        if (hit.onThumb) {
            tracking_ = true;
            trackAxis_ = hit.axis;
            trackGrab_ = hit.grabOffset;
            // Starts at the current position, so a release without motion applies it unchanged.
            trackPos_ = ScrollPosition(hit.axis == ScrollAxis::Horizontal ? rs_.scroll.x : rs_.scroll.y);
        } else {
            Scroll(hit.axis, hit.request, 0);
        }
        break;
    }
    case MotionNotify:
        if (tracking_) {
            const int along = trackAxis_ == ScrollAxis::Horizontal ? e.xmotion.x : e.xmotion.y;
            trackPos_ = ThumbTrackPosition(frameW_, frameH_, trackAxis_, along, trackGrab_);
            Scroll(trackAxis_, ScrollRequest::ThumbTrack, trackPos_);
        }
        break;
    case ButtonRelease:
        if (tracking_ && e.xbutton.button == Button1) {
            tracking_ = false;
            Scroll(trackAxis_, ScrollRequest::ThumbPosition, trackPos_);
        }
        break;
    case ClientMessage:
        // The window manager's delete message is recognised only on a free-standing frame, where
        // wmDelete_ is set; every other client message goes to the controller.
        if (wmDelete_ && e.xclient.message_type == wmProtocols_ && Atom(e.xclient.data.l[0]) == wmDelete_)
            Destroy(false);
        else
            Controller(e.xclient);
        break;
    default:
        break;
    }
}

void ViewerWindow::BeginDrag(int x, int y, unsigned state) {
    const bool shift = state & ShiftMask, ctrl = state & ControlMask;
    // Shift with Ctrl draws a zoom rectangle (3), Shift alone zooms (2), Ctrl alone pans (1);
    // without modifiers the caller's viewerMode decides, clamped to 0..3.
    rs_.dragMode = shift && ctrl ? 3 : shift ? 2 : ctrl ? 1 : std::clamp(int(v_.viewerMode), 0, 3);
    if (rs_.dragMode == 3) {
        rs_.rect = {x, y, x, y};
        DrawRubberBand();
    } else {
        // The press is where the drag starts: its first motion already turns the view.
        rs_.lastX = x;
        rs_.lastY = y;
        // The camera before the drag is saved for the right-click back step; EndDrag discards it
        // if nothing moved.
        rs_.history.Push(rs_.camera);
        rs_.moved = false;
    }
    rs_.dragging = true;
    // While HideAuto is on, the drag paints with hidden objects; EndDrag shows them again.
    if (v_.instance->HideAuto) rs_.hideWhileDragging = true;
}

void ViewerWindow::DragStep(int x, int y) {
    if (rs_.dragMode == 3) {
        // The first XOR draw erases the old band, the second draws the new one.
        DrawRubberBand();
        rs_.rect.x1 = x;
        rs_.rect.y1 = y;
        DrawRubberBand();
        return;
    }
    // A last position of (0, 0) counts as none, so that step only records the point.
    if (rs_.lastX != 0 || rs_.lastY != 0) {
        // Pointer motion as a fraction of half the drawing area: 40 pixels across an 800-pixel
        // area give dx = 0.1.
        const double dy = (y - rs_.lastY) / (rs_.height / 2.0), dx = (x - rs_.lastX) / (rs_.width / 2.0);
        switch (rs_.dragMode) {
        case 0:
            DragRotate(rs_.camera, dx, dy);
            CompileCameraList(rs_);
            break;
        case 1:
            DragPan(rs_.camera, dx, dy);
            SetProjection(rs_);
            break;
        default:
            DragZoom(rs_.camera, dy);
            SetProjection(rs_);
            break;
        }
        needsPaint_ = true;
        rs_.moved = true;
    }
    rs_.lastX = x;
    rs_.lastY = y;
}

void ViewerWindow::EndDrag() {
    rs_.dragging = false;
    if (v_.lastPaintCoarse) needsPaint_ = true; // full detail once the camera stands still
    if (rs_.dragMode == 3) {
        DrawRubberBand();
        // A rectangle with no width or no height zooms nothing and saves no camera.
        if (rs_.rect.x0 != rs_.rect.x1 && rs_.rect.y0 != rs_.rect.y1) {
            rs_.history.Push(rs_.camera);
            ZoomToRectangle(rs_.camera, rs_.rect, rs_.width, rs_.height);
            ProjectionChanged();
        }
    } else if (!rs_.moved) {
        rs_.history.Discard();
    }
    if (rs_.hideWhileDragging) {
        rs_.hideWhileDragging = false;
        needsPaint_ = true;
    }
}

// A press within kDoubleClickMs of an earlier single press is a double-click; it uses up that
// earlier press, so a third press starts afresh. Presses at 1000 and 1300 ms are 300 apart:
// double. A single press with Shift zooms all, otherwise it steps the camera back, and a
// double-click without modifiers steps back once more.
void ViewerWindow::RightPress(unsigned state, Time time) {
    const bool shift = state & ShiftMask, ctrl = state & ControlMask;
    const bool doubleClick = haveRightPress_ && time - lastRightPress_ <= kDoubleClickMs;
    haveRightPress_ = !doubleClick;
    lastRightPress_ = time;
    if (doubleClick) {
        if (!shift && !ctrl) PopCamera();
        return;
    }
    if (shift)
        ZoomAll();
    else
        PopCamera();
}

void ViewerWindow::PopCamera() {
    // An empty history leaves the camera alone and asks for no paint.
    if (rs_.history.PopRestore(rs_.camera)) CameraMoved();
}

void ViewerWindow::Scroll(ScrollAxis axis, ScrollRequest request, int position) {
    double& offset = axis == ScrollAxis::Horizontal ? rs_.scroll.x : rs_.scroll.y;
    // ApplyScroll reports whether the offset changed; when it did not, nothing is redrawn.
    if (!ApplyScroll(offset, request, position)) return;
    DrawBars();
    ProjectionChanged();
}

void ViewerWindow::Paint() {
    needsPaint_ = false;
    // After Destroy there is no context to draw with.
    if (!context_) return;
    if (rs_.width != paintedW_ || rs_.height != paintedH_) {
        // The GL library takes a window's new size only at the swap after a resize: the first frame
        // at a new size would still be drawn at the old one.
        paintedW_ = rs_.width, paintedH_ = rs_.height;
        DrawScene(rs_, false);
        glXSwapBuffers(d_, area_);
    }
    const auto t0 = std::chrono::steady_clock::now();
    // The coarse level is asked for only during a drag that has moved the camera.
    const bool coarse = DrawScene(rs_, rs_.dragging && rs_.moved);
    glXSwapBuffers(d_, area_);
    // The swap has painted over the band, so it is drawn once again, not erased.
    if (rs_.dragging && rs_.dragMode == 3) DrawRubberBand();
    XSync(d_, False); // what was drawn is on the screen when a synchronous refresh returns
    // Only full-detail paints update lastFullPaintMs, so a coarse paint never hides how slowly the
    // full detail draws.
    if (!coarse)
        rs_.lastFullPaintMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (coarse) ++v_.coarsePaints;
    v_.lastPaintCoarse = coarse ? 1 : 0;
    ++v_.paints;
}

void ViewerWindow::DrawRubberBand() {
    const PixelRect& r = rs_.rect;
    // Corners are put in order and the size counts both edge pixels: x0 = 10, x1 = 4 gives x = 4
    // and a width of 7.
    const int x = std::min(r.x0, r.x1), y = std::min(r.y0, r.y1);
    XDrawRectangle(d_, area_, rubberGc_, x, y, std::max(r.x0, r.x1) - x + 1, std::max(r.y0, r.y1) - y + 1);
    // No buffer swap follows to push the band out, so the request is flushed here.
    XFlush(d_);
}

void ViewerWindow::DrawBars() {
    DrawScrollBars(d_, frame_, barGc_, frameW_, frameH_, ScrollPosition(rs_.scroll.x),
                   ScrollPosition(rs_.scroll.y));
}

// Reads the driver's window from the root window property named by atoms_.command; only a single
// 32-bit item is accepted, and its type sets numbering_. A window that no longer exists gives 0,
// and the error from that check is swallowed because this connection is registered.
Window ViewerWindow::DriverWindow() {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Window driver = 0;
    if (XGetWindowProperty(d_, DefaultRootWindow(d_), atoms_.command, 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (format == 32 && count == 1) driver = Window(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
        if (driver) numbering_ = DriverNumbering(atoms_, type);
    }
    XWindowAttributes wa;
    if (driver && !XGetWindowAttributes(d_, driver, &wa)) driver = 0; // stale property
    return driver;
}

// The window id travels as two 16-bit halves, high half first, with the command after them: window
// 0x00A00005 gives 0x00A0 and 0x0005. With an empty event mask, XSendEvent delivers to the client
// that created the driver window.
void ViewerWindow::SendToDriver(int command, Window window) {
    const Window driver = DriverWindow();
    if (!driver) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = driver;
    e.xclient.message_type = atoms_.command;
    e.xclient.format = 16;
    e.xclient.data.s[0] = short((window >> 16) & 0xFFFF);
    e.xclient.data.s[1] = short(window & 0xFFFF);
    e.xclient.data.s[2] = short(command);
    XSendEvent(d_, driver, False, 0, &e);
    XFlush(d_);
}

// Both views of the 20 data bytes are copied, so the decoder can read either format.
ControllerMessage ToMessage(const XClientMessageEvent& e) {
    ControllerMessage m;
    m.type = e.message_type;
    m.format = e.format;
    for (int k = 0; k < 10; ++k)
        m.s[k] = e.data.s[k];
    for (int k = 0; k < 5; ++k)
        m.l[k] = e.data.l[k];
    return m;
}

struct MotionMatch {
    Window window;
    Atom motion;
};

// Matches only controller motion messages sent to the frame.
Bool IsQueuedMotion(Display*, XEvent* e, XPointer arg) {
    const auto* m = reinterpret_cast<const MotionMatch*>(arg);
    return e->type == ClientMessage && e->xclient.window == m->window && e->xclient.message_type == m->motion;
}

// Handles the first message, then drains any motion messages queued behind it; of all these
// motions only the newest is applied, and the camera changes once.
void ViewerWindow::Controller(const XClientMessageEvent& first) {
    ControllerMessage m = ToMessage(first);
    ControllerMotion latest{};
    bool moved = false;
    MotionMatch match{frame_, atoms_.motion};
    for (;;) {
        const ControllerEvent e = DecodeControllerEvent(atoms_, m);
        if (e.kind == ControllerEventKind::Motion) {
            latest = e.motion;
            moved = true;
        } else if (e.kind == ControllerEventKind::Press) {
            // A driver announced before this window may have been replaced since; and only a
            // driver that counts from 0 ever sends a 0.
            DriverWindow();
            sawButtonZero_ = sawButtonZero_ || e.button == 0;
            const ButtonAction a = PressLibraryButton(
                LibraryButtonNumber(e.button, sawButtonZero_ ? ButtonNumbering::FromZero : numbering_));
            if (a.zoomAll) ZoomAll();
            if (a.cameraBack) PopCamera();
            if (a.acknowledge) SendToDriver(kControllerAcknowledge, 0);
        }
        XEvent next;
        if (!XCheckIfEvent(d_, &next, IsQueuedMotion, reinterpret_cast<XPointer>(&match))) break;
        m = ToMessage(next.xclient);
    }
    if (!moved) return;
    ApplyControllerMotion(ReadControllerSettings(), rs_.camera, latest);
    CameraMoved();
}

} // namespace

void RunViewerWindow(Viewer& viewer) {
    // Drawing must not slow the simulation: where both compete for a core, the engine's thread
    // goes first. Threads the GL driver starts from here inherit this.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), kViewerNice);
    ViewerWindow window(viewer);
    window.Run();
}
