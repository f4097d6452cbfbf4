// The layer's picture of windows and window classes: what CreateWindowExA makes, what a
// handle names, and the lookups every other part of the core goes through.
#pragma once

#include "control_state.h"
#include "display/display.h"
#include "drawing/geometry.h"
#include "drawing/surface.h"

#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace platform {

struct WindowClass {
    std::string name;
    HINSTANCE instance = nullptr;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    ATOM atom = 0;
    int windowCount = 0;
};

enum class WindowLife { Creating, Alive, Destroying };

struct Window {
    HWND handle = nullptr;
    WindowClass* windowClass = nullptr;
    HWND parent = nullptr;      // null for a top-level window
    std::vector<HWND> children; // creation order, which is also the order they stack in
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    HINSTANCE instance = nullptr;
    WNDPROC procedure = nullptr;
    LONG userData = 0;
    std::string text;
    Rect rect;       // outer rectangle: screen for top-level, parent client otherwise
    Rect clientArea; // client rectangle in the window's own outer coordinates
    WindowLife life = WindowLife::Creating;
    bool placedByDesktop = false;  // created at CW_USEDEFAULT: the desktop chooses where
    bool geometryReported = false; // top-level: WM_SIZE and WM_MOVE sent, at its first showing

    Rect updateRegion; // client coordinates; empty when nothing needs painting
    bool needsErase = false;

    HWND lastFocus = nullptr; // top-level: the child that had the focus when it deactivated
    std::unique_ptr<ControlState> controlState;
    std::unique_ptr<Surface> surface; // top-level: what the window paints into
    // Top-level: the display's own object for the window, from its creation until it is
    // released; none after another display was installed.
    std::unique_ptr<DisplayWindow> displayWindow;

    bool isTopLevel() const { return parent == nullptr; }
    int clientWidth() const { return clientArea.width(); }
    int clientHeight() const { return clientArea.height(); }
};

// Null for a handle that names no window, including one whose window has been destroyed.
Window* findWindow(HWND handle);
// The top-level window a window belongs to (itself for a top-level window).
Window* topLevelOf(Window& window);
// Where the window's client area lies in its top-level window's client coordinates.
Point clientOriginInTopLevel(const Window& window);
bool isVisible(const Window& window);            // itself and all its ancestors have WS_VISIBLE
bool isDescendantOf(HWND window, HWND ancestor); // or the window itself
std::vector<HWND> topLevelWindows();

// Classes.
WindowClass* findClass(LPCSTR name, HINSTANCE instance);
// A class every module can use without registering it (the controls' "Button", ...). The
// controls hand theirs over at start-up (controls/system_classes.h); a name already known is
// left as it is.
void registerSystemClass(const char* name, WNDPROC procedure, UINT style, HCURSOR cursor);

// For the layer's tests: the next CreateWindowExA fails.
void failNextWindowCreation();

} // namespace platform
