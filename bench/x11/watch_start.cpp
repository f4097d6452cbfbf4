// Measures a GUI program's start-up from outside, with no probe built into it: starts it,
// watches its window's pixels on the X server until they settle, and reports when the final
// picture first appeared, the peak resident memory, and the CPU ticks and wake-ups over
// five idle seconds. Usage: x11_watch_start PROGRAM [ARGUMENTS...]; one line of figures.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The picture counts as settled when nothing changed for this long.
constexpr auto settleTime = std::chrono::milliseconds(500);
constexpr auto giveUpAfter = std::chrono::seconds(20);
constexpr auto idleSpan = std::chrono::seconds(5);

bool belongsTo(Display* display, Window window, pid_t process) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                       XA_CARDINAL, &type, &format, &items, &remaining, &data);
    const bool ours =
        data && items == 1 &&
        *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(process);
    if (data) XFree(data);
    return ours;
}

// The program's top-level window, once the server has mapped it.
std::optional<Window> awaitMappedWindow(Display* display, pid_t process) {
    const auto deadline = Clock::now() + giveUpAfter;
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && belongsTo(display, event.xmap.window, process))
                return event.xmap.window;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 100);
    }
    return std::nullopt;
}

std::string capture(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::string pixels(image->data,
                       static_cast<std::size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return pixels;
}

// Milliseconds from start to the first capture showing the picture the window settled on.
std::optional<double> firstSettledFrame(Display* display, Window window, Clock::time_point start) {
    std::string previous;
    Clock::time_point firstSeen{};
    Clock::time_point lastChange = Clock::now();
    const auto deadline = lastChange + giveUpAfter;
    while (Clock::now() - lastChange < settleTime) {
        if (Clock::now() > deadline) return std::nullopt;
        std::string current = capture(display, window);
        if (current != previous) {
            previous = std::move(current);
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

struct Activity {
    long ticks = 0;
    long switches = 0;
};

Activity activityOf(pid_t process) {
    std::ifstream statFile("/proc/" + std::to_string(process) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    // Fields after the command name, which may hold spaces, start past its closing parenthesis.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back(value);
    Activity activity;
    activity.ticks = std::stol(values.at(11)) + std::stol(values.at(12)); // utime + stime
    activity.switches = std::stol(statusField(process, "voluntary_ctxt_switches:")) +
                        std::stol(statusField(process, "nonvoluntary_ctxt_switches:"));
    return activity;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the X display\n", argv[0]);
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t process = -1;
    if (posix_spawn(&process, argv[1], &actions, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", argv[0], argv[1]);
        return 2;
    }
    const auto window = awaitMappedWindow(display, process);
    const auto frame = window ? firstSettledFrame(display, *window, start) : std::nullopt;
    int result = 1;
    if (frame) {
        const std::string peak = statusField(process, "VmHWM:");
        const Activity before = activityOf(process);
        std::this_thread::sleep_for(idleSpan);
        const Activity after = activityOf(process);
        std::printf("first_frame_ms %.1f peak_rss_kb %s idle_ticks %ld idle_wakeups %ld\n", *frame,
                    peak.c_str(), after.ticks - before.ticks, after.switches - before.switches);
        result = 0;
    } else {
        std::fprintf(stderr, "%s: %s showed no settled window\n", argv[0], argv[1]);
    }
    kill(process, SIGTERM);
    waitpid(process, nullptr, 0);
    XCloseDisplay(display);
    return result;
}
