// Display events become messages in this one place. Keys go to the focused window (or the
// top-level window when nothing has the focus), the pointer to the topmost visible child
// under it unless a window has captured the mouse, and the window manager's close request
// becomes WM_SYSCOMMAND SC_CLOSE, whose default processing sends WM_CLOSE.
#include "input.h"

#include "interrupt.h"
#include "layer_state.h"
#include "message_queue.h"
#include "paint.h"
#include "text/code_page.h"
#include "text/typed_text.h"

#include <cstdlib>

namespace platform {
namespace {

// The platform's default double-click time and distance.
constexpr std::uint32_t doubleClickMilliseconds = 500;
constexpr int doubleClickDistance = 4;

InputState& state() {
    return layer().input;
}

} // namespace

// The deepest visible, enabled window under a point given in the window's client coordinates;
// a child that answers HTTRANSPARENT (a group box) lets the point through to what lies below.
HWND windowAt(HWND handle, Point point) {
    Window* window = findWindow(handle);
    if (!window) return nullptr;
    for (auto child = window->children.rbegin(); child != window->children.rend(); ++child) {
        Window* candidate = findWindow(*child);
        if (!candidate || !(candidate->style & WS_VISIBLE) || !candidate->rect.contains(point))
            continue;
        const Point inChild{point.x - candidate->rect.left - candidate->clientArea.left,
                            point.y - candidate->rect.top - candidate->clientArea.top};
        if (SendMessageA(*child, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) == HTTRANSPARENT)
            continue;
        if (candidate->style & WS_DISABLED) return nullptr;
        return windowAt(*child, inChild);
    }
    return handle;
}

namespace {

Point toClient(HWND handle, Point inTopLevel) {
    const Point origin = clientOriginInTopLevel(*findWindow(handle));
    return {inTopLevel.x - origin.x, inTopLevel.y - origin.y};
}

WPARAM modifierFlags() {
    WPARAM flags = state().buttonsDown;
    if (GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
    return flags;
}

WPARAM buttonFlag(MouseButton button) {
    return button == MouseButton::Left    ? MK_LBUTTON
           : button == MouseButton::Right ? MK_RBUTTON
                                          : MK_MBUTTON;
}

UINT buttonMessage(MouseButton button, bool down) {
    switch (button) {
    case MouseButton::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

bool isDoubleClick(HWND target, const DisplayEvent& event) {
    const auto& last = state().lastPress;
    Window* window = findWindow(target);
    return last.valid && last.window == target && last.button == event.button && window &&
           (window->windowClass->style & CS_DBLCLKS) &&
           *event.time - last.time <= doubleClickMilliseconds &&
           std::abs(event.position.x - last.position.x) <= doubleClickDistance &&
           std::abs(event.position.y - last.position.y) <= doubleClickDistance;
}

HWND firstTopLevel() {
    const auto windows = topLevelWindows();
    return windows.empty() ? nullptr : windows.front();
}

CursorShape cursorShapeOf(HWND window) {
    const Window* found = findWindow(window);
    const bool textBeam = found && found->windowClass &&
                          found->windowClass->cursor == LoadCursorA(nullptr, IDC_IBEAM);
    return textBeam ? CursorShape::TextBeam : CursorShape::Arrow;
}

void queueMouse(const DisplayEvent& event, HWND topLevel) {
    Window* top = findWindow(topLevel);
    if (!top) return;
    HWND target = GetCapture();
    if (!target) {
        target = windowAt(topLevel, event.position);
        // As if every window tracked the pointer: the one it left hears so, and a button
        // drops its hot look.
        if (target != state().hovered && IsWindow(state().hovered))
            queueInput(MSG{state().hovered, WM_MOUSELEAVE, 0, 0, *event.time, {}}, {});
        state().hovered = target;
        // The window under the pointer shows its class's cursor, as WM_SETCURSOR's default
        // processing does; a captured pointer keeps the one it had.
        if (target && top->displayWindow) top->displayWindow->setCursor(cursorShapeOf(target));
    }
    if (!target) return;
    const Point client = toClient(target, event.position);
    const LPARAM where = MAKELPARAM(client.x, client.y);
    UINT message = WM_MOUSEMOVE;
    if (event.kind == EventKind::ButtonDown) {
        const bool doubled = isDoubleClick(target, event);
        state().buttonsDown |= buttonFlag(event.button);
        message = buttonMessage(event.button, true);
        if (doubled && event.button == MouseButton::Left) message = WM_LBUTTONDBLCLK;
        // A double click ends the sequence: a third press starts a new one.
        state().lastPress = {target, event.button, *event.time, event.position, !doubled};
    } else if (event.kind == EventKind::ButtonUp) {
        state().buttonsDown &= ~buttonFlag(event.button);
        message = buttonMessage(event.button, false);
    }
    queueInput(MSG{target,
                   message,
                   modifierFlags(),
                   where,
                   *event.time,
                   {event.position.x, event.position.y}},
               {});
}

// What the key's handling will read from GetKeyState: the modifiers that came with the key,
// or, from a display that sends none, those it says are down as the key arrives.
ModifierKeys heldModifiers(const DisplayEvent& event) {
    if (event.modifiers) return *event.modifiers;
    DisplayBackend& keys = display();
    return {keys.isKeyDown(VK_SHIFT), keys.isKeyDown(VK_CONTROL), keys.isKeyDown(VK_MENU)};
}

// Keys go to the focused window when it lies in the window the display names, else to that
// window itself; an event naming no window is for whichever window has the focus.
HWND keyTarget(HWND topLevel) {
    const HWND focus = GetFocus();
    if (!topLevel) return focus ? focus : firstTopLevel();
    if (!IsWindow(topLevel)) return nullptr;
    return isDescendantOf(focus, topLevel) ? focus : topLevel;
}

void queueKey(const DisplayEvent& event) {
    const HWND target = keyTarget(event.window);
    if (!target) return;
    const bool down = event.kind == EventKind::KeyDown;
    // lParam: repeat count 1, bit 29 with Alt, bit 30 when the key was already down,
    // bit 31 on release.
    LPARAM flags = 1;
    if (event.alt) flags |= LPARAM{1} << 29;
    if (!down || event.repeat) flags |= LPARAM{1} << 30;
    if (!down) flags |= LPARAM{1} << 31;
    const bool system = event.alt || event.virtualKey == VK_F10;
    const UINT message =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    const ModifierKeys modifiers = heldModifiers(event);
    // What the press types reaches the program in the ANSI code page, as TranslateMessage
    // makes it from the keyboard's characters.
    std::string typed;
    if (down)
        typed = codepage::fromUtf8(
            typedText(event.virtualKey, {modifiers.control, modifiers.alt}, event.text));
    queueInput(MSG{target, message, static_cast<WPARAM>(event.virtualKey), flags, *event.time, {}},
               modifiers, std::move(typed));
}

// A paste goes where keys go, as WM_PASTE carrying its own text (clipboard.h's pastedText).
void queuePaste(const DisplayEvent& event) {
    const HWND target = keyTarget(event.window);
    if (!target) return;
    queueInput(MSG{target, WM_PASTE, 0, 0, *event.time, {}}, {}, codepage::fromUtf8(event.text));
}

void resize(HWND topLevel, int clientWidth, int clientHeight) {
    Window* window = findWindow(topLevel);
    if (!window || (window->clientWidth() == clientWidth && window->clientHeight() == clientHeight))
        return;
    const Rect frame{window->clientArea.left, window->clientArea.top,
                     window->rect.width() - window->clientArea.right,
                     window->rect.height() - window->clientArea.bottom};
    MoveWindow(topLevel, window->rect.left, window->rect.top,
               clientWidth + frame.left + frame.right, clientHeight + frame.top + frame.bottom,
               TRUE);
}

} // namespace

void deliver(const DisplayEvent& arrived) {
    DisplayEvent event = arrived;
    if (!event.time) event.time = layer().clock.now();
    // An event naming no window (scripted input) is for the first top-level window; keys go
    // to the focused window wherever it is.
    const HWND window = event.window ? event.window : firstTopLevel();
    switch (event.kind) {
    case EventKind::KeyDown:
    case EventKind::KeyUp: queueKey(event); break;
    case EventKind::Interrupt: queueKey(keyOfInterrupt(event)); break;
    case EventKind::Paste: queuePaste(event); break;
    case EventKind::MouseMove:
    case EventKind::ButtonDown:
    case EventKind::ButtonUp: queueMouse(event, window); break;
    case EventKind::CloseRequest:
        if (IsWindow(window))
            queueInput(MSG{window, WM_SYSCOMMAND, SC_CLOSE, 0, *event.time, {}}, {});
        break;
    case EventKind::Resized: resize(window, event.width, event.height); break;
    case EventKind::FocusGained: SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0); break;
    case EventKind::FocusLost: SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0); break;
    case EventKind::Exposed:
        if (Window* top = findWindow(window)) presentAgain(*top);
        break;
    }
}

} // namespace platform
