// Window manager properties: ICCCM (WM_NAME, WM_CLASS, WM_HINTS, WM_NORMAL_HINTS,
// WM_PROTOCOLS), EWMH (_NET_WM_NAME, _NET_WM_ICON, _NET_WM_PID) and the Motif hints that
// window managers still read for which frame buttons to draw.
#include "window_properties.h"

#include "latin1.h"

#include <cctype>
#include <cerrno>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform::x11 {
namespace {

// The layout of _MOTIF_WM_HINTS and the bits we use, from Motif's MwmUtil.h.
struct MotifHints {
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long inputMode;
    unsigned long status;
};
enum : unsigned long {
    MotifFunctionsGiven = 1,
    MotifDecorationsGiven = 2,
    MotifFunctionResize = 2,
    MotifFunctionMove = 4,
    MotifFunctionMinimize = 8,
    MotifFunctionMaximize = 16,
    MotifFunctionClose = 32,
    MotifDecorBorder = 2,
    MotifDecorResizeHandles = 4,
    MotifDecorTitle = 8,
    MotifDecorMenu = 16,
    MotifDecorMinimize = 32,
    MotifDecorMaximize = 64,
};

MotifHints motifHintsFor(const TopLevelWindow& description) {
    MotifHints hints{MotifFunctionsGiven | MotifDecorationsGiven,
                     MotifFunctionMove | MotifFunctionClose,
                     MotifDecorBorder | MotifDecorTitle | MotifDecorMenu, 0, 0};
    if (description.resizable) {
        hints.functions |= MotifFunctionResize;
        hints.decorations |= MotifDecorResizeHandles;
    }
    if (description.minimizeBox) {
        hints.functions |= MotifFunctionMinimize;
        hints.decorations |= MotifDecorMinimize;
    }
    if (description.maximizeBox) {
        hints.functions |= MotifFunctionMaximize;
        hints.decorations |= MotifDecorMaximize;
    }
    return hints;
}

// The instance name is the program's file name and the class the same, capitalised, as
// the usual X convention has it.
void setClass(::Display* display, Window window) {
    std::string name = program_invocation_short_name;
    std::string className = name;
    if (!className.empty())
        className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
    XClassHint classHint{name.data(), className.data()};
    XSetClassHint(display, window, &classHint);
}

void setSizeHints(::Display* display, Window window, const TopLevelWindow& description) {
    XSizeHints sizeHints{};
    sizeHints.flags = PSize;
    sizeHints.width = description.clientWidth;
    sizeHints.height = description.clientHeight;
    if (description.position != TopLevelWindow::desktopChooses) {
        sizeHints.flags |= PPosition;
        sizeHints.x = description.position.x;
        sizeHints.y = description.position.y;
    }
    if (!description.resizable) {
        sizeHints.flags |= PMinSize | PMaxSize;
        sizeHints.min_width = sizeHints.max_width = description.clientWidth;
        sizeHints.min_height = sizeHints.max_height = description.clientHeight;
    }
    XSetWMNormalHints(display, window, &sizeHints);
}

void appendIcon(std::vector<unsigned long>& data, const IconImage* icon) {
    if (!icon || icon->width <= 0 || icon->height <= 0 ||
        icon->pixels.size() != static_cast<std::size_t>(icon->width) * icon->height)
        return;
    data.push_back(static_cast<unsigned long>(icon->width));
    data.push_back(static_cast<unsigned long>(icon->height));
    data.insert(data.end(), icon->pixels.begin(), icon->pixels.end());
}

} // namespace

void setWindowManagerHints(const Connection& connection, Window window,
                           const TopLevelWindow& description) {
    ::Display* display = connection.display;
    setClass(display, window);
    setSizeHints(display, window, description);
    XWMHints windowManagerHints{};
    windowManagerHints.flags = InputHint | StateHint;
    windowManagerHints.input = True;
    windowManagerHints.initial_state = NormalState;
    XSetWMHints(display, window, &windowManagerHints);

    Atom deleteWindow = connection.atom(WmDeleteWindow);
    XSetWMProtocols(display, window, &deleteWindow, 1);

    const MotifHints motif = motifHintsFor(description);
    XChangeProperty(display, window, connection.atom(MotifWmHints), connection.atom(MotifWmHints),
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&motif), 5);

    // _NET_WM_PID is only meaningful next to the machine name it belongs to.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(host),
                    static_cast<int>(std::char_traits<char>::length(host)));
    const unsigned long processId = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, connection.atom(NetWmPid), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&processId), 1);
}

void setTitleProperties(const Connection& connection, Window window, std::string_view title) {
    XChangeProperty(connection.display, window, connection.atom(NetWmName),
                    connection.atom(Utf8String), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    const std::string latin1 = latin1FromUtf8(title);
    XChangeProperty(connection.display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()),
                    static_cast<int>(latin1.size()));
}

void setIconProperty(const Connection& connection, Window window, const IconImage* large,
                     const IconImage* small) {
    // Format-32 properties travel as arrays of long, whatever long's size on this machine.
    std::vector<unsigned long> data;
    appendIcon(data, large);
    appendIcon(data, small);
    if (data.empty()) {
        XDeleteProperty(connection.display, window, connection.atom(NetWmIcon));
        return;
    }
    XChangeProperty(connection.display, window, connection.atom(NetWmIcon), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
}

} // namespace platform::x11
