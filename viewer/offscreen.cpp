/*
 * Renders the simulation scene into memory without a window. An EGL pbuffer context the size of
 * the picture is made current and the scene is built once. For each requested view the camera is
 * set, the lists and projection are rebuilt, and the scene is drawn, read back as RGB and flipped
 * to top-row-first into consecutive pictures of the caller's buffer. OffscreenContext ties the EGL
 * surface and context to one scope and keeps the display initialised. Afterwards the scene is
 * deleted and, under the library lock, the model's tiles and tool paths are marked changed.
 */
#include "viewer/offscreen.h"

#include "engine/instance.h"
#include "engine/part_grid.h"
#include "engine/viewer_link.h"
#include "viewer/render_state.h"
#include "viewer/scene.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The surfaceless platform needs neither an X server nor a GPU device; the default display is the
// fallback for EGL builds without it.
EGLDisplay OpenDisplay() {
    // Querying with EGL_NO_DISPLAY returns the client extensions. It can be null, hence the check.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay && clientExtensions &&
        std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

class OffscreenContext {
  public:
    // Each failing step returns early with current_ still false. The caller must check Current(),
    // and the destructor releases only what was created.
    OffscreenContext(int width, int height) {
        display_ = OpenDisplay();
        if (display_ == EGL_NO_DISPLAY) return;
        if (!eglBindAPI(EGL_OPENGL_API)) return;
        // Pbuffer-capable OpenGL configuration with at least 8 bits per colour channel and a
        // 16-bit depth buffer.
        const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     16,
                                     EGL_NONE};
        EGLConfig config;
        EGLint found = 0;
        if (!eglChooseConfig(display_, attributes, &config, 1, &found) || found < 1) return;
        // The pbuffer has exactly the picture's size, so reading back (0, 0, width, height) covers
        // it.
        const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, size);
        if (surface_ == EGL_NO_SURFACE) return;
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
        if (context_ == EGL_NO_CONTEXT) return;
        current_ = eglMakeCurrent(display_, surface_, surface_, context_);
    }
    ~OffscreenContext() {
        if (display_ == EGL_NO_DISPLAY) return;
        // Unbinds before destroying, so context and surface are not current while deleted.
        if (current_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        // The display stays initialised: EGL displays are per process and shared by every user of
        // one, and terminating it would unload the driver under them (the next picture gets the
        // same display back from eglGetPlatformDisplay).
        eglReleaseThread();
    }
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;
    bool Current() const { return current_; }

  private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool current_ = false;
};

// The axis letters without an X font: 8 × 7 bitmaps, bottom row first.
void LoadLabelFont() {
    static constexpr struct {
        char c;
        GLubyte rows[7];
    } kGlyphs[] = {{'X', {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82}},
                   {'Y', {0x10, 0x10, 0x10, 0x10, 0x28, 0x44, 0x82}},
                   {'Z', {0xFE, 0x40, 0x20, 0x10, 0x08, 0x04, 0xFE}}};
    // Each glyph row is one byte, so the alignment must be 1 to read the rows packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const auto& g : kGlyphs) {
        // The list for a letter is kFontListBase plus its character code.
        glNewList(kFontListBase + GLuint(static_cast<unsigned char>(g.c)), GL_COMPILE);
        // Advances the raster position by 9 pixels, which leaves a one-pixel gap after each
        // 8-pixel glyph.
        glBitmap(8, 7, 0, 0, 9, 0, g.rows);
        glEndList();
    }
}

void SetCamera(CameraState& c, int view) {
    if (ApplyStandardView(c, view)) return;
    // Any value that is neither a standard view nor kOffscreenIsometric resets the whole camera,
    // zoom and pan included, to the defaults.
    if (view == kOffscreenIsometric) {
        const double k = 1 / std::sqrt(3.0);
        const double eye[3] = {k, k, -k}, up[3] = {0, 1, 0};
        std::copy(eye, eye + 3, c.eye);
        std::copy(up, up + 3, c.up);
        return;
    }
    c = CameraState{};
}

} // namespace

bool RenderOffscreen(SimInstance& in, const int* views, int count, int width, int height, uint8_t* rgb,
                     bool reference) {
    // rgb must hold count * width * height * 3 bytes.
    if (count <= 0 || width <= 0 || height <= 0 || !views || !rgb) return false;
    OffscreenContext context(width, height);
    if (!context.Current()) return false;
    auto rs = std::make_unique<RenderState>();
    rs->instance = &in;
    rs->width = width;
    rs->height = height;
    rs->reference = reference;
    LoadLabelFont();
    rs->fontLoaded = true;
    BuildScene(*rs);
    const std::size_t rowBytes = std::size_t(width) * 3, pictureBytes = rowBytes * std::size_t(height);
    std::vector<uint8_t> rows(pictureBytes);
    // With alignment 1 the read rows are exactly rowBytes long, with no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int k = 0; k < count; ++k) {
        SetCamera(rs->camera, views[k]);
        // Reset for each view, so no picture inherits scroll offsets.
        rs->scroll = ScrollOffsets{};
        RebuildFixedLists(*rs);
        ZoomAllScene(*rs);
        SetProjection(*rs);
        CompileCameraList(*rs);
        DrawScene(*rs, false);
        // Waits until drawing has finished before the pixels are read.
        glFinish();
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        // Picture k starts at k * pictureBytes in the caller's buffer.
        uint8_t* out = rgb + pictureBytes * std::size_t(k);
        for (int y = 0; y < height; ++y) // GL's first row is the bottom one
            std::memcpy(out + rowBytes * std::size_t(y), rows.data() + rowBytes * std::size_t(height - 1 - y),
                        rowBytes);
    }
    DeleteScene(*rs);
    // The scene took the model's change flags; a live viewer must see everything as changed.
    LibraryGuard guard(LibraryLock());
    // The guard above holds LibraryLock until return, so both flags change under it. SetAllTiles
    // runs only with a part and in.Turning false.
    if (in.part && !in.Turning) SetAllTiles(*in.part);
    in.paths.dirty = true;
    return true;
}

bool ViewerRenderPictures(SimInstance& instance, const int* views, int count, int width, int height,
                          unsigned char* rgb) {
    // Omits the reference argument, so RenderOffscreen's declared default applies.
    return RenderOffscreen(instance, views, count, width, height, rgb);
}
