// Opening the connection binds the globals the registry lists, in one round trip.
#include "connection.h"

#include "display/wayland_socket.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace platform::wayland {
namespace {

// damage_buffer needs wl_compositor 4; the seat's release requests need 5.
constexpr std::uint32_t compositorVersion = 4;
constexpr std::uint32_t seatVersion = 5;
constexpr std::uint32_t dataDeviceManagerVersion = 3;
constexpr std::uint32_t shellVersion = 2;

// Binds at the lower of the offered and wanted versions. A seat offered at 7 is bound at 5, and
// one offered at 3 is bound at 3. Callers that need a minimum check `offered` before calling, as
// the compositor and output branches of onGlobal do.
template <typename Proxy>
Proxy* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
            std::uint32_t offered, std::uint32_t wanted) {
    return static_cast<Proxy*>(
        wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// wl_output 2 has the scale; later versions add nothing we use.
constexpr std::uint32_t outputVersion = 2;

// Geometry and mode carry nothing drawing uses, but libwayland calls every slot it has an event
// for, so these are handlers that do nothing.
void onGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t) {}
void onMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}

// The value waits in announcedScale until onOutputDone applies it. Out-of-range values are
// clamped: 0 becomes 1, and 12 becomes 8.
void onOutputScale(void* data, wl_output*, std::int32_t scale) {
    // A scale past 8 is no monitor's; it would only make buffers huge.
    static_cast<Output*>(data)->announcedScale = std::clamp(scale, 1, 8);
}

// Applies the announced scale once the output's batch of events ends. An unchanged scale, such as
// a new output announcing 1, does not call onOutputsChanged.
void onOutputDone(void* data, wl_output*) {
    auto& output = *static_cast<Output*>(data);
    if (output.scale == output.announcedScale) return;
    output.scale = output.announcedScale;
    if (output.connection->onOutputsChanged) output.connection->onOutputsChanged();
}

// Outputs are bound at version 2 at most, so the name and description events of version 4 never
// come and their slots can stay null.
const wl_output_listener outputListener = {
    .geometry = onGeometry,
    .mode = onMode,
    .done = onOutputDone,
    .scale = onOutputScale,
    .name = nullptr, // wl_output 4
    .description = nullptr,
};

// The Output lives behind a unique_ptr, so the address handed to the listener as data stays put
// while the vector grows. onGlobalRemoved finds it again by its registry name.
void addOutput(Connection& connection, wl_registry* registry, std::uint32_t name,
               std::uint32_t version) {
    auto output = std::make_unique<Output>();
    output->connection = &connection;
    output->name = name;
    output->output = bind<wl_output>(registry, name, wl_output_interface, version, outputVersion);
    wl_output_add_listener(output->output, &outputListener, output.get());
    connection.outputs.push_back(std::move(output));
}

// Binds the globals this program uses as the registry lists them. A wl_compositor below version 4
// or a wl_output below version 2 is skipped; a missing compositor then makes openConnection
// refuse. Only the first seat is taken.
void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto& connection = *static_cast<Connection*>(data);
    const std::string_view offered = interface;
    if (offered == wl_compositor_interface.name && version >= compositorVersion)
        connection.compositor = bind<wl_compositor>(registry, name, wl_compositor_interface,
                                                    version, compositorVersion);
    else if (offered == wl_subcompositor_interface.name)
        connection.subcompositor =
            bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, version, 1);
    else if (offered == wl_shm_interface.name)
        connection.shm = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    else if (offered == xdg_wm_base_interface.name)
        connection.shell =
            bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, shellVersion);
    else if (offered == wl_seat_interface.name && !connection.seat)
        connection.seat = bind<wl_seat>(registry, name, wl_seat_interface, version, seatVersion);
    else if (offered == wl_data_device_manager_interface.name)
        connection.dataDeviceManager = bind<wl_data_device_manager>(
            registry, name, wl_data_device_manager_interface, version, dataDeviceManagerVersion);
    else if (offered == wl_output_interface.name && version >= outputVersion)
        addOutput(connection, registry, name, version);
    else if (offered == zwp_text_input_manager_v3_interface.name)
        connection.textInputManager = bind<zwp_text_input_manager_v3>(
            registry, name, zwp_text_input_manager_v3_interface, version, 1);
    else if (offered == wp_viewporter_interface.name)
        connection.viewporter =
            bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
    else if (offered == wp_fractional_scale_manager_v1_interface.name)
        connection.fractionalScaleManager = bind<wp_fractional_scale_manager_v1>(
            registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
    else if (offered == zxdg_decoration_manager_v1_interface.name)
        connection.decorationManager = bind<zxdg_decoration_manager_v1>(
            registry, name, zxdg_decoration_manager_v1_interface, version, 1);
}

// Only outputs are looked for here; the removal of any other global is ignored.
void onGlobalRemoved(void* data, wl_registry*, std::uint32_t name) {
    auto& connection = *static_cast<Connection*>(data);
    const auto removed = std::find_if(connection.outputs.begin(), connection.outputs.end(),
                                      [name](const auto& output) { return output->name == name; });
    if (removed == connection.outputs.end()) return;
    // Moved out before erase, so the proxy is still alive to be destroyed. The callback runs after
    // the vector no longer holds this output.
    const std::unique_ptr<Output> output = std::move(*removed);
    connection.outputs.erase(removed);
    wl_output_destroy(output->output);
    if (connection.onOutputsChanged) connection.onOutputsChanged();
}

constexpr wl_registry_listener registryListener = {.global = onGlobal,
                                                   .global_remove = onGlobalRemoved};

// Answers the shell's liveness check with the same serial.
void onPing(void*, xdg_wm_base* shell, std::uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}

constexpr xdg_wm_base_listener shellListener = {.ping = onPing};

// libwayland writes its own line about a protocol error (or a socket it cannot find) to
// standard error; ours, from fail(), says the same and is the only one.
void ignoreLibraryMessage(const char*, va_list) {}

} // namespace

// A connection whose display never opened holds no proxies. Every proxy is destroyed before the
// display is disconnected, and the registry goes last among them.
Connection::~Connection() {
    if (!display) return;
    for (const auto& output : outputs)
        wl_output_destroy(output->output);
    if (decorationManager) zxdg_decoration_manager_v1_destroy(decorationManager);
    if (textInputManager) zwp_text_input_manager_v3_destroy(textInputManager);
    if (fractionalScaleManager) wp_fractional_scale_manager_v1_destroy(fractionalScaleManager);
    if (viewporter) wp_viewporter_destroy(viewporter);
    if (dataDeviceManager) wl_data_device_manager_destroy(dataDeviceManager);
    if (seat) wl_seat_release(seat);
    if (shell) xdg_wm_base_destroy(shell);
    if (shm) wl_shm_destroy(shm);
    if (subcompositor) wl_subcompositor_destroy(subcompositor);
    if (compositor) wl_compositor_destroy(compositor);
    if (registry) wl_registry_destroy(registry);
    wl_display_disconnect(display);
}

// Null for a wl_output that is not, or is no longer, among the outputs, such as one
// onGlobalRemoved took away.
const Output* Connection::find(wl_output* output) const {
    for (const auto& each : outputs)
        if (each->output == output) return each.get();
    return nullptr;
}

void Connection::flush() {
    // A full socket (EAGAIN) is drained by the next wait, which polls for it.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) fail();
}

// The loop follows libwayland's read protocol. prepare_read fails while events are already queued,
// so those are dispatched until it succeeds. After it succeeds, exactly one of read_events or
// cancel_read must follow. A zero-timeout poll decides which, so this call never blocks.
void Connection::dispatchAvailable() {
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0) fail();
    // Our requests go out before reading, since the events we read may be the compositor's answers
    // to them.
    flush();
    pollfd socket{descriptor(), POLLIN, 0};
    if (poll(&socket, 1, 0) > 0) {
        if (wl_display_read_events(display) < 0) fail();
    } else {
        wl_display_cancel_read(display);
    }
    dispatchPending();
    // What the handlers asked for goes out now: a caller may sleep next (a paste waiting on
    // its owner), and a request kept back meanwhile (a new keyboard) would lose its events.
    flush();
}

void Connection::dispatchPending() {
    if (wl_display_dispatch_pending(display) < 0) fail();
}

// Only EPROTO carries an interface, an object and a code; for other errors these stay null and 0.
void Connection::fail() const {
    const wl_interface* interface = nullptr;
    std::uint32_t objectId = 0;
    std::uint32_t code = 0;
    const int error = wl_display_get_error(display);
    if (error == EPROTO) code = wl_display_get_protocol_error(display, &interface, &objectId);
    const std::string reason =
        describeFailure(error, interface ? interface->name : nullptr, objectId, code);
    // The line starts with the program's short name, which glibc provides.
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, reason.c_str());
    // libwayland cannot be used again, and exit() would run destructors that do.
    std::fflush(stderr);
    _exit(1);
}

std::string describeFailure(int error, const char* interfaceName, std::uint32_t objectId,
                            std::uint32_t code) {
    // For example, EPROTO on wl_surface object 12 with code 2 reads "…: wl_surface@12, code 2".
    if (error == EPROTO)
        return "the Wayland compositor reported a protocol error: " +
               std::string(interfaceName ? interfaceName : "unknown interface") + "@" +
               std::to_string(objectId) + ", code " + std::to_string(code);
    // An error of 0 means libwayland recorded none, so it is treated like a socket the peer
    // closed.
    if (error == 0 || error == EPIPE || error == ECONNRESET)
        return "the Wayland compositor closed the connection";
    return "lost the Wayland compositor: " + std::string(std::strerror(error));
}

// Error paths: compositorFound is false when nothing can answer, and stays true when the
// compositor lacks a required global.
std::unique_ptr<Connection> openConnection(std::string& error, bool& compositorFound) {
    auto connection = std::make_unique<Connection>();
    // A socket named relative to no runtime directory cannot answer; libwayland would say so on
    // standard error itself, and we say at most one line.
    const char* runtimeDirectory = std::getenv("XDG_RUNTIME_DIR");
    // A name starting with '/' is absolute and needs no runtime directory. A relative name with
    // XDG_RUNTIME_DIR unset or empty ends here, before libwayland could print anything.
    if (waylandSocketName().front() != '/' && !(runtimeDirectory && *runtimeDirectory)) {
        compositorFound = false;
        error = "no Wayland compositor (XDG_RUNTIME_DIR is not set)";
        return nullptr;
    }
    // Set before connecting, so a failed connect is reported only through our own error string.
    wl_log_set_handler_client(ignoreLibraryMessage);
    connection->display = wl_display_connect(nullptr);
    compositorFound = connection->display != nullptr;
    if (!compositorFound) {
        error = "no Wayland compositor answers on \"" + waylandSocketName() + "\"";
        return nullptr;
    }
    // A clipboard reader that leaves before taking all we send must not end us with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    connection->registry = wl_display_get_registry(connection->display);
    wl_registry_add_listener(connection->registry, &registryListener, connection.get());
    // One round trip delivers every global the registry lists to onGlobal before the required ones
    // are checked.
    if (wl_display_roundtrip(connection->display) < 0) connection->fail();
    // Everything else may be missing; these three are required. A compositor below version 4
    // counts as missing, because onGlobal skipped it.
    if (!connection->compositor || !connection->shm || !connection->shell) {
        error = "the Wayland compositor \"" + waylandSocketName() +
                "\" offers no xdg-shell, wl_shm or wl_compositor 4";
        return nullptr;
    }
    // onPing needs no data, so the listener gets null.
    xdg_wm_base_add_listener(connection->shell, &shellListener, nullptr);
    return connection;
}

} // namespace platform::wayland
