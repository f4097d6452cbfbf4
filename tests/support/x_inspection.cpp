// Each call ends with the server having handled it (XSync, or a reply), so a test's next look
// sees its effects.
#include "x_inspection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace velmora::testing {

WindowProperty readProperty(::Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    WindowProperty read;
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &type,
                           &format, &count, &remaining, &data) != Success ||
        !data)
        return read;
    if (format == 8) read.bytes.assign(reinterpret_cast<const char*>(data), count);
    // Xlib hands format-32 items out as longs, sign-extended: keep their 32 bits.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    if (format == 32)
        for (unsigned long i = 0; i < count; ++i)
            read.longs.push_back(longs[i] & 0xFFFFFFFF);
    XFree(data);
    return read;
}

WindowProperty readProperty(::Display* display, Window window, const char* propertyName) {
    return readProperty(display, window, XInternAtom(display, propertyName, False));
}

std::uint32_t pixelAt(::Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

namespace {

// The last window under `parent` (itself not looked at) that `wanted` accepts, its children
// looked through where it does not.
Window lastWanted(::Display* display, Window parent, const std::function<bool(Window)>& wanted) {
    Window root = 0, itsParent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &itsParent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count; ++i)
        if (wanted(children[i]))
            found = children[i];
        else if (const Window inside = lastWanted(display, children[i], wanted))
            found = inside;
    if (children) XFree(children);
    return found;
}

} // namespace

Window topLevelWindow(::Display* display, const std::function<bool(Window)>& wanted) {
    return lastWanted(display, DefaultRootWindow(display), wanted);
}

void giveFocus(::Display* display, Window window) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

void requestClose(::Display* display, Window window) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
    XSync(display, False);
}

} // namespace velmora::testing
