// The DisplayBackend operations over X11. Each top-level window is an X window as large as its
// client area; present() puts the painted part of the surface on it. Start reading at nextEvent():
// the program sleeps in poll(2) there.
#include "x11_display.h"

#include "display/file_wait.h"
#include "display/paste_limits.h"
#include "window_properties.h"
#include "x11_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace platform {

std::unique_ptr<DisplayBackend> openX11Display(std::string& error) {
    auto connection = x11::openConnection(error);
    if (!connection) return nullptr;
    return std::make_unique<x11::X11Display>(std::move(connection));
}

} // namespace platform

namespace platform::x11 {
namespace {

// X's largest window side.
constexpr std::int64_t largestSide = 32767;

int devicePixels(int logical, int scale) {
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{logical} * scale, 1, largestSide));
}

// X positions are 16-bit.
int devicePosition(int logical, int scale) {
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{logical} * scale, -largestSide - 1, largestSide));
}

} // namespace

X11Display::X11Display(std::unique_ptr<Connection> opened)
    : connection_(std::move(opened)), clipboard_(*connection_) {}

X11Display::~X11Display() = default;

X11Window* X11Display::windowOf(Window id) const {
    XPointer window = nullptr;
    if (XFindContext(connection_->display, id, windowContext_, &window) != 0) return nullptr;
    return reinterpret_cast<X11Window*>(window);
}

// ---- windows -------------------------------------------------------------------------------

std::unique_ptr<DisplayWindow> X11Display::openWindow(HWND handle,
                                                      const TopLevelWindow& description) {
    TopLevelWindow device = description;
    device.clientWidth = devicePixels(description.clientWidth, scale());
    device.clientHeight = devicePixels(description.clientHeight, scale());
    if (description.position != TopLevelWindow::desktopChooses)
        device.position = {devicePosition(description.position.x, scale()),
                           devicePosition(description.position.y, scale())};
    return std::make_unique<X11Window>(handle, *this, device);
}

void X11Display::opened(X11Window& window) {
    XSaveContext(connection_->display, window.id(), windowContext_,
                 reinterpret_cast<XPointer>(&window));
    windows_.push_back(&window);
    if (inputMethod_.isOpen()) window.createInputContext(inputMethod_);
}

void X11Display::closed(X11Window& window) {
    XDeleteContext(connection_->display, window.id(), windowContext_);
    std::erase(windows_, &window);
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
    if (!autoRepeatDetectable_) {
        autoRepeatDetectable_ = true;
        // Otherwise a held key repeats as release-press pairs that look like fresh presses.
        Bool detectable = False;
        XkbSetDetectableAutoRepeat(connection_->display, True, &detectable);
    }
    if (inputMethodWanted_ || !mayTypeText(key)) return;
    inputMethodWanted_ = true;
    if (!inputMethod_.open(connection_->display)) return;
    for (X11Window* window : windows_)
        window->createInputContext(inputMethod_);
}

// XPending flushes our requests and reads whatever the server has sent, without blocking.
bool X11Display::translateNext() {
    if (XPending(connection_->display) <= 0) return false;
    XEvent native;
    XNextEvent(connection_->display, &native);
    translate(native);
    return true;
}

bool X11Display::waitForInput() {
    FileWait wait(watchedFiles());
    wait.add(ConnectionNumber(connection_->display));
    return wait.sleep() && wait.serveWatched();
}

bool X11Display::nextEvent(DisplayEvent& event, Wait wait) {
    return events_.next(
        event, wait, [this] { return translateNext(); }, [this] { return waitForInput(); });
}

bool X11Display::isKeyDown(int virtualKey) {
    return keyState_.isDown(connection_->display, virtualKey);
}

// ---- clipboard -----------------------------------------------------------------------------

void X11Display::setClipboardText(const std::string& text) {
    clipboard_.own(text, lastInputTime_);
}

std::optional<XEvent> X11Display::awaitEvent(bool (Clipboard::*wanted)(const XEvent&) const,
                                             std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        while (XPending(connection_->display) > 0) {
            XEvent native;
            XNextEvent(connection_->display, &native);
            if ((clipboard_.*wanted)(native)) return native;
            // Anything else waits in our queue for nextEvent, in order.
            translate(native);
        }
        FileWait server;
        server.add(ConnectionNumber(connection_->display));
        if (!server.sleepUntil(deadline)) return {};
    }
}

std::string X11Display::clipboardText(std::size_t maximumCharacters) {
    if (clipboard_.owned()) return clipboard_.ownedText();
    const PasteLimits limits = pasteLimits(maximumCharacters, std::chrono::steady_clock::now());
    for (const Atom target : {connection_->atom(Utf8String), Atom{XA_STRING}}) {
        clipboard_.request(target, lastInputTime_);
        const auto reply = awaitEvent(&Clipboard::isReplyToUs, limits.deadline);
        if (!reply) return {};
        auto incoming = clipboard_.receive(reply->xselection, limits.keepBytes);
        if (!incoming) continue;
        while (!incoming->complete) {
            if (!awaitEvent(&Clipboard::isNextPart, limits.deadline)) return {};
            clipboard_.receivePart(*incoming);
        }
        return clipboard_.utf8Text(*incoming);
    }
    return {};
}

} // namespace platform::x11
