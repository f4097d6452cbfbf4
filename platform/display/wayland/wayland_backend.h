// The Wayland display backend, cut into its parts: the windows (wayland_window.h, each an xdg
// toplevel whose surface is its client area), the keyboard (keyboard_focus.h), the pointer
// (pointer.h, with its cursor), the clipboard and the input method; this display holds them,
// the scale they are painted at, the queue of their events and the wait. event_table.cpp holds
// every listener that turns what the compositor sends into DisplayEvents, and nothing else
// makes them.
#pragma once

#include "clipboard.h"
#include "connection.h"
#include "display/event_queue.h"
#include "drawing/pixels/pixel_medium.h"
#include "keyboard_focus.h"
#include "pointer.h"
#include "text_input.h"
#include "wayland_window.h"

#include <memory>
#include <vector>

namespace platform::wayland {

class WaylandDisplay final : public DisplayBackend {
public:
    explicit WaylandDisplay(std::unique_ptr<Connection> connection);
    ~WaylandDisplay() override;

    std::unique_ptr<DisplayWindow> openWindow(HWND window,
                                              const TopLevelWindow& description) override;
    std::unique_ptr<Medium> makeMedium() const override {
        return std::make_unique<PixelMedium>();
    }
    int scale() const override { return scale_; }
    DeviceScale paintScale() const override { return paintScale_; }
    bool nextEvent(DisplayEvent& event, Wait wait) override;
    bool isKeyDown(int virtualKey) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText(std::size_t maximumCharacters = std::string::npos) override;

    Connection& connection() { return *connection_; }
    void queue(DisplayEvent event) { events_.push(std::move(event)); }
    // The serial of the latest input event: the proof the clipboard gives that the user acted.
    void inputCame(std::uint32_t serial) { lastInputSerial_ = serial; }

    // What the windows tell the display: made, about to go, their title bar hidden, their
    // pointer shape changed, activated or no longer.
    void opened(WaylandWindow& window);
    void closing(WaylandWindow& window);
    void titleBarHidden(const WaylandWindow& window) { pointer_.forgetTitleBar(window); }
    void cursorChanged(const WaylandWindow& window);
    void activated(WaylandWindow& window, bool active) { keyboard_.activated(window, active); }
    // The scale to paint at: the largest the compositor prefers for a window where it offers
    // fractional scales; otherwise, or until it says, the largest of the monitors the windows
    // show on, and before a window shows anywhere, the largest there is. A change has every
    // window painted anew.
    void updateScale();

    // The seat's listener, of event_table.cpp.
    static const wl_seat_listener seatListener;
    void onCapabilities(wl_seat* seat, std::uint32_t capabilities);
    void onSeatName(wl_seat* seat, const char* name);

private:
    int largestOutputScale() const;
    // Sleeps until the compositor, a clipboard reader, the repeat timer or a watched file
    // has something; answers whether a watched file was served.
    bool waitForInput();

    std::unique_ptr<Connection> connection_;
    EventQueue events_;
    std::vector<WaylandWindow*> windows_; // open, for the scale they are painted at
    KeyboardFocus keyboard_;
    Pointer pointer_;
    Clipboard clipboard_;
    std::unique_ptr<TextInput> textInput_; // once the seat is known
    std::uint32_t lastInputSerial_ = 0;
    int scale_ = 1; // paintScale_ rounded up: the cursor's images are drawn at it
    DeviceScale paintScale_;
};

} // namespace platform::wayland
