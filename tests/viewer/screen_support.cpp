/*
 * Keeps one Xvfb server and one display connection for the whole process, started by the first
 * call to SharedDisplay and not retried after a failure. The capture and screenshot helpers read a
 * viewer's GL window through that shared connection. The pixel helpers walk packed RGB triples,
 * and the setup helpers configure a mill, a lathe or an end mill through library calls.
 */
#include "screen_support.h"

#include "engine/instance.h"
#include "viewer/viewer.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#ifndef KAVRION_BINARY_DIR
#define KAVRION_BINARY_DIR "."
#endif

namespace {

struct SharedServer {
    std::unique_ptr<XvfbServer> server;
    bool tried = false;
    ::Display* display = nullptr;
    // The destructor body runs before the members are destroyed, so the display connection closes
    // before the server object goes.
    ~SharedServer() {
        if (display) XCloseDisplay(display);
    }
};

SharedServer& Shared() {
    static SharedServer shared;
    return shared;
}

} // namespace

const char* SharedDisplay() {
    SharedServer& s = Shared();
    if (!s.tried) {
        // Set before Start, so a failed start is remembered and later calls return null at once.
        s.tried = true;
        auto server = std::make_unique<XvfbServer>();
        if (server->Start()) {
            server->UseForViewers();
            s.display = XOpenDisplay(server->Display().c_str());
            s.server = std::move(server);
        }
    }
    // Null unless the server started and the connection to it opened.
    return s.server && s.display ? s.server->Display().c_str() : nullptr;
}

Viewer* ViewerOf(SimInstance* in) {
    return in ? dynamic_cast<Viewer*>(in->viewer.get()) : nullptr;
}

bool CaptureViewer(SimInstance* in, CapturedImage& image) {
    Viewer* v = ViewerOf(in);
    if (!v || !SharedDisplay() || v->glWindow == 0) return false;
    return CaptureWindow(Shared().display, v->glWindow, image);
}

bool Screenshot(SimInstance* in, const std::string& name, CapturedImage& image) {
    if (!CaptureViewer(in, image)) return false;
    const std::filesystem::path dir = std::filesystem::path(KAVRION_BINARY_DIR) / "viewer-screens";
    std::error_code ec;
    // Errors land in ec and are ignored; WritePng decides the result.
    std::filesystem::create_directories(dir, ec);
    return WritePng((dir / (name + ".png")).string(), image);
}

int CountDominant(const CapturedImage& image, int channel, int low, int high) {
    int n = 0;
    // The k + 2 bound skips a trailing partial triple.
    for (size_t k = 0; k + 2 < image.rgb.size(); k += 3) {
        bool ok = image.rgb[k + size_t(channel)] >= low;
        for (int c = 0; c < 3 && ok; ++c)
            if (c != channel && image.rgb[k + size_t(c)] > high) ok = false;
        n += ok ? 1 : 0;
    }
    return n;
}

double DifferingShare(const CapturedImage& a, const CapturedImage& b, int tolerance) {
    // Images of different sizes, or empty ones, count as wholly different (1).
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1;
    size_t n = 0;
    for (size_t k = 0; k + 2 < a.rgb.size(); k += 3)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.rgb[k + c]) - int(b.rgb[k + c])) > tolerance) {
                ++n;
                break;
            }
    // The count is divided by pixels, not bytes: 300 bytes is 100 pixels, so 5 differing pixels
    // give 0.05.
    return double(n) / double(a.rgb.size() / 3);
}

void SetUpMill(SimInstance* in) {
    const double lo[3] = {0, 0, 0}, hi[3] = {500, 400, 300};
    FraxionMachine(in, 0, 0, 0, lo, hi, 50, 100);
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0);
}

void SetUpLathe(SimInstance* in) {
    const double lo[3] = {0, 0, 0}, hi[3] = {200, 0, 300};
    FraxionMachine(in, 1, 0, 0, lo, hi, 60, 80);
    FraxionSettings(in, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0);
}

ToolShape EndMill(double D) {
    ToolShape s{};
    s.mill.FluteDiameter = D;
    s.mill.TipDiameter = D;
    s.mill.ShankDiameter = D;
    s.mill.TotalLength = 60;
    s.mill.FreeLength = 40;
    s.mill.FluteLength = 30;
    s.mill.CuttingLength = 25;
    return s;
}
