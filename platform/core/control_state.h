// Private state of a window of one of the layer's own classes (a button's pressed flag, an
// edit box's text). The window owns it; it goes after the window's WM_NCDESTROY.
#pragma once

#include <memory>
#include <windows.h>

namespace platform {

class ControlState {
public:
    virtual ~ControlState() = default;
};

// Null for a window without state, or for a handle that names no window.
ControlState* controlState(HWND window);
void setControlState(HWND window, std::unique_ptr<ControlState> state);

template <typename State>
State* controlStateAs(HWND window) {
    return dynamic_cast<State*>(controlState(window));
}

} // namespace platform
