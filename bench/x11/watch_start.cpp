// Measures a GUI program's start-up from outside, with no probe built into it: starts it,
// watches its window's pixels on the X server until they settle, and reports when the final
// picture first appeared, the peak resident memory, and the CPU ticks and wake-ups over
// five idle seconds. Usage: x11_watch_start PROGRAM [ARGUMENTS...]; one line of figures.
#include "watched_program.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// The picture counts as settled when nothing changed for this long.
constexpr auto settleTime = std::chrono::milliseconds(500);
constexpr auto idleSpan = std::chrono::seconds(5);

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
    activity.switches = std::stol(watch::statusField(process, "voluntary_ctxt_switches:")) +
                        std::stol(watch::statusField(process, "nonvoluntary_ctxt_switches:"));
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

    const auto start = watch::Clock::now();
    const auto process = watch::startProgram(argv + 1);
    if (!process) {
        std::fprintf(stderr, "%s: cannot start %s\n", argv[0], argv[1]);
        return 2;
    }
    const auto window = watch::awaitMappedWindow(display, *process);
    const auto frame =
        window ? watch::firstSettledFrame(display, *window, start, settleTime) : std::nullopt;
    int result = 1;
    if (frame) {
        const std::string peak = watch::statusField(*process, "VmHWM:");
        const Activity before = activityOf(*process);
        std::this_thread::sleep_for(idleSpan);
        const Activity after = activityOf(*process);
        std::printf("first_frame_ms %.1f peak_rss_kb %s idle_ticks %ld idle_wakeups %ld\n", *frame,
                    peak.c_str(), after.ticks - before.ticks, after.switches - before.switches);
        result = 0;
    } else {
        std::fprintf(stderr, "%s: %s showed no settled window\n", argv[0], argv[1]);
    }
    watch::stopProgram(*process);
    XCloseDisplay(display);
    return result;
}
