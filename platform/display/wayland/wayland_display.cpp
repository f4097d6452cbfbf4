// The DisplayBackend operations over Wayland. Each top-level window is an xdg toplevel whose
// surface is its client area; present() copies the painted surface into a buffer the compositor
// does not hold and hands it over at the compositor's next frame. Start reading at nextEvent(): the
// program sleeps in poll(2) there.
#include "wayland_display.h"

#include "display/startup_watchdog.h"
#include "display/wayland_socket.h"
#include "text/code_page.h"
#include "wayland_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <poll.h>

namespace platform {

std::unique_ptr<DisplayBackend> openWaylandDisplay(std::string& error, bool& compositorFound) {
    // Connecting answers at once whether anything listens; the round trips after it wait for
    // the compositor, which may never answer.
    const StartupWatchdog watchdog("the Wayland compositor \"" + waylandSocketName() + "\"");
    auto connection = wayland::openConnection(error, compositorFound);
    if (!connection) return nullptr;
    return std::make_unique<wayland::WaylandDisplay>(std::move(connection));
}

} // namespace platform

namespace platform::wayland {
namespace {

// As on X11: an owner that hangs must not hang us, and no owner can exhaust our memory.
constexpr std::chrono::seconds pasteTimeout{2};
constexpr std::size_t largestPasteBytes = 16 << 20;

} // namespace

int boundedSide(std::int64_t side) {
    return static_cast<int>(std::clamp<std::int64_t>(side, 1, largestSurfaceSide));
}

Point logicalPoint(wl_fixed_t x, wl_fixed_t y) {
    return {static_cast<int>(std::floor(wl_fixed_to_double(x))),
            static_cast<int>(std::floor(wl_fixed_to_double(y)))};
}

WaylandDisplay::WaylandDisplay(std::unique_ptr<Connection> opened)
    : connection_(std::move(opened)), clipboard_(*connection_) {
    connection_->onOutputsChanged = [this] { updateScale(); };
    if (connection_->seat) {
        wl_seat_add_listener(connection_->seat, &seatListener, this);
        clipboard_.attach(connection_->seat);
        textInput_ = std::make_unique<TextInput>(*connection_, [this](std::string text) {
            // What the input method commits is typed by no key of its own.
            queueKey({0, std::move(text), false}, EventKind::KeyDown, false);
        });
    }
    // The seat's capabilities, the keymap and the outputs' scales come now, before the first
    // window.
    if (wl_display_roundtrip(connection_->display) < 0) connection_->fail();
    updateScale();
}

WaylandDisplay::~WaylandDisplay() {
    while (!windows_.empty())
        closeWindow(windows_.back()->handle);
    if (keyboardDevice_) wl_keyboard_release(keyboardDevice_);
    if (pointerDevice_) wl_pointer_release(pointerDevice_);
    if (cursorSurface_) wl_surface_destroy(cursorSurface_);
    if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
}

WaylandDisplay::TopLevel* WaylandDisplay::find(HWND handle) {
    for (auto& top : windows_)
        if (top->handle == handle) return top.get();
    return nullptr;
}

WaylandDisplay::TopLevel* WaylandDisplay::find(wl_surface* surface) {
    for (auto& top : windows_)
        if (surface && top->surface == surface) return top.get();
    return nullptr;
}

WaylandDisplay::TopLevel* WaylandDisplay::find(xdg_surface* surface) {
    for (auto& top : windows_)
        if (surface && top->shellSurface == surface) return top.get();
    return nullptr;
}

WaylandDisplay::TopLevel* WaylandDisplay::find(xdg_toplevel* toplevel) {
    for (auto& top : windows_)
        if (toplevel && top->toplevel == toplevel) return top.get();
    return nullptr;
}

WaylandDisplay::TopLevel* WaylandDisplay::find(zxdg_toplevel_decoration_v1* decoration) {
    for (auto& top : windows_)
        if (decoration && top->decoration == decoration) return top.get();
    return nullptr;
}

WaylandDisplay::TopLevel* WaylandDisplay::find(wp_fractional_scale_v1* fractionalScale) {
    for (auto& top : windows_)
        if (fractionalScale && top->fractionalScale == fractionalScale) return top.get();
    return nullptr;
}

WaylandDisplay::TopLevel* WaylandDisplay::findByTitleBar(wl_surface* surface) {
    for (auto& top : windows_)
        if (surface && top->titleBar && top->titleBar->handle() == surface) return top.get();
    return nullptr;
}

WaylandDisplay::TopLevel* WaylandDisplay::find(wl_callback* frame) {
    for (auto& top : windows_)
        if (frame && top->frame == frame) return top.get();
    return nullptr;
}

// ---- windows -------------------------------------------------------------------------------

void WaylandDisplay::openWindow(HWND handle, const TopLevelWindow& description) {
    if (!handle || find(handle)) return;
    auto top = std::make_unique<TopLevel>(connection_->shm);
    top->handle = handle;
    top->title = description.title;
    top->width = boundedSide(description.clientWidth);
    top->height = boundedSide(description.clientHeight);
    top->resizable = description.resizable;
    top->surface = wl_compositor_create_surface(connection_->compositor);
    wl_surface_add_listener(top->surface, &surfaceListener, this);
    if (connection_->fractionalScaling()) {
        top->viewport = wp_viewporter_get_viewport(connection_->viewporter, top->surface);
        top->fractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(
            connection_->fractionalScaleManager, top->surface);
        wp_fractional_scale_v1_add_listener(top->fractionalScale, &fractionalScaleListener, this);
    }
    windows_.push_back(std::move(top));
    if (description.visible) map(*windows_.back());
    connection_->flush();
}

// A toplevel is made anew each time the window is shown: an unmapped xdg surface must go
// through its first configure again anyway.
void WaylandDisplay::map(TopLevel& top) {
    if (top.toplevel) return;
    top.shellSurface = xdg_wm_base_get_xdg_surface(connection_->shell, top.surface);
    xdg_surface_add_listener(top.shellSurface, &shellSurfaceListener, this);
    top.toplevel = xdg_surface_get_toplevel(top.shellSurface);
    xdg_toplevel_add_listener(top.toplevel, &toplevelListener, this);
    xdg_toplevel_set_title(top.toplevel, codepage::toUtf8(top.title).c_str());
    xdg_toplevel_set_app_id(top.toplevel, VELMORA_APPLICATION_ID);
    // Until the compositor says it draws them, the decorations are ours.
    top.wantsOwnBar = true;
    if (connection_->decorationManager) {
        top.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(
            connection_->decorationManager, top.toplevel);
        zxdg_toplevel_decoration_v1_add_listener(top.decoration, &decorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(top.decoration,
                                             ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    setGeometry(top);
    top.configured = false;
    // The first commit carries no buffer: the compositor answers with the first configure.
    wl_surface_commit(top.surface);
}

void WaylandDisplay::unmap(TopLevel& top) {
    if (!top.toplevel) return;
    if (top.activated) setFocus(top, false);
    if (titleBarFocus_ == &top) titleBarFocus_ = nullptr;
    top.titleBar.reset();
    if (top.decoration) zxdg_toplevel_decoration_v1_destroy(top.decoration);
    xdg_toplevel_destroy(top.toplevel);
    xdg_surface_destroy(top.shellSurface);
    top.decoration = nullptr;
    top.toplevel = nullptr;
    top.shellSurface = nullptr;
    top.configured = false;
    wl_surface_attach(top.surface, nullptr, 0, 0);
    wl_surface_commit(top.surface);
}

void WaylandDisplay::closeWindow(HWND handle) {
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [handle](const auto& top) { return top->handle == handle; });
    if (found == windows_.end()) return;
    const std::unique_ptr<TopLevel> top = std::move(*found);
    windows_.erase(found);
    if (keyboardFocus_ == top.get()) {
        forgetKeys();
        keyboardFocus_ = nullptr;
    }
    if (pointerFocus_ == top.get()) pointerFocus_ = nullptr;
    unmap(*top);
    if (top->frame) wl_callback_destroy(top->frame);
    if (top->fractionalScale) wp_fractional_scale_v1_destroy(top->fractionalScale);
    if (top->viewport) wp_viewport_destroy(top->viewport);
    wl_surface_destroy(top->surface);
    connection_->flush();
}

void WaylandDisplay::setTitle(HWND handle, const std::string& title) {
    TopLevel* top = find(handle);
    if (!top) return;
    top->title = title;
    if (top->toplevel) xdg_toplevel_set_title(top->toplevel, codepage::toUtf8(title).c_str());
    if (top->titleBar) top->titleBar->draw(title, top->width, paintScale_, top->activated);
    connection_->flush();
}

void WaylandDisplay::setVisible(HWND handle, bool visible) {
    TopLevel* top = find(handle);
    if (!top) return;
    if (visible)
        map(*top);
    else
        unmap(*top);
    connection_->flush();
}

void WaylandDisplay::present(HWND handle, const PixelView& surface, const Rect& damage) {
    TopLevel* top = find(handle);
    if (!top || !top->toplevel) return;
    if (!top->drawn) top->drawn = top->pool.acquire(surface.width, surface.height);
    if (!top->drawn) {
        // Every buffer is the compositor's: the whole picture again once one comes back.
        top->owesPicture = true;
        return;
    }
    top->drawn->draw(surface);
    // Without a viewport a buffer must be a whole number of logical pixels; one painted at
    // another scale (or cut at the largest surface) is shown at 1 until the window is painted
    // anew.
    const int scaled = std::max(1, surface.width / std::max(1, top->width));
    top->drawnScale = surface.width % scaled == 0 && surface.height % scaled == 0 ? scaled : 1;
    top->damage = top->damage.unite(damage);
    commit(*top);
}

// Hands the drawn buffer over, unless the compositor has not shown the last one yet (its
// frame callback is outstanding) or has not configured the window: then at its signal.
void WaylandDisplay::commit(TopLevel& top) {
    if (!top.drawn || !top.configured || top.frame) return;
    wl_surface_attach(top.surface, top.drawn->handle(), 0, 0);
    if (top.viewport) {
        // The viewport shows the buffer, whatever its size, on the logical size: the scale
        // is the viewport's alone.
        wl_surface_set_buffer_scale(top.surface, 1);
        wp_viewport_set_destination(top.viewport, top.width, top.height);
    } else {
        wl_surface_set_buffer_scale(top.surface, top.drawnScale);
    }
    wl_surface_damage_buffer(top.surface, top.damage.left, top.damage.top, top.damage.width(),
                             top.damage.height());
    top.frame = wl_surface_frame(top.surface);
    wl_callback_add_listener(top.frame, &frameListener, this);
    wl_surface_commit(top.surface);
    top.drawn->hand();
    top.drawn = nullptr;
    top.damage = {};
    connection_->flush();
}

void WaylandDisplay::queueFor(const TopLevel& top, EventKind kind) {
    DisplayEvent event;
    event.kind = kind;
    event.window = top.handle;
    queue(std::move(event));
}

void WaylandDisplay::decorate(TopLevel& top) {
    const bool ownBar = top.wantsOwnBar && connection_->subcompositor;
    if (ownBar && !top.titleBar) {
        top.titleBar = std::make_unique<TitleBar>(*connection_);
        top.titleBar->show(top.surface);
    } else if (!ownBar && top.titleBar) {
        if (titleBarFocus_ == &top) titleBarFocus_ = nullptr;
        top.titleBar.reset();
    }
    setGeometry(top);
    if (top.titleBar) top.titleBar->draw(top.title, top.width, paintScale_, top.activated);
    // The bar's place and the window's bounds take effect with the client area's commit.
    if (top.configured) wl_surface_commit(top.surface);
}

void WaylandDisplay::setGeometry(TopLevel& top) {
    const int bar = top.titleBar ? TitleBar::height : 0;
    xdg_surface_set_window_geometry(top.shellSurface, 0, -bar, top.width, top.height + bar);
    // A window the user cannot resize says so, and tiling compositors float it.
    if (!top.resizable) {
        xdg_toplevel_set_min_size(top.toplevel, top.width, top.height + bar);
        xdg_toplevel_set_max_size(top.toplevel, top.width, top.height + bar);
    }
}

int WaylandDisplay::largestOutputScale() const {
    int largest = 0;
    for (const auto& top : windows_)
        for (wl_output* output : top->outputs)
            if (const Output* known = connection_->find(output))
                largest = std::max(largest, known->scale);
    if (largest == 0)
        for (const auto& output : connection_->outputs)
            largest = std::max(largest, output->scale);
    return std::max(largest, 1);
}

void WaylandDisplay::updateScale() {
    int preferred = 0;
    for (const auto& top : windows_)
        preferred = std::max(preferred, top->preferredScale);
    const DeviceScale chosen =
        preferred > 0 ? DeviceScale{preferred} : DeviceScale::whole(largestOutputScale());
    if (chosen == paintScale_) return;
    paintScale_ = chosen;
    scale_ = chosen.wholeAbove();
    for (const auto& top : windows_) {
        top->drawn = nullptr; // painted at the old scale
        top->damage = {};
        queueFor(*top, EventKind::Exposed);
        if (top->titleBar) top->titleBar->draw(top->title, top->width, paintScale_, top->activated);
    }
    showCursor();
}

// ---- events --------------------------------------------------------------------------------

bool WaylandDisplay::waitForInput() {
    std::vector<pollfd> files{{connection_->descriptor(), POLLIN, 0}};
    const int repeatTimer = keyRepeat_.descriptor();
    if (repeatTimer >= 0) files.push_back({repeatTimer, POLLIN, 0});
    const std::size_t firstReader = files.size();
    clipboard_.addWaitingReaders(files);
    const std::size_t firstWatched = files.size();
    // A copy: a handler may stop watching its file, or start watching another.
    const std::vector<WatchedFile> watched = watchedFiles().list();
    for (const WatchedFile& file : watched)
        files.push_back(pollEntryOf(file));
    // libwayland reads only between prepare_read and read_events, so that no event read
    // meanwhile waits unseen while we sleep.
    while (wl_display_prepare_read(connection_->display) != 0)
        connection_->dispatchPending();
    connection_->flush();
    if (poll(files.data(), files.size(), -1) <= 0) {
        wl_display_cancel_read(connection_->display);
        return false;
    }
    if (files[0].revents) {
        if (wl_display_read_events(connection_->display) < 0) connection_->fail();
    } else {
        wl_display_cancel_read(connection_->display);
    }
    connection_->dispatchPending();
    if (repeatTimer >= 0 && files[1].revents) {
        const xkb_keycode_t key = keyRepeat_.keycode();
        for (std::uint64_t due = keyRepeat_.takeExpirations(); due > 0; --due)
            queueKey(keyboard_.repeat(key), EventKind::KeyDown, true);
    }
    for (std::size_t i = firstReader; i < firstWatched; ++i)
        if (files[i].revents) clipboard_.serveReader(files[i].fd);
    bool served = false;
    for (std::size_t i = firstWatched; i < files.size(); ++i) {
        if (!files[i].revents) continue;
        watched[i - firstWatched].onReady();
        served = true;
    }
    return served;
}

bool WaylandDisplay::nextEvent(DisplayEvent& event, Wait wait) {
    while (pending_.empty()) {
        connection_->dispatchAvailable();
        if (!pending_.empty()) break;
        if (wait == Wait::No) return false;
        // What a watched file's handler did may have given the queue work.
        if (waitForInput()) return false;
    }
    event = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

bool WaylandDisplay::isKeyDown(int virtualKey) {
    if (virtualKey == VK_LBUTTON) return buttonsDown_ & (1u << int(MouseButton::Left));
    if (virtualKey == VK_RBUTTON) return buttonsDown_ & (1u << int(MouseButton::Right));
    if (virtualKey == VK_MBUTTON) return buttonsDown_ & (1u << int(MouseButton::Middle));
    return std::any_of(keysDown_.begin(), keysDown_.end(), [&](std::uint32_t keycode) {
        return keyboard_.virtualKeyOf(keycode) == virtualKey ||
               keyboard_.sidedVirtualKeyOf(keycode) == virtualKey;
    });
}

void WaylandDisplay::setCursor(HWND handle, CursorShape shape) {
    TopLevel* top = find(handle);
    if (!top || top->cursor == shape) return;
    top->cursor = shape;
    if (top == pointerFocus_) showCursor();
}

// ---- clipboard -----------------------------------------------------------------------------

void WaylandDisplay::setClipboardText(const std::string& text) {
    clipboard_.own(text, lastSerial_);
}

std::string WaylandDisplay::clipboardText(std::size_t maximumCharacters) {
    if (clipboard_.owned()) return clipboard_.ownedText();
    // A code page character takes at most four bytes of UTF-8.
    const std::size_t keep =
        maximumCharacters < largestPasteBytes / 4 ? maximumCharacters * 4 : largestPasteBytes;
    return clipboard_.paste(keep, std::chrono::steady_clock::now() + pasteTimeout);
}

} // namespace platform::wayland
