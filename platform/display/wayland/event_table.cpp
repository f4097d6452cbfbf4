// The one place where what the compositor sends becomes DisplayEvents: libwayland's listener
// tables, each entry one of our handlers (through `on`, which passes the object the listener
// was added for along as its data: the display, its keyboard or pointer, or a window), and the
// events of the key repeat and the input method. An event we have no use for has a handler that
// does nothing: libwayland calls every entry it has an event for.
#include "keymap_file.h"
#include "wayland_backend.h"

#include <algorithm>
#include <linux/input-event-codes.h>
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

} // namespace

const wl_seat_listener WaylandDisplay::seatListener = {
    .capabilities = on<&WaylandDisplay::onCapabilities>,
    .name = on<&WaylandDisplay::onSeatName>,
};

const wl_keyboard_listener KeyboardFocus::listener = {
    .keymap = on<&KeyboardFocus::onKeymap>,
    .enter = on<&KeyboardFocus::onEnter>,
    .leave = on<&KeyboardFocus::onLeave>,
    .key = on<&KeyboardFocus::onKey>,
    .modifiers = on<&KeyboardFocus::onModifiers>,
    .repeat_info = on<&KeyboardFocus::onRepeatInfo>,
};

const wl_pointer_listener Pointer::listener = {
    .enter = on<&Pointer::onEnter>,
    .leave = on<&Pointer::onLeave>,
    .motion = on<&Pointer::onMotion>,
    .button = on<&Pointer::onButton>,
    .axis = on<&Pointer::onAxis>,
    .frame = on<&Pointer::onFrame>,
    .axis_source = on<&Pointer::onAxisSource>,
    .axis_stop = on<&Pointer::onAxisStop>,
    .axis_discrete = on<&Pointer::onAxisDiscrete>,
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

void WaylandDisplay::onCapabilities(wl_seat* seat, std::uint32_t capabilities) {
    keyboard_.attach(seat, capabilities & WL_SEAT_CAPABILITY_KEYBOARD);
    pointer_.attach(seat, capabilities & WL_SEAT_CAPABILITY_POINTER);
}

void WaylandDisplay::onSeatName(wl_seat*, const char*) {}

// ---- the keyboard --------------------------------------------------------------------------

void KeyboardFocus::onKeymap(wl_keyboard*, std::uint32_t format, std::int32_t descriptor,
                             std::uint32_t size) {
    const std::optional<std::string> text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1
                                                ? readKeymapFile(descriptor, size)
                                                : std::nullopt;
    close(descriptor);
    // A keymap we cannot use leaves the one we had; keys stay what they were. With none yet,
    // the keys are xkb's default layout's rather than none at all, so that Escape still ends
    // the program.
    if (!(text && keyboard_.useKeymap(*text)) && !keyboard_.hasKeymap())
        keyboard_.useDefaultKeymap();
}

// The keys already held when the keyboard comes to us send no press: they count as down for
// GetAsyncKeyState, and type nothing.
void KeyboardFocus::onEnter(wl_keyboard*, std::uint32_t serial, wl_surface*, wl_array* keys) {
    display_.inputCame(serial);
    keysDown_.clear();
    const auto* held = static_cast<const std::uint32_t*>(keys->data);
    for (std::size_t i = 0; i < keys->size / sizeof(std::uint32_t); ++i)
        keysDown_.push_back(held[i] + 8);
}

void KeyboardFocus::onLeave(wl_keyboard*, std::uint32_t, wl_surface*) {
    forgetKeys();
}

void KeyboardFocus::queueKey(const KeyPress& press, EventKind kind, bool repeat) {
    if (!focus_) return;
    DisplayEvent event;
    event.kind = kind;
    event.window = focus_->handle();
    event.virtualKey = press.virtualKey;
    event.alt = press.alt;
    event.repeat = repeat;
    // The keys held now, while the compositor's events are read in order: the core takes
    // this key's messages later, when more of them may have come.
    // The modifiers as the keymap's state has them too: a keyboard may set them without a key
    // of their own.
    event.modifiers =
        ModifierKeys{isKeyDown(VK_SHIFT) || press.shift, isKeyDown(VK_CONTROL) || press.control,
                     isKeyDown(VK_MENU) || press.alt};
    if (kind == EventKind::KeyDown) event.text = press.text;
    display_.queue(std::move(event));
}

void KeyboardFocus::onKey(wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t key,
                          std::uint32_t state) {
    display_.inputCame(serial);
    const xkb_keycode_t keycode = key + 8;
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        const bool wasDown =
            std::find(keysDown_.begin(), keysDown_.end(), keycode) != keysDown_.end();
        if (!wasDown) keysDown_.push_back(keycode);
        queueKey(keyboard_.press(keycode), EventKind::KeyDown, wasDown);
        if (keyboard_.repeats(keycode)) repeat_.start(keycode);
    } else {
        std::erase(keysDown_, keycode);
        repeat_.release(keycode);
        queueKey(keyboard_.repeat(keycode), EventKind::KeyUp, false);
    }
}

void KeyboardFocus::onRepeatTimer() {
    const xkb_keycode_t key = repeat_.keycode();
    for (std::uint64_t due = repeat_.takeExpirations(); due > 0; --due)
        queueKey(keyboard_.repeat(key), EventKind::KeyDown, true);
}

// What the input method commits is typed by no key of its own.
void KeyboardFocus::onCommittedText(std::string text) {
    queueKey({.virtualKey = 0, .text = std::move(text)}, EventKind::KeyDown, false);
}

void KeyboardFocus::onModifiers(wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                                std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    keyboard_.updateModifiers(depressed, latched, locked, group);
}

void KeyboardFocus::onRepeatInfo(wl_keyboard*, std::int32_t rate, std::int32_t delay) {
    repeat_.setRate(rate, delay);
}

// ---- the pointer ---------------------------------------------------------------------------

void Pointer::onEnter(wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                      wl_fixed_t y) {
    WaylandWindow* window = WaylandWindow::of(surface);
    focus_ = window && window->isClientArea(surface) ? window : nullptr;
    titleBarFocus_ = window && window->isTitleBar(surface) ? window : nullptr;
    if (!focus_ && !titleBarFocus_) return;
    cursor_.entered(serial);
    showCursor();
    onMotion(nullptr, 0, x, y);
}

void Pointer::onLeave(wl_pointer*, std::uint32_t, wl_surface*) {
    focus_ = nullptr;
    titleBarFocus_ = nullptr;
}

void Pointer::onMotion(wl_pointer*, std::uint32_t time, wl_fixed_t x, wl_fixed_t y) {
    position_ = logicalPoint(x, y);
    if (!focus_) return;
    DisplayEvent event;
    event.kind = EventKind::MouseMove;
    event.window = focus_->handle();
    event.position = position_;
    if (time) event.time = time;
    display_.queue(std::move(event));
}

void Pointer::onButton(wl_pointer*, std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                       std::uint32_t state) {
    const auto which = mouseButtonOf(button);
    if (!which) return;
    display_.inputCame(serial);
    const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
    buttonsDown_ = pressed ? buttonsDown_ | bitOf(*which) : buttonsDown_ & ~bitOf(*which);
    if (titleBarFocus_ && pressed && *which == MouseButton::Left) {
        // The bar's press closes from its button, and otherwise starts the compositor's move.
        if (titleBarFocus_->titleBarPartAt(position_) == TitleBarPart::Close)
            titleBarFocus_->queue(EventKind::CloseRequest);
        else if (wl_seat* seat = display_.connection().seat)
            titleBarFocus_->startMove(seat, serial);
        return;
    }
    if (!focus_) return;
    DisplayEvent event;
    event.kind = pressed ? EventKind::ButtonDown : EventKind::ButtonUp;
    event.window = focus_->handle();
    event.position = position_;
    event.button = *which;
    event.time = time;
    display_.queue(std::move(event));
}

// The wheel means nothing to the program.
void Pointer::onAxis(wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void Pointer::onFrame(wl_pointer*) {}
void Pointer::onAxisSource(wl_pointer*, std::uint32_t) {}
void Pointer::onAxisStop(wl_pointer*, std::uint32_t, std::uint32_t) {}
void Pointer::onAxisDiscrete(wl_pointer*, std::uint32_t, std::int32_t) {}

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
    pointer_.showCursor();
}

} // namespace platform::wayland
