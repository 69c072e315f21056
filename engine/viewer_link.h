// The engine's side of the viewer: what the engine asks of a viewer, and how one is made.
// A viewer implementation (viewer/) derives from ViewerLink and defines ViewerOpen; without one
// the library is headless (viewer_none.cpp).
#pragma once

#include <memory>

struct SimInstance;

class ViewerLink {
  public:
    virtual ~ViewerLink() = default;
    // Redraw request from the caller's thread. A rebuild recompiles the changed models and is always
    // synchronous; a plain request may be throttled. After every request that was not skipped the
    // viewer calls the instance's idleCallback.
    virtual void RequestRedraw(int force, int rebuild, int running) = 0;
    // A refresh (with the rebuild, when asked) that the caller does not wait for; no idle callback.
    // A viewer without a thread of its own draws at once.
    virtual void PostRedraw(int rebuild, int running) { RequestRedraw(1, rebuild, running); }
    virtual void ZoomAll() = 0;
    virtual void Resize() = 0;
    virtual void SetAspect(int view) = 0;
    virtual void SetViewerMode(int mode) = 0;
    // True once the viewer window is gone.
    virtual bool Terminated() const = 0;
    // Closes the window and waits (calling idleCallback) until the viewer thread has ended.
    virtual void Close() = 0;
};

// Starts a viewer for `instance` embedded in X11 window `parent` (0: top-level) and waits until it
// is ready. Returns null when no viewer can be shown; the instance is then headless.
std::unique_ptr<ViewerLink> ViewerOpen(void* module, unsigned long parent, SimInstance* instance);

// Draws the instance's scene without a window (standard views 0..5, -1 the initial view, 6 isometric)
// into `rgb`, count pictures of width × height × 3 bytes; false when no off-screen GL is available.
bool ViewerRenderPictures(SimInstance& instance, const int* views, int count, int width, int height,
                          unsigned char* rgb);

// The library-wide material table of the viewer (7 entries of ambient, diffuse, specular RGB).
struct MaterialEntry {
    float ambient[3];
    float diffuse[3];
    float specular[3];
};
constexpr int kMaterialCount = 7;
MaterialEntry* MaterialTable();
