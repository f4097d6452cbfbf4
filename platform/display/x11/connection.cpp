// Opening the X connection: atoms in one round trip, the default visual checked against the
// core's 0xAARRGGBB surfaces, the scale read from Xft.dpi, and the error handlers that make a
// lost server end the process instead of hanging it; a server that never answers ends it
// after startupTimeout.
#include "connection.h"

#include "display/startup_watchdog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace platform::x11 {
namespace {

constexpr std::array<const char*, AtomCount> atomNames = {
    "WM_PROTOCOLS",      "WM_DELETE_WINDOW", "_NET_WM_NAME", "_NET_WM_ICON", "_NET_WM_PID",
    "_MOTIF_WM_HINTS",   "UTF8_STRING",      "CLIPBOARD",    "TARGETS",      "INCR",
    "VELMORA_CLIPBOARD",
};

// Set by the error handler; protocol errors are otherwise harmless to us (a requestor that
// vanished before we answered, say), while Xlib's default handler would end the process.
int lastErrorCode = 0;

int rememberError(::Display*, XErrorEvent* error) {
    lastErrorCode = error->error_code;
    return 0;
}

[[noreturn]] int endProcess(::Display* display) {
    std::fprintf(stderr, "%s: lost the connection to the X server %s\n",
                 program_invocation_short_name, DisplayString(display));
    // Xlib cannot be used again after an I/O error, and exit() would run destructors that do.
    _exit(1);
}

// 0xAARRGGBB words can go to the server as they are only on a 24-bit TrueColor visual that
// stores a pixel in 32 bits with red, green and blue in the usual places.
bool visualTakesSurfacePixels(::Display* display, Visual* visual, int depth) {
    if (depth != 24 && depth != 32) return false;
    if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool found = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) found = formats[i].bits_per_pixel == 32;
    XFree(formats);
    return found;
}

// Desktops announce a high-density screen through the Xft.dpi resource; 1.5 times the
// platform's 96 DPI or more is drawn at twice the size so that text stays sharp.
int scaleFromResources(::Display* display) {
    const char* resources = XResourceManagerString(display);
    if (!resources) return 1;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    double dotsPerInch = 96;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
        dotsPerInch = std::strtod(value.addr, nullptr);
    XrmDestroyDatabase(database);
    return dotsPerInch >= 144 ? 2 : 1;
}

} // namespace

void startErrorCheck() {
    lastErrorCode = 0;
}

bool finishErrorCheck(::Display* display) {
    XSync(display, False);
    return lastErrorCode == 0;
}

Connection::~Connection() {
    if (!display) return;
    if (helper) XDestroyWindow(display, helper);
    if (graphics) XFreeGC(display, graphics);
    XCloseDisplay(display);
}

std::unique_ptr<Connection> openConnection(std::string& error) {
    const StartupWatchdog watchdog("the X server \"" + std::string(XDisplayName(nullptr)) + "\"");
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    if (!connection->display) {
        error = std::string("cannot open the X display \"") + XDisplayName(nullptr) + "\"";
        return nullptr;
    }
    ::Display* display = connection->display;
    XSetErrorHandler(rememberError);
    XSetIOErrorHandler(endProcess);

    connection->screen = DefaultScreen(display);
    connection->root = RootWindow(display, connection->screen);
    connection->visual = DefaultVisual(display, connection->screen);
    connection->depth = DefaultDepth(display, connection->screen);
    if (!visualTakesSurfacePixels(display, connection->visual, connection->depth)) {
        error = "the X display's default visual is not 24-bit TrueColor";
        return nullptr;
    }
    XInternAtoms(display, const_cast<char**>(atomNames.data()), AtomCount, False,
                 connection->atoms.data());
    connection->scale = scaleFromResources(display);
    connection->graphics = XCreateGC(display, connection->root, 0, nullptr);
    connection->helper = XCreateSimpleWindow(display, connection->root, 0, 0, 1, 1, 0, 0, 0);
    // INCR parts of a paste are announced by PropertyNotify on this window.
    XSelectInput(display, connection->helper, PropertyChangeMask);
    return connection;
}

} // namespace platform::x11
