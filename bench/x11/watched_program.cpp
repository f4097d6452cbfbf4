// See watched_program.h. A window is told from others by the _NET_WM_PID its program sets.
#include "watched_program.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

// Handed to posix_spawn so the started program gets this client's environment, and with it the
// same DISPLAY that XOpenDisplay(nullptr) used here.
extern char** environ;

namespace watch {
namespace {

// The bound shared by awaitMappedWindow and firstSettledFrame; past it they return nothing.
constexpr auto giveUpAfter = std::chrono::seconds(20);

bool belongsTo(Display* display, Window window, pid_t process) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Asks for one 32-bit CARDINAL item; Xlib hands format-32 items back as longs, hence the
    // unsigned long read. A window without the property, or with another type, gives no data or no
    // items and counts as not the program's.
    XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                       XA_CARDINAL, &type, &format, &items, &remaining, &data);
    const bool ours =
        data && items == 1 &&
        *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(process);
    if (data) XFree(data);
    return ours;
}

} // namespace

std::optional<pid_t> startProgram(char** argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output goes to /dev/null; standard error stays shared with this client.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t process = -1;
    // posix_spawn does not search PATH, so argv[0] must be a path to the program; it returns an
    // error number instead of setting errno.
    const int failed = posix_spawn(&process, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return std::nullopt;
    return process;
}

void stopProgram(pid_t process) {
    kill(process, SIGTERM);
    // Reaps the child so it leaves no zombie.
    waitpid(process, nullptr, 0);
}

std::optional<Window> awaitMappedWindow(Display* display, pid_t process) {
    const auto deadline = Clock::now() + giveUpAfter;
    while (Clock::now() < deadline) {
        // Drains every queued event before sleeping; maps of other windows are consumed and
        // dropped.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && belongsTo(display, event.xmap.window, process))
                return event.xmap.window;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // Sleeps at most 100 ms unless the connection becomes readable, so the deadline is
        // overshot by at most that.
        poll(&connection, 1, 100);
    }
    return std::nullopt;
}

std::string capture(Display* display, Window window, const Area& area) {
    Area read = area;
    // The whole window is sized afresh on every capture, so a resize reads as a change.
    if (read.width <= 0 || read.height <= 0) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes)) return {};
        read = {0, 0, attributes.width, attributes.height};
    }
    XImage* image = XGetImage(display, window, read.x, read.y, static_cast<unsigned>(read.width),
                              static_cast<unsigned>(read.height), AllPlanes, ZPixmap);
    if (!image) return {};
    // bytes_per_line covers a row with its padding; a 180×20 box at 4 bytes per pixel gives 720 ×
    // 20 = 14400 bytes.
    std::string pixels(image->data,
                       static_cast<std::size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return pixels;
}

std::optional<double> firstSettledFrame(Display* display, Window window, Clock::time_point start,
                                        std::chrono::milliseconds settleTime) {
    // previous starts empty, so the first readable capture counts as a change.
    std::string previous;
    Clock::time_point firstSeen{};
    // Starting lastChange now makes the loop run for at least settleTime.
    Clock::time_point lastChange = Clock::now();
    const auto deadline = lastChange + giveUpAfter;
    while (Clock::now() - lastChange < settleTime) {
        if (Clock::now() > deadline) return std::nullopt;
        std::string current = capture(display, window);
        if (current != previous) {
            previous = std::move(current);
            // Moving firstSeen on every change makes the result the start of the last picture:
            // changes at 120 and 180 ms, then 500 ms unchanged, return 180.
            firstSeen = lastChange = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return std::chrono::duration<double, std::milli>(firstSeen - start).count();
}

std::string statusField(pid_t process, const char* name) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name, 0) == 0) {
            std::istringstream fields(line.substr(std::strlen(name)));
            std::string value;
            fields >> value;
            return value;
        }
    return "?";
}

} // namespace watch
