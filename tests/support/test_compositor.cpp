// Each protocol object is a libwayland-server resource whose user data is the surface it
// belongs to (the surface's own resource: the Surface). Requests we have no use for are
// ignored rather than left empty, so that any client's request is served.
#include "test_compositor_state.h"

#include <fractional-scale-v1-server-protocol.h>
#include <viewporter-server-protocol.h>
#include <xdg-shell-server-protocol.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora::testing {

// The extension objects keep their Surface as user data until forgetSurface clears it; from then
// on this returns null, which is why their handlers check before use.
Surface* surfaceOf(wl_resource* resource) {
    return static_cast<Surface*>(wl_resource_get_user_data(resource));
}

// Serves every destroy request in this file; destroying the resource also runs the destructor
// registered with wl_resource_set_implementation, where there is one.
void destroyResource(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

// Sends the toplevel its size and states first, then the xdg_surface configure with a new serial,
// which closes the sequence. Setting configureSent stops commit from sending an initial configure
// again.
void sendConfigure(Surface& surface) {
    wl_array states;
    wl_array_init(&states);
    // The states array holds ACTIVATED or nothing; it is built for each event and released right
    // after sending.
    if (surface.state->activated)
        *static_cast<std::uint32_t*>(wl_array_add(&states, sizeof(std::uint32_t))) =
            XDG_TOPLEVEL_STATE_ACTIVATED;
    xdg_toplevel_send_configure(surface.toplevel, surface.state->configuredWidth,
                                surface.state->configuredHeight, &states);
    wl_array_release(&states);
    xdg_surface_send_configure(surface.shellSurface, surface.state->nextSerial());
    surface.configureSent = true;
}

// Only surfaces that have both a toplevel and a shell surface can be configured; the others are
// skipped.
void TestCompositor::State::configureAll() {
    for (const auto& surface : surfaces)
        if (surface->toplevel && surface->shellSurface) sendConfigure(*surface);
}

namespace {

// ---- wl_surface ----------------------------------------------------------------------------

void attach(wl_client*, wl_resource* resource, wl_resource* buffer, std::int32_t, std::int32_t) {
    // Attach only records the buffer, and commit applies it. Attaching null sets bufferAttached
    // with no pendingBuffer, so that commit records no picture.
    Surface* surface = surfaceOf(resource);
    surface->pendingBuffer = buffer;
    surface->bufferAttached = true;
}

// The callback has no requests of its own, so it has no implementation; it is held until the next
// commit, which sends done and destroys it.
void frame(wl_client* client, wl_resource* resource, std::uint32_t id) {
    wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
    wl_resource_set_implementation(callback, nullptr, nullptr, nullptr);
    surfaceOf(resource)->pendingFrames.push_back(callback);
}

// Stays pending until commit copies it into scale.
void setBufferScale(wl_client*, wl_resource* resource, std::int32_t scale) {
    surfaceOf(resource)->pendingScale = scale;
}

// The buffer is read at once and given back: the client may draw into it again.
void commit(wl_client*, wl_resource* resource) {
    // The pending scale and viewport size are applied before anything else, so the picture
    // recorded below carries the values of this very commit.
    Surface& surface = *surfaceOf(resource);
    surface.scale = surface.pendingScale;
    surface.viewportWidth = surface.pendingViewportWidth;
    surface.viewportHeight = surface.pendingViewportHeight;
    // With refuseBuffers set, a commit that carries a buffer gets a protocol error, which is fatal
    // to the client. Commits without a buffer still pass.
    if (surface.bufferAttached && surface.pendingBuffer && surface.state->refuseBuffers) {
        wl_resource_post_error(resource, WL_SURFACE_ERROR_INVALID_SIZE, "refused");
        return;
    }
    if (surface.bufferAttached && surface.pendingBuffer) {
        // Only shm buffers are read; for any other kind, wl_shm_buffer_get gives null and no
        // picture is recorded, but the buffer is still released.
        wl_shm_buffer* buffer = wl_shm_buffer_get(surface.pendingBuffer);
        // The buffer size is kept in pixels next to the scale, so a test can derive the surface
        // size: a 200x100 buffer committed at scale 2 stands for a 100x50 surface.
        if (buffer)
            surface.state->pictures.push_back(
                {wl_shm_buffer_get_width(buffer), wl_shm_buffer_get_height(buffer), surface.scale,
                 surface.viewportWidth, surface.viewportHeight, surface.geometryWidth,
                 surface.geometryHeight, surface.subsurface != nullptr});
        wl_buffer_send_release(surface.pendingBuffer);
    }
    surface.bufferAttached = false;
    surface.pendingBuffer = nullptr;
    // Frame callbacks are answered at once with time 0, since nothing is shown, so a client that
    // waits for a frame goes on after each commit.
    for (wl_resource* callback : surface.pendingFrames) {
        wl_callback_send_done(callback, 0);
        wl_resource_destroy(callback);
    }
    surface.pendingFrames.clear();
    // A toplevel's first commit has had no configure yet, so it gets its initial configure and the
    // keyboard focus here. forgetToplevel resets configureSent, so a new toplevel on the same
    // surface is configured again.
    if (surface.toplevel && !surface.configureSent) {
        sendConfigure(surface);
        focusKeyboard(*surface.state, surface.resource);
    }
}

// Damage, regions, transform and offset do not change what a picture records, so they are accepted
// and dropped.
const struct wl_surface_interface surfaceImplementation = {
    .destroy = destroyResource,
    .attach = attach,
    .damage = ignored<decltype(wl_surface_interface::damage)>,
    .frame = frame,
    .set_opaque_region = ignored<decltype(wl_surface_interface::set_opaque_region)>,
    .set_input_region = ignored<decltype(wl_surface_interface::set_input_region)>,
    .commit = commit,
    .set_buffer_transform = ignored<decltype(wl_surface_interface::set_buffer_transform)>,
    .set_buffer_scale = setBufferScale,
    .damage_buffer = ignored<decltype(wl_surface_interface::damage_buffer)>,
    .offset = ignored<decltype(wl_surface_interface::offset)>,
};

// The objects that extend a surface outlive it harmlessly: they forget it.
void forgetSurface(wl_resource* resource) {
    // Runs as the wl_surface destructor, both when the client destroys the surface and when the
    // client goes away.
    Surface* surface = surfaceOf(resource);
    // Clearing each extension's user data makes surfaceOf return null for it, so none of its later
    // requests or its destructor touches the Surface freed below.
    for (wl_resource* extension : {surface->fractionalScale, surface->viewport,
                                   surface->shellSurface, surface->toplevel, surface->subsurface})
        if (extension) wl_resource_set_user_data(extension, nullptr);
    // The focus is taken off this surface before it goes, so no keyboard state still names its
    // resource.
    if (surface->state->keyboardFocus == resource) focusKeyboard(*surface->state, nullptr);
    auto& surfaces = surface->state->surfaces;
    // Erasing the owning pointer frees the Surface; surface must not be used after this line.
    std::erase_if(surfaces, [surface](const auto& each) { return each.get() == surface; });
}

// Regions hold nothing: add and subtract are dropped, and the resource carries no user data.
const struct wl_region_interface regionImplementation = {
    .destroy = destroyResource,
    .add = ignored<decltype(wl_region_interface::add)>,
    .subtract = ignored<decltype(wl_region_interface::subtract)>,
};

// The cast relies on the compositor resource carrying the State, which was given as the global's
// data to wl_global_create.
void createSurface(wl_client* client, wl_resource* compositor, std::uint32_t id) {
    auto* state = static_cast<TestCompositor::State*>(wl_resource_get_user_data(compositor));
    auto surface = std::make_unique<Surface>();
    surface->state = state;
    // The surface takes the version the client bound the compositor at (at most 4 here), so the
    // requests it may send match that version.
    surface->resource =
        wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
    wl_resource_set_implementation(surface->resource, &surfaceImplementation, surface.get(),
                                   forgetSurface);
    // State owns the Surface and the resource only points to it; forgetSurface removes it from
    // this list.
    state->surfaces.push_back(std::move(surface));
}

// A region is tied to no surface or state, so it gets neither user data nor a destructor.
void createRegion(wl_client* client, wl_resource*, std::uint32_t id) {
    wl_resource* region = wl_resource_create(client, &wl_region_interface, 1, id);
    wl_resource_set_implementation(region, &regionImplementation, nullptr, nullptr);
}

const struct wl_compositor_interface compositorImplementation = {
    .create_surface = createSurface,
    .create_region = createRegion,
};

// ---- xdg-shell -----------------------------------------------------------------------------

void setTitle(wl_client*, wl_resource* resource, const char* title) {
    // The title is kept once per compositor rather than per surface, so the last one set wins; it
    // is dropped when the surface is gone.
    if (Surface* surface = surfaceOf(resource)) surface->state->title = title;
}

const struct xdg_toplevel_interface toplevelImplementation = {
    .destroy = destroyResource,
    .set_parent = ignored<decltype(xdg_toplevel_interface::set_parent)>,
    .set_title = setTitle,
    .set_app_id = ignored<decltype(xdg_toplevel_interface::set_app_id)>,
    .show_window_menu = ignored<decltype(xdg_toplevel_interface::show_window_menu)>,
    .move = ignored<decltype(xdg_toplevel_interface::move)>,
    .resize = ignored<decltype(xdg_toplevel_interface::resize)>,
    .set_max_size = ignored<decltype(xdg_toplevel_interface::set_max_size)>,
    .set_min_size = ignored<decltype(xdg_toplevel_interface::set_min_size)>,
    .set_maximized = ignored<decltype(xdg_toplevel_interface::set_maximized)>,
    .unset_maximized = ignored<decltype(xdg_toplevel_interface::unset_maximized)>,
    .set_fullscreen = ignored<decltype(xdg_toplevel_interface::set_fullscreen)>,
    .unset_fullscreen = ignored<decltype(xdg_toplevel_interface::unset_fullscreen)>,
    .set_minimized = ignored<decltype(xdg_toplevel_interface::set_minimized)>,
};

// Clearing configureSent lets a later toplevel on the same surface receive its own initial
// configure.
void forgetToplevel(wl_resource* resource) {
    if (Surface* surface = surfaceOf(resource)) {
        surface->toplevel = nullptr;
        surface->configureSent = false;
    }
}

// surface is null when the xdg_surface outlived its wl_surface; the toplevel is then made with
// null user data, and each of its handlers checks before use.
void getToplevel(wl_client* client, wl_resource* resource, std::uint32_t id) {
    Surface* surface = surfaceOf(resource);
    wl_resource* toplevel =
        wl_resource_create(client, &xdg_toplevel_interface, wl_resource_get_version(resource), id);
    wl_resource_set_implementation(toplevel, &toplevelImplementation, surface, forgetToplevel);
    if (surface) surface->toplevel = toplevel;
}

// Popups, like positioners below, are refused with a protocol error: this compositor serves
// toplevels only.
void noPopups(wl_client*, wl_resource* resource, std::uint32_t, wl_resource*, wl_resource*) {
    wl_resource_post_error(resource, XDG_WM_BASE_ERROR_INVALID_POPUP_PARENT, "no popups here");
}

// Only the size is kept, and it goes into each later picture; the offset is dropped.
void setWindowGeometry(wl_client*, wl_resource* resource, std::int32_t, std::int32_t,
                       std::int32_t width, std::int32_t height) {
    if (Surface* surface = surfaceOf(resource)) {
        surface->geometryWidth = width;
        surface->geometryHeight = height;
    }
}

// ack_configure is accepted without checking the serial.
const struct xdg_surface_interface shellSurfaceImplementation = {
    .destroy = destroyResource,
    .get_toplevel = getToplevel,
    .get_popup = noPopups,
    .set_window_geometry = setWindowGeometry,
    .ack_configure = ignored<decltype(xdg_surface_interface::ack_configure)>,
};

void forgetShellSurface(wl_resource* resource) {
    if (Surface* surface = surfaceOf(resource)) surface->shellSurface = nullptr;
}

// The shell surface takes the version the client bound xdg_wm_base at, which is at most 2 here.
void getShellSurface(wl_client* client, wl_resource* shell, std::uint32_t id,
                     wl_resource* surfaceResource) {
    Surface* surface = surfaceOf(surfaceResource);
    wl_resource* shellSurface =
        wl_resource_create(client, &xdg_surface_interface, wl_resource_get_version(shell), id);
    wl_resource_set_implementation(shellSurface, &shellSurfaceImplementation, surface,
                                   forgetShellSurface);
    surface->shellSurface = shellSurface;
}

void noPositioners(wl_client*, wl_resource* resource, std::uint32_t) {
    wl_resource_post_error(resource, XDG_WM_BASE_ERROR_INVALID_POSITIONER, "no positioners here");
}

// pong is accepted and dropped.
const struct xdg_wm_base_interface shellImplementation = {
    .destroy = destroyResource,
    .create_positioner = noPositioners,
    .get_xdg_surface = getShellSurface,
    .pong = ignored<decltype(xdg_wm_base_interface::pong)>,
};

// ---- wp_viewporter -------------------------------------------------------------------------

void setDestination(wl_client*, wl_resource* resource, std::int32_t width, std::int32_t height) {
    // Stays pending until commit, like the buffer scale.
    if (Surface* surface = surfaceOf(resource)) {
        surface->pendingViewportWidth = width;
        surface->pendingViewportHeight = height;
    }
}

const struct wp_viewport_interface viewportImplementation = {
    .destroy = destroyResource,
    .set_source = ignored<decltype(wp_viewport_interface::set_source)>,
    .set_destination = setDestination,
};

// A -1 by -1 destination is wp_viewport's "none", so once the viewport goes, pictures from the
// next commit on are recorded without one.
void forgetViewport(wl_resource* resource) {
    if (Surface* surface = surfaceOf(resource)) {
        surface->viewport = nullptr;
        surface->pendingViewportWidth = surface->pendingViewportHeight = -1;
    }
}

// The viewport is always made at version 1, whatever version the client bound the viewporter at.
void getViewport(wl_client* client, wl_resource*, std::uint32_t id, wl_resource* surfaceResource) {
    Surface* surface = surfaceOf(surfaceResource);
    wl_resource* viewport = wl_resource_create(client, &wp_viewport_interface, 1, id);
    wl_resource_set_implementation(viewport, &viewportImplementation, surface, forgetViewport);
    surface->viewport = viewport;
}

const struct wp_viewporter_interface viewporterImplementation = {
    .destroy = destroyResource,
    .get_viewport = getViewport,
};

// ---- wp_fractional_scale_manager_v1 --------------------------------------------------------

const struct wp_fractional_scale_v1_interface fractionalScaleImplementation = {
    .destroy = destroyResource,
};

// Unlike the other extensions, the surface's state is not touched here beyond clearing the
// pointer.
void forgetFractionalScale(wl_resource* resource) {
    if (Surface* surface = surfaceOf(resource)) surface->fractionalScale = nullptr;
}

void getFractionalScale(wl_client* client, wl_resource*, std::uint32_t id,
                        wl_resource* surfaceResource) {
    Surface* surface = surfaceOf(surfaceResource);
    wl_resource* fractionalScale =
        wl_resource_create(client, &wp_fractional_scale_v1_interface, 1, id);
    wl_resource_set_implementation(fractionalScale, &fractionalScaleImplementation, surface,
                                   forgetFractionalScale);
    surface->fractionalScale = fractionalScale;
    // A scale set before the client asked is sent at once, so late clients learn it too; 0 means
    // none is set. The value is in 120ths, so 180 stands for 1.5.
    if (surface->state->preferredScale)
        wp_fractional_scale_v1_send_preferred_scale(fractionalScale,
                                                    surface->state->preferredScale);
}

const struct wp_fractional_scale_manager_v1_interface fractionalScaleManagerImplementation = {
    .destroy = destroyResource,
    .get_fractional_scale = getFractionalScale,
};

// ---- wl_subcompositor ----------------------------------------------------------------------

const struct wl_subsurface_interface subsurfaceImplementation = {
    .destroy = destroyResource,
    .set_position = ignored<decltype(wl_subsurface_interface::set_position)>,
    .place_above = ignored<decltype(wl_subsurface_interface::place_above)>,
    .place_below = ignored<decltype(wl_subsurface_interface::place_below)>,
    .set_sync = ignored<decltype(wl_subsurface_interface::set_sync)>,
    .set_desync = ignored<decltype(wl_subsurface_interface::set_desync)>,
};

void forgetSubsurface(wl_resource* resource) {
    if (Surface* surface = surfaceOf(resource)) surface->subsurface = nullptr;
}

// The parent is dropped; the subsurface only marks its surface, so that pictures committed to it
// are flagged.
void getSubsurface(wl_client* client, wl_resource*, std::uint32_t id, wl_resource* surfaceResource,
                   wl_resource*) {
    Surface* surface = surfaceOf(surfaceResource);
    wl_resource* subsurface = wl_resource_create(client, &wl_subsurface_interface, 1, id);
    wl_resource_set_implementation(subsurface, &subsurfaceImplementation, surface,
                                   forgetSubsurface);
    surface->subsurface = subsurface;
}

const struct wl_subcompositor_interface subcompositorImplementation = {
    .destroy = destroyResource,
    .get_subsurface = getSubsurface,
};

// ---- the globals ---------------------------------------------------------------------------

} // namespace

// Makes a private folder and a listening socket in it, then publishes the globals. Clients find
// the compositor through runtimeDirectory() and socketName(). Requests are handled only once
// serveUntil or serveInBackground runs the loop.
TestCompositor::TestCompositor() : state_(std::make_unique<State>()) {
    char directory[] = "/tmp/velmora-compositor-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, which is why the template is a writable array.
    if (!mkdtemp(directory)) throw std::runtime_error("no private runtime directory");
    state_->directory = directory;
    state_->display = wl_display_create();
    // The socket is ours to make: libwayland's own would look in this process's
    // XDG_RUNTIME_DIR.
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = state_->directory + "/" + state_->name;
    // address was zeroed and the copy stops one byte short of sun_path, so the path stays
    // null-terminated.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // Each step runs only if the ones before it succeeded, and any failure throws with the path.
    if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        listen(listening, 8) || wl_display_add_socket_fd(state_->display, listening))
        throw std::runtime_error("no compositor socket at " + path);
    // Versions offered: compositor 4, xdg_wm_base 2, viewporter 1 and fractional scale manager 1.
    // wl_display_init_shm adds libwayland's own wl_shm global.
    wl_global_create(state_->display, &wl_compositor_interface, 4, state_.get(),
                     bindGlobal<wl_compositor_interface, compositorImplementation>);
    wl_display_init_shm(state_->display);
    wl_global_create(state_->display, &xdg_wm_base_interface, 2, state_.get(),
                     bindGlobal<xdg_wm_base_interface, shellImplementation>);
    wl_global_create(state_->display, &wp_viewporter_interface, 1, state_.get(),
                     bindGlobal<wp_viewporter_interface, viewporterImplementation>);
    wl_global_create(
        state_->display, &wp_fractional_scale_manager_v1_interface, 1, state_.get(),
        bindGlobal<wp_fractional_scale_manager_v1_interface, fractionalScaleManagerImplementation>);
    createInputGlobals(*state_);
    // An owner's reader that leaves before taking the whole text must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
}

TestCompositor::~TestCompositor() {
    if (state_->thread.joinable()) {
        // stopping is set on the loop's thread through run, whose wakeup also ends the blocking
        // dispatch; the loop then sees the flag and ends, and only then is the thread joined.
        state_->run([this] { state_->stopping = true; });
        state_->thread.join();
    }
    // The loop frees no source still in it when the display goes.
    if (state_->wakeupSource) wl_event_source_remove(state_->wakeupSource);
    forgetOwnerPipes(*state_);
    // Clients are destroyed before the display, so every resource destructor (forgetSurface and
    // the rest) runs while the State it uses still exists.
    wl_display_destroy_clients(state_->display);
    wl_display_destroy(state_->display);
    std::filesystem::remove_all(state_->directory);
}

// Each descriptor is closed only when it is open (0 or more).
TestCompositor::State::~State() {
    if (keymapFile >= 0) close(keymapFile);
    if (wakeup >= 0) close(wakeup);
}

// Runs a task on the loop's thread. It runs the task directly when no thread serves, or when
// called from that thread, which would otherwise wait on itself forever. Otherwise it queues the
// task, wakes the loop through the eventfd and blocks until the task has run. The getters and
// setters below go through here, so State is changed only on one thread at a time.
void TestCompositor::State::run(const std::function<void()>& task) {
    if (!thread.joinable() || std::this_thread::get_id() == thread.get_id()) {
        task();
        wl_display_flush_clients(display);
        return;
    }
    std::promise<void> done;
    {
        const std::lock_guard lock(mutex);
        // What the task sent is on its way before the caller goes on.
        tasks.push_back([&] {
            task();
            wl_display_flush_clients(display);
            done.set_value();
        });
    }
    const std::uint64_t one = 1;
    // The eventfd adds up the writes, so a single read by runTasks can stand for several queued
    // tasks; that is why runTasks runs the whole queue.
    if (write(wakeup, &one, sizeof one) != sizeof one) throw std::runtime_error("no wakeup");
    done.get_future().get();
}

namespace {

// Swaps the queue out under the lock and runs the tasks without holding it, so other threads can
// queue tasks meanwhile.
int runTasks(int descriptor, std::uint32_t, void* data) {
    auto& state = *static_cast<TestCompositor::State*>(data);
    std::uint64_t count = 0;
    // With EFD_NONBLOCK, reading a zero counter fails instead of blocking the loop; the queue then
    // waits for the next wakeup.
    if (read(descriptor, &count, sizeof count) < 0) return 0;
    std::deque<std::function<void()>> due;
    {
        const std::lock_guard lock(state.mutex);
        due.swap(state.tasks);
    }
    for (const auto& task : due)
        task();
    return 0;
}

} // namespace

// The eventfd exists and is registered before the thread starts, so run() has somewhere to write
// as soon as the thread is joinable.
void TestCompositor::serveInBackground() {
    State& state = *state_;
    state.wakeup = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    wl_event_loop* loop = wl_display_get_event_loop(state.display);
    state.wakeupSource =
        wl_event_loop_add_fd(loop, state.wakeup, WL_EVENT_READABLE, runTasks, &state);
    // The lambda holds a reference to State, which stays at one address inside state_ until the
    // destructor has joined the thread. Clients are flushed before each blocking dispatch so they
    // get their replies before the loop sleeps.
    state.thread = std::thread([&state, loop] {
        while (!state.stopping) {
            wl_display_flush_clients(state.display);
            wl_event_loop_dispatch(loop, -1);
        }
    });
}

const std::string& TestCompositor::runtimeDirectory() const {
    return state_->directory;
}

const std::string& TestCompositor::socketName() const {
    return state_->name;
}

// The scale is stored for surfaces that ask later and sent now to each surface that already has a
// fractional-scale object.
void TestCompositor::setPreferredScale(std::uint32_t scale) {
    state_->run([&] {
        state_->preferredScale = scale;
        for (const auto& surface : state_->surfaces)
            if (surface->fractionalScale)
                wp_fractional_scale_v1_send_preferred_scale(surface->fractionalScale, scale);
    });
}

// Affects only commits from now on; see commit.
void TestCompositor::refuseBuffers() {
    state_->run([&] { state_->refuseBuffers = true; });
}

// The subcompositor global exists only after this call; clients that already hold a registry are
// told of it as a new global.
void TestCompositor::offerSubsurfaces() {
    state_->run([&] {
        wl_global_create(state_->display, &wl_subcompositor_interface, 1, state_.get(),
                         bindGlobal<wl_subcompositor_interface, subcompositorImplementation>);
    });
}

// Sets the size for all toplevels and sends a configure at once to each surface that has both a
// toplevel and a shell surface.
void TestCompositor::configure(int width, int height) {
    state_->run([&] {
        state_->configuredWidth = width;
        state_->configuredHeight = height;
        state_->configureAll();
    });
}

// Serves on the calling thread until the condition holds or the timeout passes. The condition is
// asked before each dispatch, and with the 50ms bound an idle 200ms wait asks it about five times.
bool TestCompositor::serveUntil(const std::function<bool()>& condition,
                                std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    wl_event_loop* loop = wl_display_get_event_loop(state_->display);
    // Refused while a background thread serves, since two threads would then dispatch the same
    // loop.
    if (state_->thread.joinable()) throw std::logic_error("served in the background already");
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        wl_display_flush_clients(state_->display);
        // Wakes at the clients' requests; the short bound only lets the condition be asked
        // about things outside the compositor (a client that ended).
        wl_event_loop_dispatch(loop, 50);
    }
    // One last flush, so what the final dispatch queued reaches the clients before the test goes
    // on.
    wl_display_flush_clients(state_->display);
    return true;
}

// Copied on the loop's thread, so the caller gets a snapshot while commits keep arriving.
std::vector<CommittedPicture> TestCompositor::pictures() {
    std::vector<CommittedPicture> pictures;
    state_->run([&] { pictures = state_->pictures; });
    return pictures;
}

// Read on the loop's thread, for the same reason as pictures().
std::string TestCompositor::title() {
    std::string title;
    state_->run([&] { title = state_->title; });
    return title;
}

} // namespace velmora::testing
