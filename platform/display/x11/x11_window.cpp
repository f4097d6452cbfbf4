// A top-level window on X; see x11_window.h.
#include "x11_window.h"

#include "window_image.h"
#include "window_properties.h"
#include "x11_backend.h"

#include <algorithm>

namespace platform::x11 {
namespace {

// StructureNotifyMask brings the ConfigureNotify and DestroyNotify events for this window, and
// FocusChangeMask brings the FocusIn and FocusOut events that reach setFocused.
constexpr long windowEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | ExposureMask | StructureNotifyMask |
                              FocusChangeMask;

} // namespace

X11Window::X11Window(HWND handle, X11Display& display, const TopLevelWindow& description)
    : DisplayWindow(handle), display_(display), connection_(display.connection()),
      width_(description.clientWidth), height_(description.clientHeight) {
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;       // every exposed pixel comes from our copy
    attributes.bit_gravity = NorthWestGravity; // resizing keeps the controls where they are
    attributes.event_mask = windowEvents;
    // Negative positions are clamped to the screen's top-left corner, so an x of -40 places the
    // window at 0.
    window_ =
        XCreateWindow(connection_.display, connection_.root, std::max(description.position.x, 0),
                      std::max(description.position.y, 0), static_cast<unsigned>(width_),
                      static_cast<unsigned>(height_), 0, connection_.depth, InputOutput,
                      connection_.visual, CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    // The hints go on before any mapping, so the window manager reads them when it first manages
    // the window.
    setWindowManagerHints(connection_, window_, description);
    setTitleProperties(connection_, window_, description.title);
    // The display registers the window once window_ exists, because the context table is keyed by
    // its id. Registering before the map lets the first events find this object, and it creates
    // the input context if the input method is already open.
    display_.opened(*this);
    if (description.visible) XMapWindow(connection_.display, window_);
    XFlush(connection_.display);
}

// The display forgets the window before it is destroyed, so the DestroyNotify that follows
// finds no window of ours.
X11Window::~X11Window() {
    display_.closed(*this);
    // The input context was made for window_, so it is destroyed before that window.
    InputMethod::destroyContext(inputContext_);
    XDestroyWindow(connection_.display, window_);
    XFlush(connection_.display);
}

void X11Window::setTitle(const std::string& title) {
    setTitleProperties(connection_, window_, title);
    XFlush(connection_.display);
}

void X11Window::setIcons(const IconImage* large, const IconImage* small) {
    setIconProperty(connection_, window_, large, small);
    XFlush(connection_.display);
}

void X11Window::setVisible(bool visible) {
    if (visible)
        XMapWindow(connection_.display, window_);
    else // withdraws it, telling the window manager as ICCCM asks
        XWithdrawWindow(connection_.display, window_, connection_.screen);
    XFlush(connection_.display);
}

void X11Window::present(const Frame& frame) {
    putPixels(connection_, window_, frame.pixels, frame.damage);
}

Point X11Window::clientOriginOnScreen() {
    int x = 0;
    int y = 0;
    Window child = 0;
    // The X window is exactly the client area, so its (0, 0) translated into root coordinates is
    // the client origin on screen.
    XTranslateCoordinates(connection_.display, window_, connection_.root, 0, 0, &x, &y, &child);
    return {x, y};
}

void X11Window::createInputContext(InputMethod& inputMethod) {
    inputContext_ = inputMethod.createContext(connection_.display, window_);
    // A FocusIn that arrived before the context existed only set focused_, so the new context has
    // to be focused here.
    if (inputContext_ && focused_) XSetICFocus(inputContext_);
}

void X11Window::setFocused(bool focused) {
    // Focus is remembered even without a context, so createInputContext can apply it later.
    focused_ = focused;
    if (!inputContext_) return;
    if (focused)
        XSetICFocus(inputContext_);
    else
        XUnsetICFocus(inputContext_);
}

bool X11Window::resizedTo(int width, int height) {
    // A ConfigureNotify for a move alone repeats the size, so 640×480 followed by 640×480 returns
    // false.
    if (width == width_ && height == height_) return false;
    width_ = width;
    height_ = height;
    return true;
}

} // namespace platform::x11
