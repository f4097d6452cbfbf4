// The Wayland display backend: one xdg toplevel per top-level window, whose client area its
// surface is (wayland_window.h). wayland_display.cpp holds the DisplayBackend operations and the
// wait; event_table.cpp holds the listeners that turn what the compositor sends into
// DisplayEvents, and nothing else makes them.
#pragma once

#include "clipboard.h"
#include "connection.h"
#include "display/event_queue.h"
#include "drawing/pixels/pixel_measure.h"
#include "key_repeat.h"
#include "keyboard.h"
#include "text_input.h"
#include "wayland_window.h"

#include <wayland-cursor.h>

#include <memory>
#include <optional>
#include <vector>

namespace platform::wayland {

// The logical pixel a pointer at these surface coordinates is over. Surface coordinates are
// logical whatever the buffer's scale (a viewport maps ours onto the logical size), and
// fractional: the pixel is the one they fall in, left of and above the window too.
Point logicalPoint(wl_fixed_t x, wl_fixed_t y);

class WaylandDisplay final : public DisplayBackend {
public:
    explicit WaylandDisplay(std::unique_ptr<Connection> connection);
    ~WaylandDisplay() override;

    std::unique_ptr<DisplayWindow> openWindow(HWND window,
                                              const TopLevelWindow& description) override;
    std::unique_ptr<TextMeasure> makeTextMeasure() const override {
        return std::make_unique<PixelMeasure>();
    }
    int scale() const override { return scale_; }
    DeviceScale paintScale() const override { return paintScale_; }
    bool nextEvent(DisplayEvent& event, Wait wait) override;
    bool isKeyDown(int virtualKey) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText(std::size_t maximumCharacters = std::string::npos) override;

    Connection& connection() { return *connection_; }
    void queue(DisplayEvent event) { events_.push(std::move(event)); }
    // What the windows tell the display: made, about to go, their title bar hidden, their
    // pointer shape changed, activated or no longer.
    void opened(WaylandWindow& window);
    void closing(WaylandWindow& window);
    void titleBarHidden(const WaylandWindow& window);
    void cursorChanged(const WaylandWindow& window);
    void activated(WaylandWindow& window, bool active);
    // The scale to paint at: the largest the compositor prefers for a window where it offers
    // fractional scales; otherwise, or until it says, the largest of the monitors the windows
    // show on, and before a window shows anywhere, the largest there is. A change has every
    // window painted anew.
    void updateScale();

private:
    int largestOutputScale() const;
    void queueKey(const KeyPress& press, EventKind kind, bool repeat);
    void forgetKeys();
    // Shows the pointer's window's cursor, if it is not the one shown already.
    void showCursor();
    // Sleeps until the compositor, a clipboard reader, the repeat timer or a watched file
    // has something; answers whether a watched file was served.
    bool waitForInput();
    // The keys the repeat timer types, and the text the input method commits.
    void onRepeatTimer();
    void onCommittedText(std::string text);

    // The listeners of event_table.cpp, one for each event we take.
    static const wl_seat_listener seatListener;
    static const wl_keyboard_listener keyboardListener;
    static const wl_pointer_listener pointerListener;
    void onCapabilities(wl_seat* seat, std::uint32_t capabilities);
    void onSeatName(wl_seat* seat, const char* name);
    void onKeymap(wl_keyboard* keyboard, std::uint32_t format, std::int32_t descriptor,
                  std::uint32_t size);
    void onKeyboardEnter(wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface,
                         wl_array* keys);
    void onKeyboardLeave(wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface);
    void onKey(wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time, std::uint32_t key,
               std::uint32_t state);
    void onModifiers(wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t depressed,
                     std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    void onRepeatInfo(wl_keyboard* keyboard, std::int32_t rate, std::int32_t delay);
    void onPointerEnter(wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                        wl_fixed_t x, wl_fixed_t y);
    void onPointerLeave(wl_pointer* pointer, std::uint32_t serial, wl_surface* surface);
    void onPointerMotion(wl_pointer* pointer, std::uint32_t time, wl_fixed_t x, wl_fixed_t y);
    void onButton(wl_pointer* pointer, std::uint32_t serial, std::uint32_t time,
                  std::uint32_t button, std::uint32_t state);
    void onAxis(wl_pointer* pointer, std::uint32_t time, std::uint32_t axis, wl_fixed_t value);
    void onPointerFrame(wl_pointer* pointer);
    void onAxisSource(wl_pointer* pointer, std::uint32_t source);
    void onAxisStop(wl_pointer* pointer, std::uint32_t time, std::uint32_t axis);
    void onAxisDiscrete(wl_pointer* pointer, std::uint32_t axis, std::int32_t discrete);

    std::unique_ptr<Connection> connection_;
    std::vector<WaylandWindow*> windows_; // open, for the scale they are painted at
    EventQueue events_;
    Keyboard keyboard_;
    KeyRepeat keyRepeat_;
    Clipboard clipboard_;
    std::unique_ptr<TextInput> textInput_; // once the seat is known
    wl_keyboard* keyboardDevice_ = nullptr;
    wl_pointer* pointerDevice_ = nullptr;
    WaylandWindow* keyboardFocus_ = nullptr; // the window the keys go to
    WaylandWindow* pointerFocus_ = nullptr;
    WaylandWindow* titleBarFocus_ = nullptr; // the window whose title bar the pointer is over
    Point pointerPosition_;
    std::vector<std::uint32_t> keysDown_; // xkb keycodes held while we have the keyboard
    std::uint32_t buttonsDown_ = 0;       // bit per MouseButton
    std::uint32_t lastSerial_ = 0;        // of the last input event: the clipboard's proof
    wl_cursor_theme* cursorTheme_ = nullptr;
    wl_surface* cursorSurface_ = nullptr;
    int cursorThemeScale_ = 0;
    std::uint32_t pointerEnterSerial_ = 0; // set_cursor names the enter it answers
    std::optional<CursorShape> shownCursor_;
    int scale_ = 1; // paintScale_ rounded up: the cursor's images are drawn at it
    DeviceScale paintScale_;
};

} // namespace platform::wayland
