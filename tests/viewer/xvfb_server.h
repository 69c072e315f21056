// A private X server for tests and benchmarks that need a display: Xvfb on a display number it
// picks itself (-displayfd), ended when the object goes. Without Xvfb, Start() returns false.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>

class XvfbServer {
  public:
    XvfbServer() = default;
    // A screen of another size, "WIDTHxHEIGHTx24".
    explicit XvfbServer(std::string screen) : screen_(std::move(screen)) {}
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server (1024 x 768, 24 bits unless told otherwise) and waits until it accepts connections.
    bool Start();
    // ":N" once started.
    const std::string& Display() const { return display_; }
    // Points DISPLAY at the server, lets libfraxion open viewers and selects Mesa's software
    // renderer.
    void UseForViewers() const;

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::string screen_ = "1024x768x24";
};
