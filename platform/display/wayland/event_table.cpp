// The one place where what the compositor sends becomes DisplayEvents: libwayland's listener
// tables, each entry one of our handlers (through `on`, which passes the display along as the
// listener's data). An event we have no use for has a handler that does nothing: libwayland
// calls every entry it has an event for.
#include "wayland_backend.h"

#include <algorithm>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::wayland {
namespace {

template <auto Handler>
struct Listener;

template <typename Class, typename... Arguments, void (Class::*Handler)(Arguments...)>
struct Listener<Handler> {
    static void call(void* data, Arguments... arguments) {
        (static_cast<Class*>(data)->*Handler)(arguments...);
    }
};

template <auto Handler>
constexpr auto on = &Listener<Handler>::call;

std::optional<MouseButton> mouseButtonOf(std::uint32_t button) {
    switch (button) {
    case BTN_LEFT: return MouseButton::Left;
    case BTN_MIDDLE: return MouseButton::Middle;
    case BTN_RIGHT: return MouseButton::Right;
    default: return std::nullopt; // extra buttons mean nothing to the program
    }
}

// Keymaps are a few dozen kilobytes; a size past this is not one.
constexpr std::uint32_t largestKeymapBytes = 16 << 20;

} // namespace

const wl_seat_listener WaylandDisplay::seatListener = {
    .capabilities = on<&WaylandDisplay::onCapabilities>,
    .name = on<&WaylandDisplay::onSeatName>,
};

const wl_keyboard_listener WaylandDisplay::keyboardListener = {
    .keymap = on<&WaylandDisplay::onKeymap>,
    .enter = on<&WaylandDisplay::onKeyboardEnter>,
    .leave = on<&WaylandDisplay::onKeyboardLeave>,
    .key = on<&WaylandDisplay::onKey>,
    .modifiers = on<&WaylandDisplay::onModifiers>,
    .repeat_info = on<&WaylandDisplay::onRepeatInfo>,
};

const wl_pointer_listener WaylandDisplay::pointerListener = {
    .enter = on<&WaylandDisplay::onPointerEnter>,
    .leave = on<&WaylandDisplay::onPointerLeave>,
    .motion = on<&WaylandDisplay::onPointerMotion>,
    .button = on<&WaylandDisplay::onButton>,
    .axis = on<&WaylandDisplay::onAxis>,
    .frame = on<&WaylandDisplay::onPointerFrame>,
    .axis_source = on<&WaylandDisplay::onAxisSource>,
    .axis_stop = on<&WaylandDisplay::onAxisStop>,
    .axis_discrete = on<&WaylandDisplay::onAxisDiscrete>,
    .axis_value120 = nullptr, // wl_seat 8; we bind 5
};

const xdg_surface_listener WaylandWindow::shellSurfaceListener = {
    .configure = on<&WaylandWindow::onShellSurfaceConfigure>,
};

const xdg_toplevel_listener WaylandWindow::toplevelListener = {
    .configure = on<&WaylandWindow::onToplevelConfigure>,
    .close = on<&WaylandWindow::onToplevelClose>,
    .configure_bounds = nullptr, // xdg_wm_base 4 and 5; we bind 2
    .wm_capabilities = nullptr,
};

const wl_callback_listener WaylandWindow::frameListener = {
    .done = on<&WaylandWindow::onFrameDone>,
};

const zxdg_toplevel_decoration_v1_listener WaylandWindow::decorationListener = {
    .configure = on<&WaylandWindow::onDecorationConfigure>,
};

const wp_fractional_scale_v1_listener WaylandWindow::fractionalScaleListener = {
    .preferred_scale = on<&WaylandWindow::onPreferredScale>,
};

const wl_surface_listener WaylandWindow::surfaceListener = {
    .enter = on<&WaylandWindow::onSurfaceEnter>,
    .leave = on<&WaylandWindow::onSurfaceLeave>,
};

// ---- the seat ------------------------------------------------------------------------------

// A virtual keyboard (wtype, an on-screen keyboard) comes and goes with its own keymap: the
// keyboard is released when the seat has none left, and taken again when one comes.
void WaylandDisplay::onCapabilities(wl_seat* seat, std::uint32_t capabilities) {
    const bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (hasKeyboard && !keyboardDevice_) {
        keyboardDevice_ = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keyboardDevice_, &keyboardListener, this);
    } else if (!hasKeyboard && keyboardDevice_) {
        wl_keyboard_release(keyboardDevice_);
        keyboardDevice_ = nullptr;
        forgetKeys();
    }
    const bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (hasPointer && !pointerDevice_) {
        pointerDevice_ = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(pointerDevice_, &pointerListener, this);
    } else if (!hasPointer && pointerDevice_) {
        wl_pointer_release(pointerDevice_);
        pointerDevice_ = nullptr;
        pointerFocus_ = nullptr;
        buttonsDown_ = 0;
    }
}

void WaylandDisplay::onSeatName(wl_seat*, const char*) {}

// ---- the keyboard --------------------------------------------------------------------------

void WaylandDisplay::onKeymap(wl_keyboard*, std::uint32_t format, std::int32_t descriptor,
                              std::uint32_t size) {
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0 && size <= largestKeymapBytes) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (text != MAP_FAILED) {
            // A keymap we cannot read leaves the one we had; keys stay what they were.
            keyboard_.useKeymap({static_cast<const char*>(text), size});
            munmap(text, size);
        }
    }
    close(descriptor);
}

// The keys already held when the keyboard comes to us send no press: they count as down for
// GetAsyncKeyState, and type nothing.
void WaylandDisplay::onKeyboardEnter(wl_keyboard*, std::uint32_t serial, wl_surface*,
                                     wl_array* keys) {
    lastSerial_ = serial;
    keysDown_.clear();
    const auto* held = static_cast<const std::uint32_t*>(keys->data);
    for (std::size_t i = 0; i < keys->size / sizeof(std::uint32_t); ++i)
        keysDown_.push_back(held[i] + 8);
}

void WaylandDisplay::onKeyboardLeave(wl_keyboard*, std::uint32_t, wl_surface*) {
    forgetKeys();
}

void WaylandDisplay::forgetKeys() {
    keysDown_.clear();
    keyRepeat_.stop();
    keyboard_.resetCompose();
}

void WaylandDisplay::queueKey(const KeyPress& press, EventKind kind, bool repeat) {
    if (!keyboardFocus_) return;
    DisplayEvent event;
    event.kind = kind;
    event.window = keyboardFocus_->handle();
    event.virtualKey = press.virtualKey;
    event.alt = press.alt;
    event.repeat = repeat;
    // The keys held now, while the compositor's events are read in order: the core takes
    // this key's messages later, when more of them may have come.
    event.modifiers = ModifierKeys{isKeyDown(VK_SHIFT), isKeyDown(VK_CONTROL), isKeyDown(VK_MENU)};
    if (kind == EventKind::KeyDown) event.text = press.text;
    queue(std::move(event));
}

void WaylandDisplay::onKey(wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t key,
                           std::uint32_t state) {
    lastSerial_ = serial;
    const xkb_keycode_t keycode = key + 8;
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        const bool wasDown =
            std::find(keysDown_.begin(), keysDown_.end(), keycode) != keysDown_.end();
        if (!wasDown) keysDown_.push_back(keycode);
        queueKey(keyboard_.press(keycode), EventKind::KeyDown, wasDown);
        if (keyboard_.repeats(keycode)) keyRepeat_.start(keycode);
    } else {
        std::erase(keysDown_, keycode);
        keyRepeat_.release(keycode);
        queueKey(keyboard_.repeat(keycode), EventKind::KeyUp, false);
    }
}

void WaylandDisplay::onRepeatTimer() {
    const xkb_keycode_t key = keyRepeat_.keycode();
    for (std::uint64_t due = keyRepeat_.takeExpirations(); due > 0; --due)
        queueKey(keyboard_.repeat(key), EventKind::KeyDown, true);
}

// What the input method commits is typed by no key of its own.
void WaylandDisplay::onCommittedText(std::string text) {
    queueKey({0, std::move(text), false}, EventKind::KeyDown, false);
}

void WaylandDisplay::onModifiers(wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                                 std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    keyboard_.updateModifiers(depressed, latched, locked, group);
}

void WaylandDisplay::onRepeatInfo(wl_keyboard*, std::int32_t rate, std::int32_t delay) {
    keyRepeat_.setRate(rate, delay);
}

// ---- the pointer ---------------------------------------------------------------------------

void WaylandDisplay::onPointerEnter(wl_pointer*, std::uint32_t serial, wl_surface* surface,
                                    wl_fixed_t x, wl_fixed_t y) {
    WaylandWindow* window = WaylandWindow::of(surface);
    pointerFocus_ = window && window->isClientArea(surface) ? window : nullptr;
    titleBarFocus_ = window && window->isTitleBar(surface) ? window : nullptr;
    if (!pointerFocus_ && !titleBarFocus_) return;
    pointerEnterSerial_ = serial;
    shownCursor_.reset(); // the compositor's own cursor until we set ours
    showCursor();
    onPointerMotion(nullptr, 0, x, y);
}

void WaylandDisplay::onPointerLeave(wl_pointer*, std::uint32_t, wl_surface*) {
    pointerFocus_ = nullptr;
    titleBarFocus_ = nullptr;
}

void WaylandDisplay::onPointerMotion(wl_pointer*, std::uint32_t time, wl_fixed_t x, wl_fixed_t y) {
    pointerPosition_ = logicalPoint(x, y);
    if (!pointerFocus_) return;
    DisplayEvent event;
    event.kind = EventKind::MouseMove;
    event.window = pointerFocus_->handle();
    event.position = pointerPosition_;
    if (time) event.time = time;
    queue(std::move(event));
}

void WaylandDisplay::onButton(wl_pointer*, std::uint32_t serial, std::uint32_t time,
                              std::uint32_t button, std::uint32_t state) {
    const auto which = mouseButtonOf(button);
    if (!which) return;
    lastSerial_ = serial;
    const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
    const std::uint32_t bit = 1u << static_cast<int>(*which);
    buttonsDown_ = pressed ? buttonsDown_ | bit : buttonsDown_ & ~bit;
    if (titleBarFocus_ && pressed && *which == MouseButton::Left) {
        // The bar's press closes from its button, and otherwise starts the compositor's move.
        if (titleBarFocus_->titleBarPartAt(pointerPosition_) == TitleBarPart::Close)
            titleBarFocus_->queue(EventKind::CloseRequest);
        else if (connection_->seat)
            titleBarFocus_->startMove(connection_->seat, serial);
        return;
    }
    if (!pointerFocus_) return;
    DisplayEvent event;
    event.kind = pressed ? EventKind::ButtonDown : EventKind::ButtonUp;
    event.window = pointerFocus_->handle();
    event.position = pointerPosition_;
    event.button = *which;
    event.time = time;
    queue(std::move(event));
}

// The wheel means nothing to the program.
void WaylandDisplay::onAxis(wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void WaylandDisplay::onPointerFrame(wl_pointer*) {}
void WaylandDisplay::onAxisSource(wl_pointer*, std::uint32_t) {}
void WaylandDisplay::onAxisStop(wl_pointer*, std::uint32_t, std::uint32_t) {}
void WaylandDisplay::onAxisDiscrete(wl_pointer*, std::uint32_t, std::int32_t) {}

// ---- the toplevel --------------------------------------------------------------------------

void WaylandWindow::queue(EventKind kind) {
    DisplayEvent event;
    event.kind = kind;
    event.window = handle();
    display_.queue(std::move(event));
}

void WaylandWindow::onToplevelConfigure(xdg_toplevel*, std::int32_t width, std::int32_t height,
                                        wl_array* states) {
    // The size is the window's, our title bar included.
    configuredWidth_ = width;
    configuredHeight_ = height > 0 && titleBar_ ? height - TitleBar::height : height;
    bool activated = false;
    const auto* each = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
        activated = activated || each[i] == XDG_TOPLEVEL_STATE_ACTIVATED;
    // The focus follows the activated state, not wl_keyboard's enter and leave: keyboards
    // come and go (each virtual keyboard is one) while the window stays the active one.
    if (activated != activated_) setActivated(activated);
}

void WaylandWindow::setActivated(bool activated) {
    activated_ = activated;
    drawTitleBar();
    display_.activated(*this, activated);
    queue(activated ? EventKind::FocusGained : EventKind::FocusLost);
}

// The size takes effect with the configure that ends the sequence; 0 leaves it to us.
void WaylandWindow::onShellSurfaceConfigure(xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    const bool firstConfigure = !configured_;
    configured_ = true;
    if (wantsOwnBar_ != static_cast<bool>(titleBar_)) decorate();
    if (configuredWidth_ > 0 && configuredHeight_ > 0 &&
        (configuredWidth_ != width_ || configuredHeight_ != height_)) {
        width_ = boundedSide(configuredWidth_);
        height_ = boundedSide(configuredHeight_);
        drawn_ = nullptr; // a buffer of the old size
        if (titleBar_) decorate();
        DisplayEvent event;
        event.kind = EventKind::Resized;
        event.window = handle();
        event.width = width_;
        event.height = height_;
        display_.queue(std::move(event));
        return;
    }
    if (drawn_)
        commit();
    else if (firstConfigure)
        queue(EventKind::Exposed);
}

void WaylandWindow::onToplevelClose(xdg_toplevel*) {
    queue(EventKind::CloseRequest);
}

// The compositor showed our last buffer: the next may go, and a picture owed because every
// buffer was held is asked for again.
void WaylandWindow::onFrameDone(wl_callback* frame, std::uint32_t) {
    wl_callback_destroy(frame);
    frame_ = nullptr;
    if (drawn_) {
        commit();
    } else if (owesPicture_ && pool_.anyFree()) {
        owesPicture_ = false;
        queue(EventKind::Exposed);
    }
}

// The compositor's answer to our asking it to draw the decorations: it may say it will not.
void WaylandWindow::onDecorationConfigure(zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
    wantsOwnBar_ = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
}

// ---- the monitors ---------------------------------------------------------------------------

void WaylandWindow::onSurfaceEnter(wl_surface*, wl_output* output) {
    outputs_.push_back(output);
    display_.updateScale();
}

void WaylandWindow::onSurfaceLeave(wl_surface*, wl_output* output) {
    std::erase(outputs_, output);
    display_.updateScale();
}

// Sent only where the compositor offers fractional scales, for each window as it moves.
void WaylandWindow::onPreferredScale(wp_fractional_scale_v1*, std::uint32_t scale) {
    // Up to 8, as for a monitor's integer scale: more would only make buffers huge.
    preferredScale_ = static_cast<int>(std::clamp<std::uint32_t>(scale, 1, 8 * DeviceScale::unit));
    display_.updateScale();
}

// Called when a window's monitors or preferred scale change, and when the monitors do.
void WaylandDisplay::updateScale() {
    int preferred = 0;
    for (const WaylandWindow* window : windows_)
        preferred = std::max(preferred, window->preferredScale());
    const DeviceScale chosen =
        preferred > 0 ? DeviceScale{preferred} : DeviceScale::whole(largestOutputScale());
    if (chosen == paintScale_) return;
    paintScale_ = chosen;
    scale_ = chosen.wholeAbove();
    for (WaylandWindow* window : windows_) {
        window->rescale();
        window->queue(EventKind::Exposed);
    }
    showCursor();
}

// ---- the cursor ----------------------------------------------------------------------------

// The theme is loaded when the pointer first comes, not at start-up: a program used only from
// the keyboard never reads it.
void WaylandDisplay::showCursor() {
    if ((!pointerFocus_ && !titleBarFocus_) || !pointerDevice_) return;
    const CursorShape shape = pointerFocus_ ? pointerFocus_->cursor() : CursorShape::Arrow;
    if (shownCursor_ == shape && cursorThemeScale_ == scale_) return;
    // The theme's images at the monitor's scale, so the pointer keeps its size and sharpness.
    if (cursorTheme_ && cursorThemeScale_ != scale_) {
        wl_cursor_theme_destroy(cursorTheme_);
        cursorTheme_ = nullptr;
    }
    if (!cursorTheme_) {
        const char* size = std::getenv("XCURSOR_SIZE");
        const int pixels = size && std::atoi(size) > 0 ? std::min(std::atoi(size), 256) : 24;
        cursorTheme_ =
            wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels * scale_, connection_->shm);
        if (!cursorTheme_) return;
        cursorThemeScale_ = scale_;
        if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(connection_->compositor);
    }
    // Themes name their shapes after X's cursor font, newer ones after CSS too.
    const bool textBeam = shape == CursorShape::TextBeam;
    wl_cursor* cursor = wl_cursor_theme_get_cursor(cursorTheme_, textBeam ? "xterm" : "left_ptr");
    if (!cursor) cursor = wl_cursor_theme_get_cursor(cursorTheme_, textBeam ? "text" : "default");
    if (!cursor || cursor->image_count == 0) return;
    wl_cursor_image* image = cursor->images[0];
    // A theme without images of that size gives the nearest, which may not divide evenly.
    const int bufferScale = image->width % scale_ == 0 && image->height % scale_ == 0 ? scale_ : 1;
    wl_surface_attach(cursorSurface_, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_set_buffer_scale(cursorSurface_, bufferScale);
    wl_surface_damage_buffer(cursorSurface_, 0, 0, static_cast<std::int32_t>(image->width),
                             static_cast<std::int32_t>(image->height));
    wl_surface_commit(cursorSurface_);
    shownCursor_ = shape;
    wl_pointer_set_cursor(pointerDevice_, pointerEnterSerial_, cursorSurface_,
                          static_cast<std::int32_t>(image->hotspot_x) / bufferScale,
                          static_cast<std::int32_t>(image->hotspot_y) / bufferScale);
}

} // namespace platform::wayland
