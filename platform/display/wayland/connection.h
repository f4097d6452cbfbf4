// The connection to the Wayland compositor that every part of the Wayland display shares: the
// libwayland handle and the globals we bind. Its faults end the process: a compositor that
// went away, or told us we broke the protocol, leaves nothing to draw on.
#pragma once

#include <fractional-scale-v1-client-protocol.h>
#include <text-input-unstable-v3-client-protocol.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::wayland {

struct Connection;

// A monitor, as far as drawing cares: how many buffer pixels make one of its logical pixels.
struct Output {
    Connection* connection = nullptr;
    std::uint32_t name = 0; // the registry's
    wl_output* output = nullptr;
    int scale = 1;
    int announcedScale = 1; // takes effect with the output's done event
};

struct Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_seat* seat = nullptr;
    wl_data_device_manager* dataDeviceManager = nullptr;
    zxdg_decoration_manager_v1* decorationManager = nullptr; // only where the compositor offers it
    zwp_text_input_manager_v3* textInputManager = nullptr;   // ... and the input method's
    wp_viewporter* viewporter = nullptr;                     // ... and the fractional scale's
    wp_fractional_scale_manager_v1* fractionalScaleManager = nullptr;
    std::vector<std::unique_ptr<Output>> outputs; // they come and go at any time
    // Called when an output came, went or changed its scale.
    std::function<void()> onOutputsChanged;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    const Output* find(wl_output* output) const;
    // Whether surfaces are drawn at the compositor's preferred fractional scale, shown through
    // a viewport at their logical size, rather than at the outputs' integer scale.
    bool fractionalScaling() const { return viewporter && fractionalScaleManager; }
    int descriptor() const { return wl_display_get_fd(display); }
    // Sends what we asked for; a compositor that is gone ends the process.
    void flush();
    // Reads what the compositor sent, if anything, runs its handlers and sends what they
    // asked for.
    void dispatchAvailable();
    // Runs the handlers of what was already read.
    void dispatchPending();
    // The one line that says why the connection failed, and exit code 1.
    [[noreturn]] void fail() const;
};

// Null when there is no compositor to talk to (compositorFound false: nothing answered on
// the socket) or when the one found lacks what we need; error says which, in one line.
std::unique_ptr<Connection> openConnection(std::string& error, bool& compositorFound);

// The reason a connection failed, as the user reads it: a protocol error names the
// interface, the object and the code the compositor gave.
std::string describeFailure(int error, const char* interfaceName, std::uint32_t objectId,
                            std::uint32_t code);

} // namespace platform::wayland
