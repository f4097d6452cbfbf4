// The window tree as a screen reader sees it, with nothing of the bus in it: what each window
// is (its role), its name, its states, where it lies on the screen, and its children. A group
// box contains the controls inside its rectangle and labels the edit box it frames. Every
// question about a handle that names no window gets an empty answer.
#pragma once

#include "drawing/geometry.h"

#include <bitset>
#include <string>
#include <vector>
#include <windows.h>

namespace platform::a11y {

// AT-SPI's role numbers.
enum class Role : unsigned {
    Invalid = 0,
    Frame = 23,
    Panel = 39,
    ProgressBar = 42,
    PushButton = 43,
    Application = 75,
    Entry = 79,
};

// AT-SPI's state numbers, bits of a 64-bit set.
enum class State : unsigned {
    Active = 1,
    Editable = 7,
    Enabled = 8,
    Focusable = 11,
    Focused = 12,
    Resizable = 21,
    Sensitive = 24,
    Showing = 25,
    SingleLine = 26,
    Visible = 30,
    SelectableText = 38,
};
using StateSet = std::bitset<64>;

// What a window is, decided once from its class and style.
enum class Kind { None, Frame, GroupBox, PushButton, EditBox, ProgressBar, Other };

Kind kindOf(HWND window);
Role roleOf(HWND window);
// UTF-8: the title, caption or button text; an edit box's name is its group box's caption.
std::string nameOf(HWND window);
StateSet statesOf(HWND window);

// A progress bar's value: its range and position, as the bar answers them itself.
struct BarValue {
    int minimum = 0;
    int maximum = 0;
    int current = 0;
};
BarValue barValueOf(HWND bar);

// Null for a top-level window (its parent is the application) and for no window.
HWND accessibleParent(HWND window);
// The children of a window; of null, the top-level windows.
std::vector<HWND> accessibleChildren(HWND window);
// The group box around an edit box, or null.
HWND labelOf(HWND window);
// The edit boxes a group box labels.
std::vector<HWND> labelledBy(HWND groupBox);

// Device pixels of the screen; empty for no window.
Rect boundsOnScreen(HWND window);
// The deepest accessible window under a screen point, starting at window; null if none.
HWND accessibleAt(HWND window, Point screenPoint);

} // namespace platform::a11y
