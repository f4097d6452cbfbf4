// What every kind of "Button" holds and shares: its state, the press that only a push button
// starts but any button must be able to end, and the procedure of each kind. button.cpp
// routes each message to the procedure of the button's kind; a kind's procedure handles what
// is its own and hands the rest to buttonDefaultProc, as window procedures end in
// DefWindowProcA.
#pragma once

#include "core/control_state.h"

#include <windows.h>

namespace platform {

// How a press shows.
struct PressLook {
    bool pressed = false; // pushed in: the mouse held inside, or Space held
    bool hot = false;     // the pointer is over it
    friend bool operator==(const PressLook&, const PressLook&) = default;
};

struct ButtonState : ControlState {
    bool mouseHeld = false; // the left button went down on it; the mouse is captured
    bool spaceHeld = false;
    PressLook look;
    bool focused = false;
    HICON icon = nullptr;
};

// Shows `look`, repainting only when it changes.
void setLook(HWND window, ButtonState& state, PressLook look);

LRESULT pushButtonProc(HWND window, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT groupBoxProc(HWND window, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam);
// The messages every kind answers alike: the end of a press, focus, enabling, the image, the
// style and the text; the rest goes to DefWindowProcA.
LRESULT buttonDefaultProc(HWND window, ButtonState& state, UINT message, WPARAM wParam,
                          LPARAM lParam);

} // namespace platform
