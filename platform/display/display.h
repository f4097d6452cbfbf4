// The seam between the window system and whatever shows it. A backend opens an object of its
// own for each top-level window, puts painted pixels (or, for a terminal, cells) on the screen
// through it, hands out the next input event (sleeping in poll(2) when asked to wait) and
// answers the physical key state. Everything above this interface speaks only in WM_* messages.
#pragma once

#include "drawing/cell_grid.h"
#include "drawing/device_scale.h"
#include "drawing/geometry.h"
#include "drawing/medium.h"
#include "drawing/surface.h"
#include "resources/icon_image.h"
#include "watched_files.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <windows.h>

namespace platform {

enum class EventKind {
    KeyDown,      // virtualKey, text, alt
    KeyUp,        // virtualKey, alt
    MouseMove,    // position
    ButtonDown,   // position, button, time
    ButtonUp,     // position, button
    CloseRequest, // the window manager asks the window to close
    Resized,      // size: the new client size
    FocusGained,  // the top-level window got the keyboard focus
    FocusLost,    // ... and lost it
    Exposed,      // the window lost its picture: the core presents its whole surface again
    Paste,        // text: what the user pasted (a terminal's bracketed paste), for the focus
    Interrupt,    // Ctrl+C pressed in a terminal (virtualKey, modifiers): core/interrupt.h
};

enum class MouseButton { Left, Right, Middle };

// Shift, Ctrl and Alt, each held or not.
struct ModifierKeys {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// The pointer's shapes the stock cursors stand for.
enum class CursorShape { Arrow, TextBeam };

struct DisplayEvent {
    EventKind kind = EventKind::KeyDown;
    HWND window = nullptr; // the top-level window the event belongs to
    int virtualKey = 0;    // platform virtual-key code
    // KeyDown: what the keyboard typed with this press; Paste: what was pasted. UTF-8.
    std::string text;
    bool alt = false;    // Alt was held: the key becomes WM_SYSKEYDOWN / WM_SYSKEYUP
    bool repeat = false; // KeyDown: auto-repeat of a key already down
    // KeyDown, KeyUp: the modifiers held when the key went down or up, as the display was
    // told with the key; without them, the core asks isKeyDown as the event arrives.
    std::optional<ModifierKeys> modifiers;
    Point position; // mouse: client coordinates of the top-level window, unscaled
    MouseButton button = MouseButton::Left;
    // Milliseconds, for telling double clicks: the display's own timestamp, or none, and the
    // core stamps the event with the layer's clock when it arrives (the headless display).
    std::optional<std::uint32_t> time;
    int width = 0; // Resized
    int height = 0;
};

struct TopLevelWindow {
    // The position that leaves it to the desktop where the window goes.
    static constexpr Point desktopChooses{-1, -1};

    std::string title; // UTF-8
    Point position;    // screen position of the client area, or desktopChooses
    int clientWidth = 0;
    int clientHeight = 0;
    bool visible = false;
    bool resizable = true;
    bool maximizeBox = false;
    bool minimizeBox = false;
};

enum class Wait { No, Forever };

// A top-level window as a display shows it: the display's own object for it, which
// openWindow hands the core and the core keeps with its window (core/window.h), so that no
// display keeps a list to look windows up by handle. It carries the window's handle, which
// the events the display queues for it name. Destroying it closes the window; it never
// outlives the display that opened it.
class DisplayWindow : public SurfaceTarget {
public:
    explicit DisplayWindow(HWND handle) : handle_(handle) {}
    ~DisplayWindow() override = default;
    DisplayWindow(const DisplayWindow&) = delete;
    DisplayWindow& operator=(const DisplayWindow&) = delete;

    HWND handle() const { return handle_; }

    virtual void setTitle(const std::string& title) = 0;
    virtual void setIcons(const IconImage* large, const IconImage* small) = 0;
    virtual void setVisible(bool visible) = 0;
    // Puts what a freshly painted surface holds on the screen: a pixel display the damaged
    // part of its pixels, a terminal its cells.
    void present(const Frame& frame) override = 0;
    // The shape the pointer takes over the window, from now on; a display that shows the
    // system's own pointer keeps it.
    virtual void setCursor(CursorShape) {}
    // Where the text caret stands in the window's client area (logical pixels), or none
    // while no edit box of it has the focus: an input method shows what it composes there.
    virtual void setTextCaret(std::optional<Rect>) {}
    // Where the window's client area lies on the screen, in device pixels; a display without
    // a screen of its own answers 0,0.
    virtual Point clientOriginOnScreen() { return {}; }

private:
    HWND handle_;
};

// What every display implements (headless, X11, Wayland, terminal, the page); named apart from
// Xlib's ::Display, which the X11 backend also handles.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    virtual std::unique_ptr<DisplayWindow> openWindow(HWND window,
                                                      const TopLevelWindow& description) = 0;

    // What it shows, pixels painted at its scale or character cells: the medium measures text
    // and makes the surfaces.
    virtual std::unique_ptr<Medium> makeMedium() const = 0;
    // Integer device pixels per logical pixel: the monitor's scale, which screen coordinates
    // and cursor images follow.
    virtual int scale() const = 0;
    // The scale surfaces are painted at: the integer one, or a fraction where the display can
    // show a surface at any number of device pixels (Wayland's fractional scale).
    virtual DeviceScale paintScale() const { return DeviceScale::whole(scale()); }

    // The next input event; with Wait::Forever the backend sleeps until there is one, or
    // until it has served a watched file (watched_files.h). Answers false when there is none.
    virtual bool nextEvent(DisplayEvent& event, Wait wait) = 0;
    virtual bool isKeyDown(int virtualKey) = 0;

    // Clipboard text, UTF-8. The caller needs no more than maximumCharacters characters of it:
    // a backend may stop reading a larger clipboard once it has at least that many.
    virtual void setClipboardText(const std::string& text) = 0;
    virtual std::string clipboardText(std::size_t maximumCharacters = std::string::npos) = 0;

    // Files this display's wait watches besides its own connection.
    WatchedFiles& watchedFiles() { return watchedFiles_; }

private:
    WatchedFiles watchedFiles_;
};

// The display the layer draws on and takes its input from, installed with useDisplay: by the
// runtime's main(), which chose it, or by a test. It is held with the rest of the layer's state
// (core/layer_state.h); with none installed, display() throws std::logic_error.
DisplayBackend& display();
void useDisplay(std::unique_ptr<DisplayBackend> display);

} // namespace platform
