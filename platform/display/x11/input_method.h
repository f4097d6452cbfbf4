// The X input method, through which key presses become text: dead keys and compose
// sequences give "é", and an input method server (XMODIFIERS) can take part. It is opened
// late, when the first key that may type arrives, to keep it out of start-up.
#pragma once

#include "xlib.h"

#include <string>

namespace platform::x11 {

class InputMethod {
public:
    InputMethod() = default;
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;
    ~InputMethod();

    // Opens the input method once; answers whether it is open.
    bool open(::Display* display);
    bool isOpen() const { return method_ != nullptr; }
    // Null when there is no input method; keys are then looked up as plain Latin-1.
    XIC createContext(::Display* display, Window window);
    static void destroyContext(XIC context);

    // The text a key press types, UTF-8.
    static std::string typedBy(XIC context, XKeyEvent& event);

private:
    XIM method_ = nullptr;
    bool tried_ = false;
};

} // namespace platform::x11
