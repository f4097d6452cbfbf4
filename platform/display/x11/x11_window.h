// The X11 display's object for a top-level window: an X window as large as its client area,
// with its input context. An X event names only the X window's id; Xlib's context table
// (XSaveContext) keeps this object for that id, so the event table finds it there and the
// display keeps no list to search.
#pragma once

#include "connection.h"
#include "input_method.h"

namespace platform::x11 {

class X11Display;

class X11Window final : public DisplayWindow {
public:
    // description's size and position are in device pixels already.
    X11Window(HWND handle, X11Display& display, const TopLevelWindow& description);
    ~X11Window() override;

    void setTitle(const std::string& title) override;
    void setIcons(const IconImage* large, const IconImage* small) override;
    void setVisible(bool visible) override;
    void present(const Frame& frame) override;
    Point clientOriginOnScreen() override;

    Window id() const { return window_; }
    // Null until the input method is open, and where it gives none.
    XIC inputContext() const { return inputContext_; }
    void createInputContext(InputMethod& inputMethod);
    void setFocused(bool focused);
    // Takes the size the server says the window has; answers whether it changed.
    bool resizedTo(int width, int height);

private:
    X11Display& display_;
    const Connection& connection_;
    Window window_ = 0;
    int width_ = 0; // device pixels
    int height_ = 0;
    XIC inputContext_ = nullptr;
    bool focused_ = false;
};

} // namespace platform::x11
