// The viewer on a private Xvfb, driven through the library interface: what it shows of a block, a
// pocket and a turned part, mouse navigation, resizing, closing, and which tiles a cut recompiles.
#include <gtest/gtest.h> // before the X11 headers, whose macros clash with its names

#include "engine/instance.h"
#include "engine/part_grid.h"
#include "screen_support.h"
#include "viewer/viewer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Minimum pixel counts of a material in a 484 x 484 drawing area: well above stray edge pixels,
// well below what a part covering a quarter of the view shows.
constexpr int kVisible = 400;

// The waits below end when the awaited state or event arrives, however loaded the machine is; only a
// test that has already failed waits this long before it says so.
constexpr auto kGiveUp = std::chrono::seconds(300);

// Flat, unlit-looking materials (no specular) with one pure hue each, so that the screenshot tells
// the materials apart: machined red, stock green, tool blue, cutaway faces yellow.
struct FlatColours {
    MaterialEntry saved[kMaterialCount];
    FlatColours() {
        std::memcpy(saved, MaterialTable(), sizeof saved);
        const unsigned colours[kMaterialCount] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFF0000,
                                                  0x808080, 0xFFFFFF, 0x00FFFF};
        for (int k = 0; k < kMaterialCount; ++k)
            FraxionSetColor(k, colours[k], colours[k], 0);
    }
    ~FlatColours() { std::memcpy(MaterialTable(), saved, sizeof saved); }
};

int CountYellow(const CapturedImage& image) {
    int n = 0;
    for (size_t k = 0; k + 2 < image.rgb.size(); k += 3)
        n += (image.rgb[k] >= 40 && image.rgb[k + 1] >= 40 && image.rgb[k + 2] <= 12 &&
              std::abs(int(image.rgb[k]) - int(image.rgb[k + 1])) < 12)
                 ? 1
                 : 0;
    return n;
}

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!SharedDisplay()) GTEST_SKIP() << "Xvfb is not available";
    }
    void TearDown() override {
        if (in) FraxionClose(in);
    }
    void Open(unsigned long parent = 0) {
        in = FraxionOpen(nullptr, parent, nullptr, nullptr);
        ASSERT_NE(ViewerOf(in), nullptr) << "no viewer on the private display";
    }
    void ClampBlock(double sx, double sy, double sz, double resolution = 0.2) {
        const double size[3] = {sx, sy, sz}, pos[3] = {100, 100, 0}, rot[3] = {0, 0, 0};
        FraxionClampPart(in, nullptr, 0, size, pos, rot, resolution);
    }
    void Skip(double x, double y, double z) {
        const double p[3] = {x, y, z};
        FraxionMoveSkip(in, p);
    }
    void Line(double x, double y, double z, int rapid = 0) {
        const double p[3] = {x, y, z};
        double length, volume, section;
        int collision;
        FraxionMoveLin(in, p, 500, nullptr, nullptr, 0, &length, &volume, &section, &collision, 0, rapid);
    }
    // Block 80 x 60 x 30 at (100, 100, 0), a D10 end mill 2 mm above its centre, zero on its corner.
    void BlockScene() {
        SetUpMill(in);
        ClampBlock(80, 60, 30);
        const ToolShape tool = EndMill(10);
        FraxionClampTool(in, &tool, 1);
        const double zero[3] = {100, 100, 30}; // program zero on the block's top corner
        FraxionSetZero(in, zero);
        Skip(140, 130, 72);
    }
    // A 40 x 30 pocket 10 mm deep in the block's middle, tool back above it.
    void Pocket() {
        double length, volume, section;
        int collision;
        FraxionMillRectPocket(in, 40, 30, 0, 10, 60, 0, 2, 0, 500, 200, 5000, nullptr, nullptr, 0, &length,
                              &volume, &section, &collision, 0);
        ASSERT_GT(volume, 10.0); // cm^3: the pocket was cut
    }
    // Bar D40 x 100 in the chuck; a corner tool turns 50 mm down to D30 and a shoulder.
    void TurnedScene() {
        SetUpLathe(in);
        const double size[3] = {40, 0, 100}, pos[3] = {0, 0, 0}, rot[3] = {0, 0, 0};
        FraxionClampPart(in, nullptr, 0, size, pos, rot, 0.05);
        ToolShape tool{};
        tool.turn.AngleL2 = 90, tool.turn.LengthL2 = 5, tool.turn.LengthR2 = 5;
        FraxionClampTool(in, &tool, 1);
        const double a[3] = {30, 0, 105}, b[3] = {30, 0, 50}, c[3] = {50, 0, 50};
        double length, volume, section;
        int collision;
        FraxionMoveSkip(in, a);
        FraxionMoveLin(in, b, 200, nullptr, nullptr, 0, &length, &volume, &section, &collision, 0, 0);
        FraxionMoveLin(in, c, 200, nullptr, nullptr, 0, &length, &volume, &section, &collision, 0, 0);
        ASSERT_GT(volume + length, 0.0);
    }
    // Recompiles every list with the current materials and repaints.
    void RecompileAll() {
        {
            LibraryGuard guard(LibraryLock());
            if (in->part && !in->Turning) SetAllTiles(*in->part);
        }
        in->redrawPending = 1;
        FraxionUpdate(in, 0);
    }
    // Waits until `done` holds for the picture on the screen (the viewer handles X input on its own
    // thread): it is looked at again after each paint of the viewer.
    bool WaitForImage(const std::function<bool(const CapturedImage&)>& done, CapturedImage& image) {
        const Viewer* v = ViewerOf(in);
        uint64_t seen = ~uint64_t(0);
        return WaitUntil([&] {
            const uint64_t paints = v->paints.load(); // read first: a paint during the capture is seen next
            if (paints == seen) return false;
            seen = paints;
            return CaptureViewer(in, image) && done(image);
        });
    }
    // Polls a state of the viewer thread until it holds.
    static bool WaitUntil(const std::function<bool()>& holds) {
        const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
        while (!holds()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    SimInstance* in = nullptr;
};

bool RunXdotool(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>("xdotool")};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool HaveXdotool() {
    return RunXdotool({"version"});
}

} // namespace

TEST_F(ScreenTest, ClampedBlockShowsStockOnlyAndTheToolAboveIt) {
    Open();
    BlockScene();
    FraxionUpdate(in, 0);
    CapturedImage shown;
    ASSERT_TRUE(Screenshot(in, "block", shown));
    EXPECT_EQ(shown.width, 500 - 16);
    EXPECT_EQ(shown.height, 500 - 16);

    FlatColours flat;
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0); // no axes or paths: their lines are pure hues too
    RecompileAll();
    CapturedImage image;
    ASSERT_TRUE(Screenshot(in, "block-materials", image));
    EXPECT_GT(CountDominant(image, 1), 20 * kVisible) << "stock material 1";
    EXPECT_EQ(CountDominant(image, 0), 0) << "nothing machined yet";
    EXPECT_GT(CountDominant(image, 2), kVisible / 4) << "the tool";
}

TEST_F(ScreenTest, PocketShowsMachinedFloorAndWallsBesideTheStock) {
    Open();
    BlockScene();
    Pocket();
    FraxionUpdate(in, 0);
    CapturedImage shown;
    ASSERT_TRUE(Screenshot(in, "pocket", shown));

    FlatColours flat;
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0);
    RecompileAll();
    CapturedImage image;
    ASSERT_TRUE(Screenshot(in, "pocket-materials", image));
    const int machined = CountDominant(image, 0), stock = CountDominant(image, 1);
    EXPECT_GT(machined, 5 * kVisible) << "pocket floor and walls in material 0";
    EXPECT_GT(stock, 5 * kVisible) << "untouched top in material 1";
    // The pocket covers a quarter of the top face; seen from above at 45 degrees the floor is partly
    // hidden by the front wall, so the stock keeps the larger share.
    EXPECT_LT(machined, stock);

    // Saving makes the current state the reference: everything is stock again once recompiled.
    FraxionSavePart(in);
    RecompileAll();
    ASSERT_TRUE(CaptureViewer(in, image));
    EXPECT_EQ(CountDominant(image, 0), 0);
}

TEST_F(ScreenTest, TurnedPartInTheChuckShowsCutawayAndMachinedFaces) {
    Open();
    TurnedScene();
    FraxionUpdate(in, 0);
    CapturedImage shown;
    ASSERT_TRUE(Screenshot(in, "turned", shown));

    FlatColours flat;
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0);
    RecompileAll();
    CapturedImage image;
    ASSERT_TRUE(Screenshot(in, "turned-materials", image));
    EXPECT_GT(CountDominant(image, 0), kVisible) << "turned diameter and shoulder";
    EXPECT_GT(CountDominant(image, 1), kVisible) << "stock surface";
    EXPECT_GT(CountYellow(image), kVisible) << "cutaway faces";

    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0); // cutaway off: a full revolution
    FraxionUpdate(in, 0);
    ASSERT_TRUE(CaptureViewer(in, image));
    EXPECT_EQ(CountYellow(image), 0);

    // Tool behind the axis: the scene turns over and the open quadrant with it, still in view.
    const double lo[3] = {0, 0, 0}, hi[3] = {200, 0, 300};
    FraxionMachine(in, 1, 0, 1, lo, hi, 60, 80);
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0);
    FraxionUpdate(in, 0);
    ASSERT_TRUE(Screenshot(in, "turned-behind-materials", image));
    EXPECT_GT(CountYellow(image), kVisible);
    EXPECT_GT(CountDominant(image, 0), kVisible);
}

TEST_F(ScreenTest, DragRotatesTheViewAndRightClickStepsBack) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not available";
    Open();
    BlockScene();
    FraxionUpdate(in, 0);
    CapturedImage before, after;
    ASSERT_TRUE(CaptureViewer(in, before));
    const std::string area = std::to_string(ViewerOf(in)->glWindow.load());
    ASSERT_TRUE(
        RunXdotool({"mousemove", "--window", area,  "150",   "200",   "mousedown", "1",         "mousemove",
                    "--window",  area,       "200", "210",   "sleep", "0.1",       "mousemove", "--window",
                    area,        "260",      "220", "sleep", "0.1",   "mouseup",   "1"}));
    ASSERT_TRUE(WaitForImage([&](const CapturedImage& i) { return DifferingShare(before, i) > 0.05; }, after))
        << "the drag did not turn the view";
    Screenshot(in, "block-rotated", after);
    ASSERT_TRUE(RunXdotool({"mousemove", "--window", area, "100", "100", "click", "3"}));
    EXPECT_TRUE(
        WaitForImage([&](const CapturedImage& i) { return DifferingShare(before, i) < 0.002; }, after))
        << "the right button restores the camera from before the drag";
}

// Mean column of the pixels that differ from the background colour `bg`, in pixels; -1 for none.
double ContentColumn(const CapturedImage& image, const uint8_t* bg) {
    double sum = 0, n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const size_t k = (size_t(y) * size_t(image.width) + size_t(x)) * 3;
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d += std::abs(int(image.rgb[k + size_t(c)]) - int(bg[c]));
            if (d > 24) sum += x, n += 1;
        }
    return n > 0 ? sum / n : -1;
}

TEST_F(ScreenTest, ScrollBarThumbPansAcrossTheScene) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not available";
    Open();
    BlockScene();
    FraxionUpdate(in, 0);
    CapturedImage before, after;
    ASSERT_TRUE(Screenshot(in, "scroll-centre", before));
    // The bottom right corner shows the background before scrolling.
    uint8_t bg[3];
    std::copy_n(before.rgb.end() - 3, 3, bg);
    const double centre = ContentColumn(before, bg);
    ASSERT_GT(centre, 0);
    // The 500-pixel window's bottom bar: its thumb sits in the middle (238..248); drag it to the end.
    const std::string frame = std::to_string(ViewerOf(in)->window.load());
    ASSERT_TRUE(
        RunXdotool({"mousemove", "--window", frame, "243",   "492",   "mousedown", "1",         "mousemove",
                    "--window",  frame,      "350", "492",   "sleep", "0.1",       "mousemove", "--window",
                    frame,       "480",      "492", "sleep", "0.1",   "mouseup",   "1"}));
    // Scrolled to the right end, the scene's right edge comes to the middle: the part moves a good
    // part of the window to the left, not a pixel or two, and not out of sight.
    auto panned = [&](const CapturedImage& i) {
        const double c = ContentColumn(i, bg);
        return c > 0 && c < centre - 60; // still in view, well left of where it was
    };
    EXPECT_TRUE(WaitForImage(panned, after))
        << "content column " << ContentColumn(after, bg) << " from " << centre;
    Screenshot(in, "scroll-right", after);
}

TEST_F(ScreenTest, ADragOverALargePartDrawsTheCoarseLevelAndEndsAtFullDetail) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not available";
    Open();
    SetUpMill(in);
    ClampBlock(100, 100, 20, 0.1); // 1008 x 1008 cells
    const ToolShape tool = EndMill(6);
    FraxionClampTool(in, &tool, 1);
    Skip(150, 150, 70);
    Line(150, 150, 55);
    Line(180, 170, 55);
    FraxionUpdate(in, 0);
    FraxionUpdate(in, 0); // the full paint that measures the part's cost
    Viewer* v = ViewerOf(in);
    v->smoothPaintMs = 0; // this machine may paint the part fast enough: count every paint as slow
    CapturedImage before, after, full;
    ASSERT_TRUE(CaptureViewer(in, before));
    const std::string area = std::to_string(v->glWindow.load());
    // The button is held until the viewer has painted the moving camera: however late its thread gets
    // to the motion, it is still dragging then.
    ASSERT_TRUE(RunXdotool({"mousemove", "--window", area, "150", "200", "mousedown", "1", "mousemove",
                            "--window", area, "190", "205", "mousemove", "--window", area, "230", "215"}));
    const bool paintedCoarse = WaitUntil([&] { return v->coarsePaints.load() > 0; });
    ASSERT_TRUE(RunXdotool({"mouseup", "1"}));
    EXPECT_TRUE(paintedCoarse) << "a slow part is drawn coarse while moving";
    ASSERT_TRUE(WaitForImage(
        [&](const CapturedImage& i) { return v->lastPaintCoarse == 0 && DifferingShare(before, i) > 0.05; },
        after))
        << "the drag turned the view and ended at full detail";
    EXPECT_GT(v->coarseTilesCompiled.load(), 0u);
    Screenshot(in, "large-part-after-drag", after);
    FraxionUpdate(in, 0); // a forced full repaint of the same camera
    ASSERT_TRUE(CaptureViewer(in, full));
    EXPECT_LT(DifferingShare(after, full), 0.002) << "the picture after the drag is the full one";
}

TEST_F(ScreenTest, ResizeFitsTheChildToItsParent) {
    ::Display* d = XOpenDisplay(SharedDisplay());
    ASSERT_NE(d, nullptr);
    const Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 300, 200, 0, 0, 0xFFFFFF);
    XMapWindow(d, parent);
    XSync(d, False);
    Open(parent);
    auto size = [&](Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(d, w, &a);
        return std::pair<int, int>(a.width, a.height);
    };
    Viewer* v = ViewerOf(in);
    EXPECT_EQ(size(v->window), std::make_pair(300, 200));
    XResizeWindow(d, parent, 420, 330);
    XSync(d, False);
    FraxionResize(in);
    EXPECT_EQ(size(v->window), std::make_pair(420, 330));
    EXPECT_EQ(size(v->glWindow), std::make_pair(420 - 16, 330 - 16));
    BlockScene();
    FraxionUpdate(in, 0);
    CapturedImage image;
    ASSERT_TRUE(Screenshot(in, "resized", image));
    EXPECT_EQ(image.width, 404);
    FraxionClose(in);
    in = nullptr;
    XDestroyWindow(d, parent);
    XCloseDisplay(d);
}

namespace {
int openCloseIdleCalls = 0;
int CountOpenCloseIdle() {
    return ++openCloseIdleCalls;
}
} // namespace

TEST_F(ScreenTest, OpenAndCloseWaitWithoutSpinning) {
    openCloseIdleCalls = 0;
    const auto t0 = std::chrono::steady_clock::now();
    in = FraxionOpen(nullptr, 0, CountOpenCloseIdle, nullptr);
    ASSERT_NE(ViewerOf(in), nullptr);
    FraxionClose(in);
    in = nullptr;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // The caller's loop is kept alive about every 10 ms, not hundreds of thousands of times.
    EXPECT_LE(openCloseIdleCalls, int(ms / 5) + 10) << ms << " ms";
}

TEST_F(ScreenTest, ClosingTheFreeStandingWindowTerminatesTheViewer) {
    Open();
    EXPECT_EQ(FraxionTerminated(in), 0);
    ::Display* d = XOpenDisplay(SharedDisplay());
    ASSERT_NE(d, nullptr);
    // What a window manager sends when the user closes the window.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = ViewerOf(in)->window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    XSendEvent(d, e.xclient.window, False, 0, &e);
    XSync(d, False);
    XCloseDisplay(d);
    EXPECT_TRUE(WaitUntil([&] { return FraxionTerminated(in) == 1; }));
    // Later requests do nothing (and do not wait for a viewer that is gone).
    Viewer* v = ViewerOf(in);
    const uint64_t refreshes = v->refreshes, paints = v->paints;
    BlockScene();
    FraxionSetUpdate(in, 1);
    Pocket();
    FraxionUpdate(in, 0);
    FraxionZoomAll(in);
    EXPECT_EQ(v->refreshes.load(), refreshes);
    EXPECT_EQ(v->paints.load(), paints);
    ViewerMessage m;
    EXPECT_FALSE(v->queue.Take(m)) << "nothing queued for a thread that is gone";
}

TEST_F(ScreenTest, ACutRecompilesOnlyTheTilesItTouched) {
    Open();
    SetUpMill(in);
    ClampBlock(100, 100, 20, 0.1); // 1008 x 1008 cells: 21 x 21 tiles per surface
    const ToolShape tool = EndMill(6);
    FraxionClampTool(in, &tool, 1);
    Skip(150, 150, 70);
    FraxionUpdate(in, 0);
    Viewer* v = ViewerOf(in);
    ASSERT_EQ(in->part->tilesX, 21);
    EXPECT_EQ(v->tilesCompiled.load(), 2u * 21 * 21) << "the first refresh compiles both surfaces";

    uint64_t before = v->tilesCompiled;
    FraxionUpdate(in, 0);
    EXPECT_EQ(v->tilesCompiled.load(), before) << "nothing changed, nothing recompiled";

    Line(150, 150, 55); // plunge 5 mm
    Line(153, 150, 55); // and a 3 mm slot
    size_t dirty = 0;
    {
        LibraryGuard guard(LibraryLock());
        for (size_t k = 0; k < in->part->topDirty.size(); ++k)
            dirty += size_t(in->part->topDirty[k]) + size_t(in->part->bottomDirty[k]);
    }
    ASSERT_GT(dirty, 0u);
    EXPECT_LE(dirty, 8u) << "a short cut in one place touches a few tiles";
    before = v->tilesCompiled;
    FraxionUpdate(in, 0);
    EXPECT_EQ(v->tilesCompiled.load() - before, dirty);
    LibraryGuard guard(LibraryLock());
    for (size_t k = 0; k < in->part->topDirty.size(); ++k)
        EXPECT_EQ(in->part->topDirty[k] + in->part->bottomDirty[k], 0) << k;
}

TEST_F(ScreenTest, StandardViewWaitsForTheNextUpdate) {
    Open();
    BlockScene();
    FraxionUpdate(in, 0);
    CapturedImage front, still, top;
    ASSERT_TRUE(CaptureViewer(in, front));
    FraxionSetAspect(in, 4); // "Ansicht oben", live update off
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(CaptureViewer(in, still));
    EXPECT_LT(DifferingShare(front, still), 0.002);
    FraxionUpdate(in, 0);
    ASSERT_TRUE(Screenshot(in, "block-top", top));
    EXPECT_GT(DifferingShare(front, top), 0.05);
}

TEST_F(ScreenTest, ShiftCtrlDragZoomsToTheRectangleWhateverTheMode) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not available";
    Open();
    FraxionSetViewerMode(in, 1); // pan: the modifiers override it
    BlockScene();
    FraxionUpdate(in, 0);
    CapturedImage before, after;
    ASSERT_TRUE(CaptureViewer(in, before));
    const std::string area = std::to_string(ViewerOf(in)->glWindow.load());
    ASSERT_TRUE(RunXdotool({"mousemove", "--window", area,        "200", "150",       "keydown",  "shift",
                            "keydown",   "ctrl",     "mousedown", "1",   "mousemove", "--window", area,
                            "260",       "200",      "sleep",     "0.1", "mousemove", "--window", area,
                            "300",       "250",      "sleep",     "0.1", "mouseup",   "1",        "keyup",
                            "ctrl",      "keyup",    "shift"}));
    ASSERT_TRUE(WaitForImage([&](const CapturedImage& i) { return DifferingShare(before, i) > 0.2; }, after))
        << "the marked area fills the view";
    Screenshot(in, "block-zoomed", after);
    ASSERT_TRUE(RunXdotool({"click", "3"}));
    EXPECT_TRUE(
        WaitForImage([&](const CapturedImage& i) { return DifferingShare(before, i) < 0.002; }, after));
}

namespace {

// Waits for a client message of type `type` sent to `window`: sleeps in poll() on the connection until
// the server sends something.
bool WaitForClientMessage(::Display* d, Window window, Atom type, XClientMessageEvent& out) {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    for (;;) {
        XEvent e;
        while (XCheckTypedWindowEvent(d, window, ClientMessage, &e))
            if (e.xclient.message_type == type) {
                out = e.xclient;
                return true;
            }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, int(left.count()));
    }
}

void SendToViewer(::Display* d, Window viewer, Atom type, const short* values, int count) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = viewer;
    e.xclient.message_type = type;
    e.xclient.format = 16;
    for (int k = 0; k < count; ++k)
        e.xclient.data.s[2 + k] = values[k];
    XSendEvent(d, viewer, False, 0, &e);
    XFlush(d);
}

} // namespace

TEST_F(ScreenTest, ControllerDriverIsAnnouncedAndItsMotionTurnsTheView) {
    ::Display* d = XOpenDisplay(SharedDisplay());
    ASSERT_NE(d, nullptr);
    const Window root = DefaultRootWindow(d);
    const Window driver = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom command = XInternAtom(d, "CommandEvent", False), motion = XInternAtom(d, "MotionEvent", False),
               press = XInternAtom(d, "ButtonPressEvent", False);
    XChangeProperty(d, root, command, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&driver), 1);
    XSync(d, False);
    Open();
    BlockScene();
    FraxionUpdate(in, 0);
    const Window viewer = ViewerOf(in)->window;

    XClientMessageEvent m{};
    ASSERT_TRUE(WaitForClientMessage(d, driver, command, m)) << "the viewer announces its window";
    EXPECT_EQ(m.data.s[2], 27695);
    EXPECT_EQ((Window(uint16_t(m.data.s[0])) << 16) | uint16_t(m.data.s[1]), viewer);

    CapturedImage before, after;
    ASSERT_TRUE(CaptureViewer(in, before));
    const short twist[6] = {0, 0, 0, 0, 1800, 0}; // yaw 22.5 degrees
    SendToViewer(d, viewer, motion, twist, 6);
    EXPECT_TRUE(
        WaitForImage([&](const CapturedImage& i) { return DifferingShare(before, i) > 0.05; }, after));

    const short zoomAll = 4;
    SendToViewer(d, viewer, press, &zoomAll, 1);
    ASSERT_TRUE(WaitForClientMessage(d, driver, command, m)) << "button 4 is acknowledged";
    EXPECT_EQ(m.data.s[2], 27697);
    const short reset = 7; // the sensitivities are library-wide: leave them as found
    SendToViewer(d, viewer, press, &reset, 1);
    EXPECT_TRUE(WaitForClientMessage(d, driver, command, m));

    XDeleteProperty(d, root, command);
    XDestroyWindow(d, driver);
    XCloseDisplay(d);
}

TEST_F(ScreenTest, TheFreeDaemonsFirstButtonIsButtonOne) {
    ::Display* d = XOpenDisplay(SharedDisplay());
    ASSERT_NE(d, nullptr);
    const Window root = DefaultRootWindow(d);
    const Window driver = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    // The daemon publishes its window under a property type of its own.
    const Atom command = XInternAtom(d, "CommandEvent", False),
               press = XInternAtom(d, "ButtonPressEvent", False),
               type = XInternAtom(d, "MagellanCmdType", False);
    XChangeProperty(d, root, command, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&driver), 1);
    XSync(d, False);
    Open();
    const Window viewer = ViewerOf(in)->window;
    XClientMessageEvent m{};
    ASSERT_TRUE(WaitForClientMessage(d, driver, command, m));
    EXPECT_EQ(m.data.s[2], 27695);

    // Button presses as the daemon sends them: s[2] the 0-based number, the rest left as found.
    for (short bnum : {0, 0, 3}) { // translation off and on again, zoom all
        const short data[8] = {bnum, short(0xBEEF), 0x2211, 0x4433, 0x6655, short(0x8877), short(0xAA99), 0};
        SendToViewer(d, viewer, press, data, 8);
        ASSERT_TRUE(WaitForClientMessage(d, driver, command, m)) << "button " << bnum << " acknowledged";
        EXPECT_EQ(m.data.s[2], 27697);
    }

    XDeleteProperty(d, root, command);
    XDestroyWindow(d, driver);
    XCloseDisplay(d);
}

TEST_F(ScreenTest, HideAutoShowsTheOutlineWhileTheSimulationRuns) {
    Open();
    BlockScene();
    FlatColours flat;
    FraxionSettings(in, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0); // HideAuto; no tool, spindle, paths or axes
    RecompileAll();
    CapturedImage idle, running;
    ASSERT_TRUE(CaptureViewer(in, idle));
    EXPECT_GT(CountDominant(idle, 1), 20 * kVisible);
    FraxionUpdate(in, 1); // a refresh that says the simulation is running
    ASSERT_TRUE(Screenshot(in, "block-outline", running));
    EXPECT_EQ(CountDominant(running, 1), 0) << "the part gives way to its outline";
    int black = 0;
    for (size_t k = 0; k + 2 < running.rgb.size(); k += 3)
        black += running.rgb[k] + running.rgb[k + 1] + running.rgb[k + 2] == 0 ? 1 : 0;
    EXPECT_GT(black, 500) << "the black box of the stock";
    FraxionUpdate(in, 0);
    ASSERT_TRUE(CaptureViewer(in, idle));
    EXPECT_GT(CountDominant(idle, 1), 20 * kVisible);
}
