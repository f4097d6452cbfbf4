// The DisplayBackend operations over Wayland: the windows open (each one is a WaylandWindow),
// the scale, the wait, the keys and buttons held and the clipboard. Start reading at
// nextEvent(): the program sleeps in poll(2) there.
#include "wayland_display.h"

#include "display/file_wait.h"
#include "display/paste_limits.h"
#include "display/startup_watchdog.h"
#include "display/wayland_socket.h"
#include "wayland_backend.h"

#include <algorithm>
#include <optional>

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

WaylandDisplay::WaylandDisplay(std::unique_ptr<Connection> opened)
    : connection_(std::move(opened)), keyboard_(*this), pointer_(*this), clipboard_(*connection_) {
    connection_->onOutputsChanged = [this] { updateScale(); };
    if (connection_->seat) {
        wl_seat_add_listener(connection_->seat, &seatListener, this);
        clipboard_.attach(connection_->seat);
        textInput_ = std::make_unique<TextInput>(
            *connection_, [this](std::string text) { keyboard_.onCommittedText(std::move(text)); });
    }
    // The seat's capabilities, the keymap and the outputs' scales come now, before the first
    // window.
    if (wl_display_roundtrip(connection_->display) < 0) connection_->fail();
    updateScale();
}

WaylandDisplay::~WaylandDisplay() = default;

// ---- windows -------------------------------------------------------------------------------

std::unique_ptr<DisplayWindow> WaylandDisplay::openWindow(HWND handle,
                                                          const TopLevelWindow& description) {
    return std::make_unique<WaylandWindow>(handle, *this, description);
}

void WaylandDisplay::opened(WaylandWindow& window) {
    windows_.push_back(&window);
}

void WaylandDisplay::closing(WaylandWindow& window) {
    std::erase(windows_, &window);
    keyboard_.forget(window);
    pointer_.forget(window);
}

void WaylandDisplay::cursorChanged(const WaylandWindow& window) {
    if (pointer_.isOver(window)) pointer_.showCursor();
}

int WaylandDisplay::largestOutputScale() const {
    int largest = 0;
    for (const WaylandWindow* window : windows_)
        largest = std::max(largest, window->largestOutputScale());
    if (largest == 0)
        for (const auto& output : connection_->outputs)
            largest = std::max(largest, output->scale);
    return std::max(largest, 1);
}

// ---- events --------------------------------------------------------------------------------

bool WaylandDisplay::waitForInput() {
    FileWait wait(watchedFiles());
    const std::size_t socket = wait.add(connection_->descriptor());
    std::optional<std::size_t> timer;
    if (const int repeatTimer = keyboard_.repeatTimer(); repeatTimer >= 0)
        timer = wait.add(repeatTimer);
    const std::vector<int> readers = clipboard_.waitingReaders();
    std::vector<std::size_t> readerPlaces;
    for (const int reader : readers)
        readerPlaces.push_back(wait.add(reader, POLLOUT));
    // libwayland reads only between prepare_read and read_events, so that no event read
    // meanwhile waits unseen while we sleep.
    while (wl_display_prepare_read(connection_->display) != 0)
        connection_->dispatchPending();
    connection_->flush();
    if (!wait.sleep()) {
        wl_display_cancel_read(connection_->display);
        return false;
    }
    if (wait.ready(socket)) {
        if (wl_display_read_events(connection_->display) < 0) connection_->fail();
    } else {
        wl_display_cancel_read(connection_->display);
    }
    connection_->dispatchPending();
    if (timer && wait.ready(*timer)) keyboard_.onRepeatTimer();
    for (std::size_t i = 0; i < readers.size(); ++i)
        if (wait.ready(readerPlaces[i])) clipboard_.serveReader(readers[i]);
    return wait.serveWatched();
}

// libwayland reads all the socket holds at once, and runs the handlers that queue the events.
bool WaylandDisplay::nextEvent(DisplayEvent& event, Wait wait) {
    return events_.next(
        event, wait,
        [this] {
            connection_->dispatchAvailable();
            return false;
        },
        [this] { return waitForInput(); });
}

bool WaylandDisplay::isKeyDown(int virtualKey) {
    if (virtualKey == VK_LBUTTON) return pointer_.isDown(MouseButton::Left);
    if (virtualKey == VK_RBUTTON) return pointer_.isDown(MouseButton::Right);
    if (virtualKey == VK_MBUTTON) return pointer_.isDown(MouseButton::Middle);
    return keyboard_.isKeyDown(virtualKey);
}

// ---- clipboard -----------------------------------------------------------------------------

void WaylandDisplay::setClipboardText(const std::string& text) {
    clipboard_.own(text, lastInputSerial_);
}

std::string WaylandDisplay::clipboardText(std::size_t maximumCharacters) {
    if (clipboard_.owned()) return clipboard_.ownedText();
    const PasteLimits limits = pasteLimits(maximumCharacters, std::chrono::steady_clock::now());
    return clipboard_.paste(limits.keepBytes, limits.deadline);
}

} // namespace platform::wayland
