// The Display operations over X11. Each top-level window is an X window as large as its
// client area; present() puts the painted part of the surface on it. Start reading at nextEvent():
// the program sleeps in poll(2) there.
#include "x11_display.h"

#include "window_properties.h"
#include "x11_backend.h"

#include <algorithm>
#include <chrono>
#include <poll.h>

namespace platform {

std::unique_ptr<Display> openX11Display(std::string& error) {
    auto connection = x11::openConnection(error);
    if (!connection) return nullptr;
    return std::make_unique<x11::X11Display>(std::move(connection));
}

} // namespace platform

namespace platform::x11 {
namespace {

constexpr long windowEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | ExposureMask | StructureNotifyMask |
                              FocusChangeMask;

// Owners answer in a few milliseconds; one that has hung must not hang us.
constexpr std::chrono::milliseconds clipboardWait{1000};

// X's largest window side.
constexpr int largestSide = 32767;

int devicePixels(int logical, int scale) {
    return std::clamp(logical * scale, 1, largestSide);
}

} // namespace

X11Display::X11Display(std::unique_ptr<Connection> opened)
    : connection(std::move(opened)), clipboard(*connection) {}

X11Display::~X11Display() {
    while (!windows.empty())
        closeWindow(windows.back()->handle);
}

X11Display::TopLevel* X11Display::find(HWND handle) {
    for (auto& top : windows)
        if (top->handle == handle) return top.get();
    return nullptr;
}

X11Display::TopLevel* X11Display::find(Window window) {
    for (auto& top : windows)
        if (top->window == window) return top.get();
    return nullptr;
}

// ---- windows -------------------------------------------------------------------------------

void X11Display::openWindow(HWND handle, const TopLevelWindow& description) {
    if (!handle || find(handle)) return;
    ::Display* display = connection->display;
    TopLevelWindow device = description;
    device.clientWidth = devicePixels(description.clientWidth, scale());
    device.clientHeight = devicePixels(description.clientHeight, scale());
    if (description.position.x != -1 || description.position.y != -1)
        device.position = {description.position.x * scale(), description.position.y * scale()};
    else
        device.position = {-1, -1};

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;       // every exposed pixel comes from our copy
    attributes.bit_gravity = NorthWestGravity; // resizing keeps the controls where they are
    attributes.event_mask = windowEvents;
    auto top = std::make_unique<TopLevel>();
    top->handle = handle;
    top->width = device.clientWidth;
    top->height = device.clientHeight;
    top->window = XCreateWindow(
        display, connection->root, std::max(device.position.x, 0), std::max(device.position.y, 0),
        static_cast<unsigned>(top->width), static_cast<unsigned>(top->height), 0, connection->depth,
        InputOutput, connection->visual, CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    setWindowManagerHints(*connection, top->window, device);
    setTitleProperties(*connection, top->window, description.title);
    if (inputMethod.isOpen()) createInputContext(*top);
    if (description.visible) XMapWindow(display, top->window);
    XFlush(display);
    windows.push_back(std::move(top));
}

void X11Display::closeWindow(HWND handle) {
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [handle](const auto& top) { return top->handle == handle; });
    if (found == windows.end()) return;
    const std::unique_ptr<TopLevel> top = std::move(*found);
    windows.erase(found);
    InputMethod::destroyContext(top->inputContext);
    XDestroyWindow(connection->display, top->window);
    XFlush(connection->display);
}

void X11Display::setTitle(HWND handle, const std::string& title) {
    TopLevel* top = find(handle);
    if (!top) return;
    setTitleProperties(*connection, top->window, title);
    XFlush(connection->display);
}

void X11Display::setIcons(HWND handle, const IconImage* large, const IconImage* small) {
    TopLevel* top = find(handle);
    if (!top) return;
    setIconProperty(*connection, top->window, large, small);
    XFlush(connection->display);
}

void X11Display::setVisible(HWND handle, bool visible) {
    TopLevel* top = find(handle);
    if (!top) return;
    if (visible)
        XMapWindow(connection->display, top->window);
    else // withdraws it, telling the window manager as ICCCM asks
        XWithdrawWindow(connection->display, top->window, connection->screen);
    XFlush(connection->display);
}

void X11Display::present(HWND handle, const PixelView& surface, const Rect& damage) {
    TopLevel* top = find(handle);
    if (!top) return;
    putPixels(*connection, top->window, surface, damage);
}

Point X11Display::logicalPoint(int x, int y) const {
    // Rounds towards minus infinity, so a pointer left of the window stays left of it.
    const auto toLogical = [this](int device) {
        return device >= 0 ? device / scale() : -((-device + scale() - 1) / scale());
    };
    return {toLogical(x), toLogical(y)};
}

// ---- events --------------------------------------------------------------------------------

// The keyboard's set-up waits for the first key instead of delaying the first frame: telling
// auto-repeat costs round trips, and the input method milliseconds and about a megabyte
// (compose tables, Xlib's locale code). The input method waits longer still, for the first
// key that may type text: a user who only presses Escape, or moves about with Tab, never
// needs it.
void X11Display::prepareKeyboard(const XKeyEvent& key) {
    if (!autoRepeatDetectable) {
        autoRepeatDetectable = true;
        // Otherwise a held key repeats as release-press pairs that look like fresh presses.
        Bool detectable = False;
        XkbSetDetectableAutoRepeat(connection->display, True, &detectable);
    }
    if (inputMethodWanted || !mayTypeText(key)) return;
    inputMethodWanted = true;
    if (!inputMethod.open(connection->display)) return;
    for (auto& top : windows)
        createInputContext(*top);
}

void X11Display::createInputContext(TopLevel& top) {
    top.inputContext = inputMethod.createContext(connection->display, top.window);
    if (top.inputContext && top.focused) XSetICFocus(top.inputContext);
}

bool X11Display::waitForServer(int timeoutMilliseconds) {
    pollfd connectionFile{ConnectionNumber(connection->display), POLLIN, 0};
    return poll(&connectionFile, 1, timeoutMilliseconds) > 0;
}

bool X11Display::nextEvent(DisplayEvent& event, Wait wait) {
    while (pending.empty()) {
        // XPending flushes our requests and reads whatever the server has sent, without blocking.
        if (XPending(connection->display) > 0) {
            XEvent native;
            XNextEvent(connection->display, &native);
            translate(native);
            continue;
        }
        if (wait == Wait::No) return false;
        waitForServer(-1);
    }
    event = std::move(pending.front());
    pending.pop_front();
    return true;
}

bool X11Display::isKeyDown(int virtualKey) {
    return keyState.isDown(connection->display, virtualKey);
}

// ---- clipboard -----------------------------------------------------------------------------

void X11Display::setClipboardText(const std::string& text) {
    clipboard.own(text, lastInputTime);
}

std::optional<XSelectionEvent> X11Display::awaitClipboardReply() {
    const auto deadline = std::chrono::steady_clock::now() + clipboardWait;
    for (;;) {
        while (XPending(connection->display) > 0) {
            XEvent native;
            XNextEvent(connection->display, &native);
            if (clipboard.isReplyToUs(native)) return native.xselection;
            // Anything else waits in our queue for nextEvent, in order.
            translate(native);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !waitForServer(static_cast<int>(left.count()))) return {};
    }
}

std::string X11Display::clipboardText() {
    if (clipboard.owned()) return clipboard.ownedText();
    for (const Atom target : {connection->atom(Utf8String), Atom{XA_STRING}}) {
        clipboard.request(target, lastInputTime);
        const auto reply = awaitClipboardReply();
        if (!reply) return {};
        if (auto text = clipboard.receive(*reply)) return *text;
    }
    return {};
}

} // namespace platform::x11
