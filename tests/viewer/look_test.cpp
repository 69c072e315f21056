// The view as a machinist reads it, on a private Xvfb: feed paths unbroken over machined floors,
// floors without holes, walls coloured by what was cut there, colours that do not clip under the
// lights, zoom all keeping the whole scene in the window in every view and pane shape, and the tile
// buffers drawing what the per-vertex lists drew.
#include <gtest/gtest.h> // before the X11 headers, whose macros clash with its names

#include "engine/instance.h"
#include "engine/part_grid.h"
#include "screen_support.h"
#include "viewer/offscreen.h"
#include "viewer/viewer.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb At(const CapturedImage& image, int x, int y) {
    const size_t k = (size_t(y) * size_t(image.width) + size_t(x)) * 3;
    return {image.rgb[k], image.rgb[k + 1], image.rgb[k + 2]};
}

// The feed colour of the paths, pure blue, as the frame buffer shows it.
bool IsFeedPath(const Rgb& c) {
    return c.b >= 200 && c.r <= 40 && c.g <= 40;
}

// One pure hue per material, as in the screen tests: machined red, stock green, tool blue, table
// white; lighting only scales them, so a pixel tells its material.
struct FlatColours {
    MaterialEntry saved[kMaterialCount];
    FlatColours() {
        std::memcpy(saved, MaterialTable(), sizeof saved);
        const unsigned colours[kMaterialCount] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFF0000,
                                                  0xFF0000, 0xFFFFFF, 0x00FFFF};
        for (int k = 0; k < kMaterialCount; ++k)
            FraxionSetColor(k, colours[k], colours[k], 0);
    }
    ~FlatColours() { std::memcpy(MaterialTable(), saved, sizeof saved); }
};

bool Dominant(const Rgb& c, int channel) {
    const int v[3] = {c.r, c.g, c.b};
    return v[channel] >= 40 && v[(channel + 1) % 3] <= 12 && v[(channel + 2) % 3] <= 12;
}

// A lit white or grey pixel: the table, or the window background behind it.
bool IsGrey(const Rgb& c) {
    return c.r >= 30 && std::abs(c.r - c.g) <= 12 && std::abs(c.g - c.b) <= 12;
}

// Tip to reference point of the end mills of the screen tests (their free length).
constexpr double kGauge = 40;

class LookTest : public ::testing::Test {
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
    void Block(double sx, double sy, double sz, double px, double py, double resolution) {
        const double size[3] = {sx, sy, sz}, pos[3] = {px, py, 0}, rot[3] = {0, 0, 0};
        FraxionClampPart(in, nullptr, 0, size, pos, rot, resolution);
    }
    // Positions are those of the tool tip; the machine is given the reference point above it.
    void Skip(double x, double y, double z) {
        const double p[3] = {x, y, z + kGauge};
        FraxionMoveSkip(in, p);
    }
    void Line(double x, double y, double z) {
        const double p[3] = {x, y, z + kGauge};
        double length, volume, section;
        int collision;
        FraxionMoveLin(in, p, 2000, nullptr, nullptr, 0, &length, &volume, &section, &collision, 0, 0);
    }
    // 400 x 300 x 30 at 0.5 mm; a D20 zig-zag 5 mm deep over the middle, feed lines along X 15 mm
    // apart, the tool back above the part.
    void ZigZagPart() {
        SetUpMill(in);
        Block(400, 300, 30, 50, 50, 0.5);
        const ToolShape tool = EndMill(20);
        FraxionClampTool(in, &tool, 1);
        Skip(100, 100, 35);
        Line(100, 100, 25);
        bool forward = true;
        for (double y = 100; y <= 250; y += 15) {
            Line(forward ? 400 : 100, y, 25);
            if (y + 15 <= 250) Line(forward ? 400 : 100, y + 15, 25);
            forward = !forward;
        }
        Skip(250, 200, 50);
    }
    // Shows standard view `view` (-1: the isometric start view) after zoom all, and captures it.
    bool Show(int view, const std::string& name, CapturedImage& image) {
        if (view >= 0) FraxionSetAspect(in, view);
        FraxionUpdate(in, 0);
        FraxionZoomAll(in);
        FraxionUpdate(in, 0);
        return Screenshot(in, name, image);
    }
    // Compiles every list again with the current materials and repaints.
    void Recompile() {
        {
            LibraryGuard guard(LibraryLock());
            if (in->part && !in->Turning) SetAllTiles(*in->part);
        }
        in->redrawPending = 1;
        FraxionUpdate(in, 0);
    }
    SimInstance* in = nullptr;
};

// Columns inside each horizontal feed line that show no path pixel: rows holding a long run of
// path pixels are the lines; a gap is a column between the run's ends with no path pixel in the
// row or the rows next to it.
int PathGaps(const CapturedImage& image, int& lines) {
    int gaps = 0;
    lines = 0;
    for (int y = 1; y + 1 < image.height; ++y) {
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < image.width; ++x)
            if (IsFeedPath(At(image, x, y))) {
                if (first < 0) first = x;
                last = x;
                ++count;
            }
        if (count < image.width / 4) continue;
        // Count each line once: its row with the most path pixels, among rows next to each other.
        int above = 0, below = 0;
        for (int x = 0; x < image.width; ++x) {
            above += IsFeedPath(At(image, x, y - 1)) ? 1 : 0;
            below += IsFeedPath(At(image, x, y + 1)) ? 1 : 0;
        }
        if (above > count || below >= count) continue;
        ++lines;
        for (int x = first; x <= last; ++x)
            if (!IsFeedPath(At(image, x, y - 1)) && !IsFeedPath(At(image, x, y)) &&
                !IsFeedPath(At(image, x, y + 1)))
                ++gaps;
    }
    return gaps;
}

} // namespace

TEST_F(LookTest, FeedPathsOverAMachinedFloorAreUnbroken) {
    Open();
    ZigZagPart();
    struct View {
        int view, perspective;
        const char* name;
    };
    // The start view first: a standard view stays until another is chosen.
    for (const View v : {View{-1, 0, "zigzag-iso"}, View{-1, 1, "zigzag-iso-persp"}, View{4, 0, "zigzag-top"},
                         View{4, 1, "zigzag-top-persp"}}) {
        FraxionSettings(in, v.perspective, 0, 0, 1, 0, 0, 1, 1, 0, 0); // part and paths only
        CapturedImage image;
        ASSERT_TRUE(Show(v.view, v.name, image));
        int lines = 0;
        const int gaps = PathGaps(image, lines);
        EXPECT_GE(lines, 5) << v.name << ": the feed lines are seen";
        EXPECT_EQ(gaps, 0) << v.name << ": columns where a feed line vanishes under the floor";
    }
}

TEST_F(LookTest, MachinedFloorsHaveNoHoles) {
    Open();
    ZigZagPart();
    FlatColours flat;
    FraxionSettings(in, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0); // part only
    Recompile();
    for (int view : {-1, 4}) {
        const std::string name = "floor-" + (view < 0 ? std::string("iso") : std::to_string(view));
        CapturedImage image;
        ASSERT_TRUE(Show(view, name, image));
        // The floor: rows and columns whose machined pixels form one run; a grey pixel inside the
        // run is the table or the background seen through the part.
        int machined = 0, holes = 0;
        for (int y = 0; y < image.height; ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < image.width; ++x)
                if (Dominant(At(image, x, y), 0)) {
                    if (first < 0) first = x;
                    last = x;
                    ++machined;
                }
            for (int x = first + 1; first >= 0 && x < last; ++x)
                holes += IsGrey(At(image, x, y)) ? 1 : 0;
        }
        EXPECT_GT(machined, 20000) << name;
        EXPECT_EQ(holes, 0) << name << ": table-coloured pixels inside the machined floor";
    }
}

TEST_F(LookTest, AShallowEdgeNotchLeavesTheWallBelowInStockColour) {
    Open();
    SetUpMill(in);
    Block(80, 60, 30, 100, 100, 0.2);
    const ToolShape tool = EndMill(10);
    FraxionClampTool(in, &tool, 1);
    // A 1 mm deep pass along the front edge (the face at y = 100), half the tool outside the part.
    Skip(90, 100, 35);
    Line(90, 100, 29);
    Line(190, 100, 29);
    Skip(190, 100, 40);
    FlatColours flat;
    FraxionSettings(in, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0);
    Recompile();
    CapturedImage image;
    ASSERT_TRUE(Show(0, "notch-front", image)); // looking at the notched face
    int machined = 0, stock = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            machined += Dominant(At(image, x, y), 0) ? 1 : 0;
            stock += Dominant(At(image, x, y), 1) ? 1 : 0;
        }
    EXPECT_GT(stock, 20000) << "the 29 mm of wall under the notch is stock";
    // The notch shows as a band 1 mm of 30 high at most; the wall below it is no cut face.
    EXPECT_LT(machined, stock / 10) << "machined " << machined << ", stock " << stock;
}

TEST_F(LookTest, LitColoursDoNotClipAndStayApart) {
    Open();
    ZigZagPart();
    FraxionSettings(in, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0);
    for (int view : {-1, 0, 1, 2, 3, 4, 5}) {
        const std::string name = "colours-" + (view < 0 ? std::string("iso") : std::to_string(view));
        // Which pixel shows which material: the same camera with the flat colours.
        CapturedImage mask, image;
        {
            FlatColours flat;
            if (view >= 0) FraxionSetAspect(in, view);
            FraxionUpdate(in, 0);
            FraxionZoomAll(in);
            FraxionUpdate(in, 0);
            Recompile();
            ASSERT_TRUE(CaptureViewer(in, mask));
        }
        Recompile(); // with the default palette, camera unchanged
        ASSERT_TRUE(Screenshot(in, name, image));
        long clipped = 0, part = 0;
        double sum[2][3] = {}, count[2] = {};
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const Rgb m = At(mask, x, y), c = At(image, x, y);
                for (int material = 0; material < 2; ++material)
                    if (Dominant(m, material)) {
                        ++part;
                        clipped += (c.r >= 254 ? 1 : 0) + (c.g >= 254 ? 1 : 0) + (c.b >= 254 ? 1 : 0);
                        sum[material][0] += c.r, sum[material][1] += c.g, sum[material][2] += c.b;
                        ++count[material];
                    }
            }
        ASSERT_GT(part, 5000) << name;
        EXPECT_LT(double(clipped) / double(3 * part), 0.02) << name << ": share of clipped channels";
        if (count[0] > 2000 && count[1] > 2000) {
            double distance = 0;
            for (int k = 0; k < 3; ++k)
                distance += std::abs(sum[0][k] / count[0] - sum[1][k] / count[1]);
            EXPECT_GT(distance, 60) << name << ": machined and stock apart at a glance";
        }
    }
}

namespace {

// Pixels of any material (part, tool, spindle) touching the window's edge.
int SilhouetteOnEdge(const CapturedImage& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (x > 1 && y > 1 && x + 2 < image.width && y + 2 < image.height) continue;
            const Rgb c = At(image, x, y);
            n += Dominant(c, 0) || Dominant(c, 1) || Dominant(c, 2) ? 1 : 0;
        }
    return n;
}

} // namespace

TEST_F(LookTest, ZoomAllFitsTheWholeSceneInEveryViewAndPane) {
    ::Display* d = XOpenDisplay(SharedDisplay());
    ASSERT_NE(d, nullptr);
    struct Pane {
        int w, h;
        const char* name;
    };
    for (const Pane pane : {Pane{500, 500, "square"}, Pane{180, 480, "narrow"}, Pane{640, 200, "wide"}}) {
        const Window parent =
            XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, pane.w, pane.h, 0, 0, 0xFFFFFF);
        XMapWindow(d, parent);
        XSync(d, False);
        Open(parent);
        SetUpMill(in);
        Block(80, 60, 30, 100, 100, 0.2);
        const ToolShape tool = EndMill(10);
        FraxionClampTool(in, &tool, 1);
        Skip(140, 130, 35); // tool and spindle just above the part
        FlatColours flat;
        FraxionSettings(in, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0); // perspective; part, tool, spindle
        Recompile();
        for (int view : {-1, 0, 1, 2, 3, 4, 5}) {
            const std::string name = std::string("fit-") + pane.name + "-" +
                                     (view < 0 ? std::string("iso") : std::to_string(view));
            CapturedImage image;
            ASSERT_TRUE(Show(view, name, image));
            int part = 0, toolPixels = 0;
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x) {
                    const Rgb c = At(image, x, y);
                    part += Dominant(c, 1) ? 1 : 0;
                    toolPixels += Dominant(c, 2) ? 1 : 0;
                }
            EXPECT_GT(part, image.width * image.height / 100) << name << ": the part is seen";
            EXPECT_EQ(SilhouetteOnEdge(image), 0) << name << ": the scene is cut off at the window's edge";
            // From above, the D50 spindle over the 80 x 60 part hides its middle, not all of it:
            // a spindle close to the camera would be blown up into a disc over everything.
            if (view == 4) {
                EXPECT_LT(toolPixels, 2 * part) << name << ": the spindle is no disc smeared over the part";
            }
        }
        FraxionClose(in);
        in = nullptr;
        XDestroyWindow(d, parent);
        XSync(d, False);
    }
    XCloseDisplay(d);
}

TEST_F(LookTest, TheCutawayFacesOfATurnedPartAreLitEvenly) {
    Open();
    SetUpLathe(in);
    const double size[3] = {40, 0, 100}, pos[3] = {0, 0, 0}, rot[3] = {0, 0, 0};
    FraxionClampPart(in, nullptr, 0, size, pos, rot, 0.05);
    ToolShape tool{};
    tool.turn.AngleL2 = 90, tool.turn.LengthL2 = 5, tool.turn.LengthR2 = 5;
    FraxionClampTool(in, &tool, 1);
    // A 45 degree taper from D40 at Z 100 to D20 at Z 90 as a program in tiny steps: 0.25 mm along
    // Z, then 0.5 mm on the diameter, forty times (each step about a pixel on the screen).
    double x = 40, z = 105, length, volume, section;
    int collision;
    auto go = [&] {
        const double p[3] = {x, 0, z};
        FraxionMoveLin(in, p, 200, nullptr, nullptr, 0, &length, &volume, &section, &collision, 0, 0);
    };
    const double start[3] = {x, 0, z};
    FraxionMoveSkip(in, start);
    z = 100;
    go();
    for (int k = 0; k < 40; ++k) {
        z -= 0.25;
        go();
        x -= 0.5;
        go();
    }
    x = 50;
    go();
    FlatColours flat;
    FraxionSettings(in, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0); // part with cutaway only
    Recompile();
    CapturedImage image;
    ASSERT_TRUE(Show(-1, "taper", image));

    // The cut faces: their shades.
    std::vector<int> cutShades(256, 0);
    long cut = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x0 = 0; x0 < image.width; ++x0) {
            const Rgb c = At(image, x0, y);
            if (c.r >= 40 && c.b <= 12 && std::abs(c.r - c.g) < 12) { // yellow
                ++cutShades[c.r];
                ++cut;
            }
        }
    ASSERT_GT(cut, 2000) << "the cut faces are seen";
    // Each cut face in one shade: the two most frequent shades (give or take 2) hold nearly all.
    std::vector<int> order(256);
    for (int k = 0; k < 256; ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return cutShades[a] > cutShades[b]; });
    long even = 0;
    for (int k = 0; k < 256; ++k)
        if (std::abs(k - order[0]) <= 2 || std::abs(k - order[1]) <= 2) even += cutShades[k];
    EXPECT_GT(double(even) / double(cut), 0.95) << "a light streak across the cut faces";
}

// The part's tiles drawn from vertex buffers give the picture the per-vertex display lists gave:
// a wavy finish beside a flat pocket and untouched stock, its paths shown, seen from four cameras.
// Drawn off screen (EGL), no display needed.
TEST(TileBuffers, DrawThePictureTheVertexListsDrew) {
    const char* headless = std::getenv("FRAXION_HEADLESS");
    const std::string saved = headless ? headless : "";
    setenv("FRAXION_HEADLESS", "1", 1);
    SimInstance* in = FraxionOpen(nullptr, 0, nullptr, nullptr);
    if (headless)
        setenv("FRAXION_HEADLESS", saved.c_str(), 1);
    else
        unsetenv("FRAXION_HEADLESS");
    ASSERT_NE(in, nullptr);
    SetUpMill(in);
    FraxionSettings(in, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0); // no tool or spindle: zoom all fits the part
    const double size[3] = {60, 40, 20}, pos[3] = {100, 100, 0}, rot[3] = {0, 0, 0};
    FraxionClampPart(in, nullptr, 0, size, pos, rot, 0.2);
    ToolShape ball = EndMill(6);
    ball.mill.TipDiameter = 0;
    FraxionClampTool(in, &ball, 1);
    auto move = [&](double x, double y, double z) { // tool tip
        const double p[3] = {x, y, z + kGauge};
        double length, volume, section;
        int collision;
        FraxionMoveLin(in, p, 2000, nullptr, nullptr, 0, &length, &volume, &section, &collision, 0, 0);
    };
    const double over[3] = {100, 100, 30 + kGauge};
    FraxionMoveSkip(in, over);
    for (int row = 0; row <= 20; ++row) { // a wave over the left half, rows 1 mm apart
        const double y = 100 + 2 + row;
        for (int i = 0; i <= 30; ++i) {
            const double x = 100 + (row % 2 ? 30 - i : i);
            move(x, y, 18 - 1.5 * (1 + std::sin(x / 3) * std::cos(y / 4)));
        }
    }
    move(115, 130, 15); // a flat pocket floor on the right, stock between
    move(150, 130, 15);
    move(150, 135, 15);
    move(115, 135, 15);
    const int views[4] = {kOffscreenInitialView, kOffscreenIsometric, 0, 3};
    constexpr int kW = 400, kH = 300;
    std::vector<uint8_t> reference(size_t(kW) * kH * 3 * 4), buffers(reference.size());
    const bool drawn = RenderOffscreen(*in, views, 4, kW, kH, reference.data(), true) &&
                       RenderOffscreen(*in, views, 4, kW, kH, buffers.data(), false);
    FraxionClose(in);
    if (!drawn) GTEST_SKIP() << "no off-screen GL";
    for (int k = 0; k < 4; ++k) {
        CapturedImage a, b;
        a.width = b.width = kW;
        a.height = b.height = kH;
        const auto first = reference.begin() + ptrdiff_t(size_t(kW) * kH * 3 * size_t(k));
        a.rgb.assign(first, first + ptrdiff_t(size_t(kW) * kH * 3));
        const auto other = buffers.begin() + (first - reference.begin());
        b.rgb.assign(other, other + ptrdiff_t(size_t(kW) * kH * 3));
        EXPECT_GT(DifferingShare(a, CapturedImage{kW, kH, std::vector<uint8_t>(a.rgb.size(), a.rgb[0])}), 0.1)
            << "view " << views[k] << ": the part is in the picture";
        EXPECT_LT(DifferingShare(a, b), 0.001) << "view " << views[k];
        const std::filesystem::path dir = std::filesystem::path(KAVRION_BINARY_DIR) / "viewer-screens";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        WritePng((dir / ("tile-buffers-" + std::to_string(k) + ".png")).string(), b);
    }
}
