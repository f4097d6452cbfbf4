// The one place where X events become DisplayEvents: a table of handlers indexed by event
// type, as st and dwm keep theirs. An event type without a handler, or an event for a window
// that is not ours, is dropped.
#include "x11_backend.h"

#include "display/keysym_keys.h"

#include <utility>

namespace platform::x11 {
namespace {

std::optional<MouseButton> mouseButtonOf(unsigned int button) {
    switch (button) {
    case Button1: return MouseButton::Left;
    case Button2: return MouseButton::Middle;
    case Button3: return MouseButton::Right;
    default: return std::nullopt; // the wheel and extra buttons mean nothing to the program
    }
}

// Focus that only follows the pointer (no window manager, PointerRoot) or comes and goes
// with a keyboard grab is not the window's focus, as st decides too.
bool isRealFocusChange(const XFocusChangeEvent& change) {
    return change.mode != NotifyGrab && change.mode != NotifyUngrab &&
           change.detail != NotifyPointer;
}

// The modifiers a key event carries: the server's state when it happened, however late the
// event is read.
ModifierKeys modifiersOf(unsigned int state) {
    return {(state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0};
}

} // namespace

const std::array<X11Display::Handler, LASTEvent> X11Display::handlers = [] {
    std::array<Handler, LASTEvent> table{};
    table[KeyPress] = &X11Display::onKeyPress;
    table[KeyRelease] = &X11Display::onKeyRelease;
    table[ButtonPress] = &X11Display::onButton;
    table[ButtonRelease] = &X11Display::onButton;
    table[MotionNotify] = &X11Display::onMotion;
    table[FocusIn] = &X11Display::onFocusChange;
    table[FocusOut] = &X11Display::onFocusChange;
    table[Expose] = &X11Display::onExpose;
    table[ConfigureNotify] = &X11Display::onConfigure;
    table[ClientMessage] = &X11Display::onClientMessage;
    table[DestroyNotify] = &X11Display::onDestroy;
    table[SelectionRequest] = &X11Display::onSelectionRequest;
    table[SelectionClear] = &X11Display::onSelectionClear;
    table[PropertyNotify] = &X11Display::onPropertyChange;
    table[MappingNotify] = &X11Display::onMappingChange;
    return table;
}();

void X11Display::translate(XEvent& event) {
    // The input method must see the key that opens it, so it opens before filtering.
    if (event.type == KeyPress) prepareKeyboard(event.xkey);
    // Filtering may clear the keycode, so the key is named first.
    const int pressedKey = event.type == KeyPress ? virtualKeyOf(event.xkey) : 0;
    // A dead key, or the keys of a compose sequence, belong to the input method. It answers
    // with the composed text on a key event of its own (keycode 0): the press of the last key.
    if (XFilterEvent(&event, None)) {
        if (event.type == KeyPress) {
            composingKey_ = pressedKey;
            composedTextOwed_ = true;
        }
        return;
    }
    if (event.type < 0 || event.type >= LASTEvent || !handlers[event.type]) return;
    (this->*handlers[event.type])(event);
}

void X11Display::onKeyPress(XEvent& native) {
    XKeyEvent& key = native.xkey;
    const X11Window* top = windowOf(key.window);
    if (!top) return;
    // Keycode 0 is the input method's composed text, owed only after it kept a press. Any
    // client can send us one at any other time, and Xlib's lookup would then read a compose
    // result that does not exist.
    if (key.keycode == 0 && !std::exchange(composedTextOwed_, false)) return;
    lastInputTime_ = key.time;
    DisplayEvent event;
    event.kind = EventKind::KeyDown;
    event.window = top->handle();
    event.virtualKey = key.keycode == 0 ? composingKey_ : virtualKeyOf(key);
    // Before the input method is open, a key that types nothing of its own (Escape, Tab, the
    // cursor keys) is not looked up as text: the lookup would have Xlib set up its locale, a
    // few hundred kilobytes and millions of instructions, for a text the core would ignore.
    const bool mayType = top->inputContext() || mayTypeText(key);
    if (mayType) event.text = InputMethod::typedBy(top->inputContext(), key);
    // The state is from before this press, so Alt's own press carries no Mod1 yet.
    event.alt = (key.state & Mod1Mask) != 0 || event.virtualKey == VK_MENU;
    event.modifiers = modifiersOf(key.state);
    event.repeat = key.keycode != 0 && keysDown_.test(key.keycode);
    keysDown_.set(key.keycode);
    queue(std::move(event));
}

void X11Display::onKeyRelease(XEvent& native) {
    XKeyEvent& key = native.xkey;
    const X11Window* top = windowOf(key.window);
    if (!top) return;
    lastInputTime_ = key.time;
    keysDown_.reset(key.keycode);
    DisplayEvent event;
    event.kind = EventKind::KeyUp;
    event.window = top->handle();
    event.virtualKey = virtualKeyOf(key);
    event.alt = (key.state & Mod1Mask) != 0;
    event.modifiers = modifiersOf(key.state);
    queue(std::move(event));
}

void X11Display::onButton(XEvent& native) {
    const XButtonEvent& button = native.xbutton;
    const X11Window* top = windowOf(button.window);
    const auto which = mouseButtonOf(button.button);
    if (!top || !which) return;
    lastInputTime_ = button.time;
    DisplayEvent event;
    event.kind = native.type == ButtonPress ? EventKind::ButtonDown : EventKind::ButtonUp;
    event.window = top->handle();
    event.position = logicalPoint(button.x, button.y);
    event.button = *which;
    event.time = static_cast<std::uint32_t>(button.time);
    queue(std::move(event));
}

void X11Display::onMotion(XEvent& native) {
    const XMotionEvent& motion = native.xmotion;
    const X11Window* top = windowOf(motion.window);
    if (!top) return;
    DisplayEvent event;
    event.kind = EventKind::MouseMove;
    event.window = top->handle();
    event.position = logicalPoint(motion.x, motion.y);
    event.time = static_cast<std::uint32_t>(motion.time);
    queue(std::move(event));
}

void X11Display::onFocusChange(XEvent& native) {
    const XFocusChangeEvent& change = native.xfocus;
    X11Window* top = windowOf(change.window);
    if (!top || !isRealFocusChange(change)) return;
    const bool focused = native.type == FocusIn;
    top->setFocused(focused);
    // Keys released while another window has the focus never reach us.
    if (!focused) keysDown_.reset();
    DisplayEvent event;
    event.kind = focused ? EventKind::FocusGained : EventKind::FocusLost;
    event.window = top->handle();
    queue(std::move(event));
}

void X11Display::onExpose(XEvent& native) {
    const XExposeEvent& expose = native.xexpose;
    const X11Window* top = windowOf(expose.window);
    if (!top || expose.count > 0) return; // more of the same exposure follows
    DisplayEvent event;
    event.kind = EventKind::Exposed;
    event.window = top->handle();
    queue(std::move(event));
}

void X11Display::onConfigure(XEvent& native) {
    const XConfigureEvent& configure = native.xconfigure;
    X11Window* top = windowOf(configure.window);
    if (!top || !top->resizedTo(configure.width, configure.height)) return;
    DisplayEvent event;
    event.kind = EventKind::Resized;
    event.window = top->handle();
    // Rounded up, so that the program's surface covers the whole window.
    event.width = (configure.width + scale() - 1) / scale();
    event.height = (configure.height + scale() - 1) / scale();
    queue(std::move(event));
}

void X11Display::onClientMessage(XEvent& native) {
    const XClientMessageEvent& message = native.xclient;
    const X11Window* top = windowOf(message.window);
    const bool closeRequest =
        message.message_type == connection_->atom(WmProtocols) && message.format == 32 &&
        static_cast<Atom>(message.data.l[0]) == connection_->atom(WmDeleteWindow);
    if (!top || !closeRequest) return;
    DisplayEvent event;
    event.kind = EventKind::CloseRequest;
    event.window = top->handle();
    queue(std::move(event));
}

// A window's object forgets its X window before destroying it, so a window we still know was
// destroyed by another client (xdotool windowclose, say): the program is asked to close, as it
// would be by the window manager, instead of living on without a window.
void X11Display::onDestroy(XEvent& native) {
    const X11Window* top = windowOf(native.xdestroywindow.window);
    if (!top) return;
    DisplayEvent event;
    event.kind = EventKind::CloseRequest;
    event.window = top->handle();
    queue(std::move(event));
}

void X11Display::onSelectionRequest(XEvent& native) {
    clipboard_.answer(native.xselectionrequest);
}

void X11Display::onSelectionClear(XEvent& native) {
    if (native.xselectionclear.selection == connection_->atom(ClipboardSelection))
        clipboard_.lose();
}

// A requestor deleting a part of our INCR answer; our own hidden window's changes are the
// requestor side's, which waits for them in clipboardText.
void X11Display::onPropertyChange(XEvent& native) {
    clipboard_.onPropertyChange(native.xproperty);
}

void X11Display::onMappingChange(XEvent& native) {
    XRefreshKeyboardMapping(&native.xmapping);
    if (native.xmapping.request == MappingKeyboard) keyState_.forgetMapping();
}

} // namespace platform::x11
