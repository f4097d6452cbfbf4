// A small Wayland compositor of our own, for what the compositors Debian ships do not offer:
// the fractional scale. It offers wl_compositor, wl_shm, xdg_wm_base, wp_viewporter and
// wp_fractional_scale_manager_v1 on a socket in a private runtime directory, configures each
// toplevel once, tells each surface the preferred scale it is given, shows nothing (or
// refuses buffers as a protocol error), and records what every commit with a buffer asked for: the
// buffer's size, its scale and the viewport's destination, beside the window geometry and the
// title.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::testing {

struct CommittedPicture {
    int bufferWidth = 0; // device pixels
    int bufferHeight = 0;
    int bufferScale = 1;
    int viewportWidth = -1; // the viewport's destination; -1 where none is set
    int viewportHeight = -1;
    int geometryWidth = 0; // the window's logical size, from its xdg_surface geometry
    int geometryHeight = 0;
};

class TestCompositor {
public:
    TestCompositor();
    ~TestCompositor();
    TestCompositor(const TestCompositor&) = delete;
    TestCompositor& operator=(const TestCompositor&) = delete;

    // What a client sets XDG_RUNTIME_DIR and WAYLAND_DISPLAY to.
    const std::string& runtimeDirectory() const;
    const std::string& socketName() const;

    // Tells every surface (and each made from now on) this preferred scale, in 120ths.
    void setPreferredScale(std::uint32_t scale);
    // From now on a commit with a buffer is a protocol error (wl_surface's invalid_size).
    void refuseBuffers();
    // Serves the clients until the condition holds (answers true) or the timeout passes.
    bool serveUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    // Every commit that carried a buffer, oldest first.
    const std::vector<CommittedPicture>& pictures() const;
    const std::string& title() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace velmora::testing
