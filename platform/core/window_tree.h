// What the window tree's files (window_tree.cpp, window_placement.cpp, window_values.cpp)
// share, and no other part of the core needs.
#pragma once

#include "window.h"

namespace platform {

// Sends a message whose handler may destroy the window: the window afterwards, or null once
// it is gone. `answer`, when given, receives what the procedure answered.
Window* sendAndFind(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT* answer = nullptr);

// A window going away (destroyed or hidden) that holds the focus, or holds the window that
// does, gives it to its parent, as the platform does: the form keeps the keyboard.
void passFocusOnFrom(HWND handle, HWND parent);

// ---- placement (window_placement.cpp), what creation needs of it ----

struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool placedByDesktop = false;
};

// CW_USEDEFAULT puts a child at 0,0 with no size, and a top-level window where the desktop's
// cascade says, at the default size.
Placement placementFor(DWORD style, int x, int y, int width, int height);

// WM_GETMINMAXINFO, for a top-level window that is overlapped or has a sizing frame: its size
// kept within the tracking sizes the procedure leaves (the minimum when they cross). The window
// must exist; the window afterwards, or null if the procedure destroyed it.
Window* applyMinMaxInfo(HWND handle);

// Asks the window's procedure for its client area, as WM_NCCALCSIZE does on the platform.
// The window must exist; the window afterwards, or null if the procedure destroyed it.
Window* calculateClientArea(HWND handle);

// A child hears of its geometry at once and then of being shown; a top-level window hears of
// its geometry only once it is shown, after its activation. `style` is the style the window
// was created with.
void showNewWindow(HWND handle, DWORD style);

} // namespace platform
