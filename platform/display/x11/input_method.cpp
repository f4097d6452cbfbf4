// Opening the input method needs a locale that Xlib supports: the environment's, or
// C.UTF-8 when that is the bare C locale, whose compose table would know no dead keys.
// Only LC_CTYPE is set; what keys type is looked up as UTF-8.
#include "input_method.h"

#include "latin1.h"

#include <clocale>
#include <cstring>

namespace platform::x11 {
namespace {

void chooseLocale() {
    const char* chosen = std::setlocale(LC_CTYPE, "");
    const bool bare = !chosen || std::strcmp(chosen, "C") == 0 || std::strcmp(chosen, "POSIX") == 0;
    if (bare || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace

InputMethod::~InputMethod() {
    if (method_) XCloseIM(method_);
}

bool InputMethod::open(::Display* display) {
    if (tried_) return method_ != nullptr;
    tried_ = true;
    chooseLocale();
    XSetLocaleModifiers("");
    method_ = XOpenIM(display, nullptr, nullptr, nullptr);
    if (!method_) {
        // XMODIFIERS may name an input method server that is not running: use Xlib's own.
        XSetLocaleModifiers("@im=none");
        method_ = XOpenIM(display, nullptr, nullptr, nullptr);
    }
    return method_ != nullptr;
}

XIC InputMethod::createContext(::Display* display, Window window) {
    if (!method_) return nullptr;
    XIC context = XCreateIC(method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                            XNClientWindow, window, XNFocusWindow, window, nullptr);
    if (!context) return nullptr;
    // The input method may want events of its own on the window.
    long wanted = 0;
    XGetICValues(context, XNFilterEvents, &wanted, nullptr);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XSelectInput(display, window, attributes.your_event_mask | wanted);
    return context;
}

void InputMethod::destroyContext(XIC context) {
    if (context) XDestroyIC(context);
}

std::string InputMethod::typedBy(XIC context, XKeyEvent& event) {
    std::string text(64, '\0');
    KeySym keysym = NoSymbol;
    if (!context) {
        const int length =
            XLookupString(&event, text.data(), static_cast<int>(text.size()), &keysym, nullptr);
        text.resize(static_cast<std::size_t>(length));
        return utf8FromLatin1(text);
    }
    Status status = 0;
    int length = Xutf8LookupString(context, &event, text.data(), static_cast<int>(text.size()),
                                   &keysym, &status);
    if (status == XBufferOverflow) {
        text.resize(static_cast<std::size_t>(length));
        length = Xutf8LookupString(context, &event, text.data(), length, &keysym, &status);
    }
    if (status != XLookupChars && status != XLookupBoth) return {};
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace platform::x11
