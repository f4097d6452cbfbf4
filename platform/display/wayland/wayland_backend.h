// The Wayland display backend: one xdg toplevel per top-level window, whose client area its
// surface is. wayland_display.cpp holds the DisplayBackend operations and the wait; event_table.cpp
// holds the listeners that turn what the compositor sends into DisplayEvents, and nothing else
// does.
#pragma once

#include "buffer_pool.h"
#include "clipboard.h"
#include "connection.h"
#include "drawing/pixels/pixel_measure.h"
#include "key_repeat.h"
#include "keyboard.h"
#include "text_input.h"
#include "title_bar.h"

#include <wayland-cursor.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace platform::wayland {

// A window side as we ask for it or take it from a compositor's configure.
int boundedSide(std::int64_t side);

// The logical pixel a pointer at these surface coordinates is over. Surface coordinates are
// logical whatever the buffer's scale (a viewport maps ours onto the logical size), and
// fractional: the pixel is the one they fall in, left of and above the window too.
Point logicalPoint(wl_fixed_t x, wl_fixed_t y);

class WaylandDisplay final : public DisplayBackend {
public:
    explicit WaylandDisplay(std::unique_ptr<Connection> connection);
    ~WaylandDisplay() override;

    void openWindow(HWND window, const TopLevelWindow& description) override;
    void closeWindow(HWND window) override;
    void setTitle(HWND window, const std::string& title) override;
    // The desktop shows the icon its entry names, found through the app_id.
    void setIcons(HWND, const IconImage*, const IconImage*) override {}
    void setVisible(HWND window, bool visible) override;
    std::unique_ptr<TextMeasure> makeTextMeasure() const override {
        return std::make_unique<PixelMeasure>();
    }
    int scale() const override { return scale_; }
    DeviceScale paintScale() const override { return paintScale_; }
    void present(HWND window, const PixelView& surface, const Rect& damage) override;
    bool nextEvent(DisplayEvent& event, Wait wait) override;
    bool isKeyDown(int virtualKey) override;
    void setCursor(HWND window, CursorShape shape) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText(std::size_t maximumCharacters = std::string::npos) override;

private:
    struct TopLevel {
        HWND handle = nullptr;
        std::string title; // code page
        int width = 0;     // logical pixels
        int height = 0;
        bool resizable = true;
        wl_surface* surface = nullptr;
        xdg_surface* shellSurface = nullptr;
        xdg_toplevel* toplevel = nullptr;
        zxdg_toplevel_decoration_v1* decoration = nullptr;
        // Where the compositor offers a fractional scale: the buffer, at any size, is shown
        // on the client area's logical size.
        wp_viewport* viewport = nullptr;
        wp_fractional_scale_v1* fractionalScale = nullptr;
        int preferredScale = 0; // in 120ths; 0 until the compositor says
        BufferPool pool;
        Buffer* drawn = nullptr; // painted and not yet handed to the compositor
        Rect damage;
        wl_callback* frame = nullptr; // the compositor has not yet shown the last buffer
        bool configured = false;
        bool activated = false;
        bool owesPicture = false; // a present found every buffer held
        int configuredWidth = 0;  // what the compositor's last configure asked, 0 if nothing
        int configuredHeight = 0;
        int drawnScale = 1;              // the buffer scale of `drawn`, without a viewport
        std::vector<wl_output*> outputs; // the monitors the window shows on
        CursorShape cursor = CursorShape::Arrow;
        bool wantsOwnBar = false;           // the compositor draws no decorations for it
        std::unique_ptr<TitleBar> titleBar; // ... so we do, while it is shown

        explicit TopLevel(wl_shm* shm) : pool(shm) {}
    };

    TopLevel* find(HWND handle);
    TopLevel* find(wl_surface* surface);
    TopLevel* find(xdg_surface* surface);
    TopLevel* find(xdg_toplevel* toplevel);
    TopLevel* find(wl_callback* frame);
    TopLevel* find(zxdg_toplevel_decoration_v1* decoration);
    TopLevel* find(wp_fractional_scale_v1* fractionalScale);
    TopLevel* findByTitleBar(wl_surface* surface);
    void map(TopLevel& top);
    void unmap(TopLevel& top);
    void commit(TopLevel& top);
    void queue(DisplayEvent event) { pending_.push_back(std::move(event)); }
    void queueFor(const TopLevel& top, EventKind kind);
    // The scale to paint at: the largest the compositor prefers for a window where it offers
    // fractional scales; otherwise, or until it says, the largest of the monitors the windows
    // show on, and before a window shows anywhere, the largest there is. A change has every
    // window painted anew.
    void updateScale();
    int largestOutputScale() const;
    // Shows or hides our own title bar as the compositor wants it, and draws it anew.
    void decorate(TopLevel& top);
    // The window's bounds for the compositor: the client area and our title bar.
    void setGeometry(TopLevel& top);
    void queueKey(const KeyPress& press, EventKind kind, bool repeat);
    void setFocus(TopLevel& top, bool activated);
    void forgetKeys();
    // Shows the pointer's window's cursor, if it is not the one shown already.
    void showCursor();
    // Sleeps until the compositor, a clipboard reader, the repeat timer or a watched file
    // has something; answers whether a watched file was served.
    bool waitForInput();

    // The listeners of event_table.cpp, one for each event we take.
    static const wl_seat_listener seatListener;
    static const wl_keyboard_listener keyboardListener;
    static const wl_pointer_listener pointerListener;
    static const xdg_surface_listener shellSurfaceListener;
    static const xdg_toplevel_listener toplevelListener;
    static const wl_callback_listener frameListener;
    static const wl_surface_listener surfaceListener;
    static const zxdg_toplevel_decoration_v1_listener decorationListener;
    static const wp_fractional_scale_v1_listener fractionalScaleListener;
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
    void onShellSurfaceConfigure(xdg_surface* surface, std::uint32_t serial);
    void onToplevelConfigure(xdg_toplevel* toplevel, std::int32_t width, std::int32_t height,
                             wl_array* states);
    void onToplevelClose(xdg_toplevel* toplevel);
    void onFrameDone(wl_callback* frame, std::uint32_t time);
    void onDecorationConfigure(zxdg_toplevel_decoration_v1* decoration, std::uint32_t mode);
    void onSurfaceEnter(wl_surface* surface, wl_output* output);
    void onSurfaceLeave(wl_surface* surface, wl_output* output);
    void onPreferredScale(wp_fractional_scale_v1* fractionalScale, std::uint32_t scale);

    std::unique_ptr<Connection> connection_;
    std::vector<std::unique_ptr<TopLevel>> windows_;
    std::deque<DisplayEvent> pending_;
    Keyboard keyboard_;
    KeyRepeat keyRepeat_;
    Clipboard clipboard_;
    std::unique_ptr<TextInput> textInput_; // once the seat is known
    wl_keyboard* keyboardDevice_ = nullptr;
    wl_pointer* pointerDevice_ = nullptr;
    TopLevel* keyboardFocus_ = nullptr; // the window the keys go to
    TopLevel* pointerFocus_ = nullptr;
    TopLevel* titleBarFocus_ = nullptr; // the window whose title bar the pointer is over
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
