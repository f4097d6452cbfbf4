// The X11 display backend: one X window per top-level window, whose client area it is.
// x11_display.cpp holds the DisplayBackend operations and the event loop; event_table.cpp turns
// X events into DisplayEvents, and nothing else does.
#pragma once

#include "clipboard.h"
#include "connection.h"
#include "drawing/pixels/pixel_measure.h"
#include "input_method.h"
#include "keyboard.h"
#include "window_image.h"

#include <array>
#include <bitset>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace platform::x11 {

class X11Display final : public DisplayBackend {
public:
    explicit X11Display(std::unique_ptr<Connection> connection);
    ~X11Display() override;

    void openWindow(HWND window, const TopLevelWindow& description) override;
    void closeWindow(HWND window) override;
    void setTitle(HWND window, const std::string& title) override;
    void setIcons(HWND window, const IconImage* large, const IconImage* small) override;
    void setVisible(HWND window, bool visible) override;
    std::unique_ptr<TextMeasure> makeTextMeasure() const override {
        return std::make_unique<PixelMeasure>();
    }
    int scale() const override { return connection_->scale; }
    void present(HWND window, const PixelView& surface, const Rect& damage) override;
    bool nextEvent(DisplayEvent& event, Wait wait) override;
    bool isKeyDown(int virtualKey) override;
    Point clientOriginOnScreen(HWND window) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText(std::size_t maximumCharacters = std::string::npos) override;

private:
    struct TopLevel {
        HWND handle = nullptr;
        Window window = 0;
        int width = 0; // device pixels
        int height = 0;
        XIC inputContext = nullptr;
        bool focused = false;
    };
    using Handler = void (X11Display::*)(XEvent&);
    static const std::array<Handler, LASTEvent> handlers;

    TopLevel* find(HWND handle);
    TopLevel* find(Window window);
    void prepareKeyboard(const XKeyEvent& key);
    void createInputContext(TopLevel& top);
    // Waits for the connection to become readable; answers false when the time ran out.
    bool waitForServer(int timeoutMilliseconds);
    // Sleeps until the server or a watched file has something; answers whether a watched
    // file was served.
    bool waitForInput();
    void translate(XEvent& event);
    void queue(DisplayEvent event) { pending_.push_back(std::move(event)); }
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
    std::vector<std::unique_ptr<TopLevel>> windows_;
    std::deque<DisplayEvent> pending_;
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
