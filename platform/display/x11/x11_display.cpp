// The DisplayBackend operations over X11. Each top-level window is an X window as large as its
// client area; present() puts the painted part of the surface on it. Start reading at nextEvent():
// the program sleeps in poll(2) there.
#include "x11_display.h"

#include "window_properties.h"
#include "x11_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <poll.h>

namespace platform {

std::unique_ptr<DisplayBackend> openX11Display(std::string& error) {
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

// Owners answer in milliseconds, and even megabytes by INCR take a fraction of a second on
// a slow link; an owner that has hung, or vanished mid-transfer, must not hang us: the paste
// then gives nothing.
constexpr std::chrono::seconds pasteTimeout{2};
// What a paste keeps at most, whatever the caller would take: no owner can exhaust memory.
constexpr std::size_t largestPasteBytes = 16 << 20;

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

X11Display::~X11Display() {
    while (!windows_.empty())
        closeWindow(windows_.back()->handle);
}

X11Display::TopLevel* X11Display::find(HWND handle) {
    for (auto& top : windows_)
        if (top->handle == handle) return top.get();
    return nullptr;
}

X11Display::TopLevel* X11Display::find(Window window) {
    for (auto& top : windows_)
        if (top->window == window) return top.get();
    return nullptr;
}

// ---- windows -------------------------------------------------------------------------------

void X11Display::openWindow(HWND handle, const TopLevelWindow& description) {
    if (!handle || find(handle)) return;
    ::Display* display = connection_->display;
    TopLevelWindow device = description;
    device.clientWidth = devicePixels(description.clientWidth, scale());
    device.clientHeight = devicePixels(description.clientHeight, scale());
    if (description.position != TopLevelWindow::desktopChooses)
        device.position = {devicePosition(description.position.x, scale()),
                           devicePosition(description.position.y, scale())};
    else
        device.position = TopLevelWindow::desktopChooses;

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;       // every exposed pixel comes from our copy
    attributes.bit_gravity = NorthWestGravity; // resizing keeps the controls where they are
    attributes.event_mask = windowEvents;
    auto top = std::make_unique<TopLevel>();
    top->handle = handle;
    top->width = device.clientWidth;
    top->height = device.clientHeight;
    top->window =
        XCreateWindow(display, connection_->root, std::max(device.position.x, 0),
                      std::max(device.position.y, 0), static_cast<unsigned>(top->width),
                      static_cast<unsigned>(top->height), 0, connection_->depth, InputOutput,
                      connection_->visual, CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    setWindowManagerHints(*connection_, top->window, device);
    setTitleProperties(*connection_, top->window, description.title);
    if (inputMethod_.isOpen()) createInputContext(*top);
    if (description.visible) XMapWindow(display, top->window);
    XFlush(display);
    windows_.push_back(std::move(top));
}

void X11Display::closeWindow(HWND handle) {
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [handle](const auto& top) { return top->handle == handle; });
    if (found == windows_.end()) return;
    const std::unique_ptr<TopLevel> top = std::move(*found);
    windows_.erase(found);
    InputMethod::destroyContext(top->inputContext);
    XDestroyWindow(connection_->display, top->window);
    XFlush(connection_->display);
}

void X11Display::setTitle(HWND handle, const std::string& title) {
    TopLevel* top = find(handle);
    if (!top) return;
    setTitleProperties(*connection_, top->window, title);
    XFlush(connection_->display);
}

void X11Display::setIcons(HWND handle, const IconImage* large, const IconImage* small) {
    TopLevel* top = find(handle);
    if (!top) return;
    setIconProperty(*connection_, top->window, large, small);
    XFlush(connection_->display);
}

void X11Display::setVisible(HWND handle, bool visible) {
    TopLevel* top = find(handle);
    if (!top) return;
    if (visible)
        XMapWindow(connection_->display, top->window);
    else // withdraws it, telling the window manager as ICCCM asks
        XWithdrawWindow(connection_->display, top->window, connection_->screen);
    XFlush(connection_->display);
}

void X11Display::present(HWND handle, const PixelView& surface, const Rect& damage) {
    TopLevel* top = find(handle);
    if (!top) return;
    putPixels(*connection_, top->window, surface, damage);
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
    for (auto& top : windows_)
        createInputContext(*top);
}

void X11Display::createInputContext(TopLevel& top) {
    top.inputContext = inputMethod_.createContext(connection_->display, top.window);
    if (top.inputContext && top.focused) XSetICFocus(top.inputContext);
}

bool X11Display::waitForServer(int timeoutMilliseconds) {
    pollfd connectionFile{ConnectionNumber(connection_->display), POLLIN, 0};
    return poll(&connectionFile, 1, timeoutMilliseconds) > 0;
}

bool X11Display::waitForInput() {
    std::vector<pollfd> files{{ConnectionNumber(connection_->display), POLLIN, 0}};
    // A copy: a handler may stop watching its file, or start watching another.
    const std::vector<WatchedFile> watched = watchedFiles().list();
    for (const WatchedFile& file : watched)
        files.push_back(pollEntryOf(file));
    if (poll(files.data(), files.size(), -1) <= 0) return false;
    bool served = false;
    for (std::size_t i = 1; i < files.size(); ++i) {
        if (!files[i].revents) continue;
        watched[i - 1].onReady();
        served = true;
    }
    return served;
}

bool X11Display::nextEvent(DisplayEvent& event, Wait wait) {
    while (pending_.empty()) {
        // XPending flushes our requests and reads whatever the server has sent, without blocking.
        if (XPending(connection_->display) > 0) {
            XEvent native;
            XNextEvent(connection_->display, &native);
            translate(native);
            continue;
        }
        if (wait == Wait::No) return false;
        // What a watched file's handler did may have given the queue work.
        if (waitForInput()) return false;
    }
    event = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

bool X11Display::isKeyDown(int virtualKey) {
    return keyState_.isDown(connection_->display, virtualKey);
}

Point X11Display::clientOriginOnScreen(HWND handle) {
    const TopLevel* top = find(handle);
    if (!top) return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(connection_->display, top->window, connection_->root, 0, 0, &x, &y,
                          &child);
    return {x, y};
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
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !waitForServer(static_cast<int>(left.count()))) return {};
    }
}

std::string X11Display::clipboardText(std::size_t maximumCharacters) {
    if (clipboard_.owned()) return clipboard_.ownedText();
    const auto deadline = std::chrono::steady_clock::now() + pasteTimeout;
    // A code page character takes at most four bytes of UTF-8, so this many bytes hold at least
    // maximumCharacters of them.
    const std::size_t keep =
        maximumCharacters < largestPasteBytes / 4 ? maximumCharacters * 4 : largestPasteBytes;
    for (const Atom target : {connection_->atom(Utf8String), Atom{XA_STRING}}) {
        clipboard_.request(target, lastInputTime_);
        const auto reply = awaitEvent(&Clipboard::isReplyToUs, deadline);
        if (!reply) return {};
        auto incoming = clipboard_.receive(reply->xselection, keep);
        if (!incoming) continue;
        while (!incoming->complete) {
            if (!awaitEvent(&Clipboard::isNextPart, deadline)) return {};
            clipboard_.receivePart(*incoming);
        }
        return clipboard_.codePageText(*incoming);
    }
    return {};
}

} // namespace platform::x11
