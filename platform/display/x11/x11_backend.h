// The X11 display backend: one X window per top-level window, whose client area it is
// (x11_window.h). x11_display.cpp holds the DisplayBackend operations and the event loop;
// event_table.cpp turns X events into DisplayEvents, and nothing else does.
#pragma once

#include "clipboard.h"
#include "connection.h"
#include "display/event_queue.h"
#include "drawing/pixels/pixel_medium.h"
#include "input_method.h"
#include "keyboard.h"
#include "x11_window.h"

#include <array>
#include <bitset>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform::x11 {

class X11Display final : public DisplayBackend {
public:
    explicit X11Display(std::unique_ptr<Connection> connection);
    ~X11Display() override;

    std::unique_ptr<DisplayWindow> openWindow(HWND window,
                                              const TopLevelWindow& description) override;
    std::unique_ptr<Medium> makeMedium() const override {
        return std::make_unique<PixelMedium>();
    }
    int scale() const override { return connection_->scale; }
    bool nextEvent(DisplayEvent& event, Wait wait) override;
    bool isKeyDown(int virtualKey) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText(std::size_t maximumCharacters = std::string::npos) override;

    const Connection& connection() const { return *connection_; }
    // A window's X window made (it gets its input context if the input method is open), and
    // about to be destroyed.
    void opened(X11Window& window);
    void closed(X11Window& window);

private:
    using Handler = void (X11Display::*)(XEvent&);
    static const std::array<Handler, LASTEvent> handlers;

    // Our window with this X window id, or null.
    X11Window* windowOf(Window id) const;
    void prepareKeyboard(const XKeyEvent& key);
    // Translates the next event the server sent, if one came: answers whether one had.
    bool translateNext();
    // Sleeps until the server or a watched file has something; answers whether a watched
    // file was served.
    bool waitForInput();
    void translate(XEvent& event);
    void queue(DisplayEvent event) { events_.push(std::move(event)); }
    Point logicalPoint(int x, int y) const;
    // The first event that `wanted` accepts, or nothing when none came before the deadline;
    // every other event is translated meanwhile, in order.
    std::optional<XEvent> awaitEvent(bool (Clipboard::*wanted)(const XEvent&) const,
                                     std::chrono::steady_clock::time_point deadline);

    // The handlers of event_table.cpp, one for each X event type we take.
    void onKeyPress(XEvent& event);
    void onKeyRelease(XEvent& event);
    void onButton(XEvent& event);
    void onMotion(XEvent& event);
    void onFocusChange(XEvent& event);
    void onExpose(XEvent& event);
    void onConfigure(XEvent& event);
    void onClientMessage(XEvent& event);
    void onDestroy(XEvent& event);
    void onSelectionRequest(XEvent& event);
    void onSelectionClear(XEvent& event);
    void onPropertyChange(XEvent& event);
    void onMappingChange(XEvent& event);

    std::unique_ptr<Connection> connection_;
    // Where Xlib keeps each window's object for its X window id.
    const XContext windowContext_ = XUniqueContext();
    // The windows open, for the input contexts the input method gives each once it opens.
    std::vector<X11Window*> windows_;
    EventQueue events_;
    KeyState keyState_;
    InputMethod inputMethod_;
    Clipboard clipboard_;
    std::bitset<256> keysDown_;     // to tell auto-repeat from a fresh press
    int composingKey_ = 0;          // the last key press the input method kept
    bool composedTextOwed_ = false; // ... and it has not yet answered with keycode 0
    bool autoRepeatDetectable_ = false;
    bool inputMethodWanted_ = false;
    Time lastInputTime_ = CurrentTime; // ICCCM wants a real timestamp for selection requests
};

} // namespace platform::x11
