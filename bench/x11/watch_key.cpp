// Measures from outside how long a key press takes to reach the screen: starts a program that
// shows the form, lets its picture settle, gives its window the focus, then presses "a"
// through XTEST and watches the first name box's pixels on the X server until they change.
// Backspace takes the letter out again between rounds. The first press is reported on its
// own (a program may set up its keyboard then), the others as their median.
// Usage: x11_watch_key ROUNDS PROGRAM [ARGUMENTS...]; one line of figures, peak memory last.
#include "watched_program.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using watch::Clock;

// The first name box of the form, border included, in the window's pixels.
constexpr watch::Area firstNameBox{16, 24, 180, 20};
constexpr auto settleTime = std::chrono::milliseconds(300);
constexpr auto giveUpAfter = std::chrono::seconds(5);
// How long the box must stay the same after a change to count as its final picture.
constexpr auto boxSettleTime = std::chrono::milliseconds(40);

void press(Display* display, KeySym keysym) {
    const KeyCode key = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
}

struct Change {
    double milliseconds = 0; // from the press to the first capture that differed
    bool final = false;      // that capture was already the picture the box settled on
};

// Waits for the box to differ from `before`, then for it to settle.
std::optional<Change> awaitChange(Display* display, Window window, const std::string& before,
                                  Clock::time_point pressed) {
    const auto deadline = pressed + giveUpAfter;
    std::string first;
    while ((first = watch::capture(display, window, firstNameBox)) == before)
        if (Clock::now() > deadline) return std::nullopt;
    const auto seen = Clock::now();
    std::string last = first;
    auto lastChange = seen;
    while (Clock::now() - lastChange < boxSettleTime) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (std::string current = watch::capture(display, window, firstNameBox); current != last) {
            last = std::move(current);
            lastChange = Clock::now();
        }
    }
    return Change{std::chrono::duration<double, std::milli>(seen - pressed).count(), first == last};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: %s ROUNDS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "%s: no X display with XTEST\n", argv[0]);
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto process = watch::startProgram(argv + 2);
    if (!process) {
        std::fprintf(stderr, "%s: cannot start %s\n", argv[0], argv[2]);
        return 2;
    }
    const auto window = watch::awaitMappedWindow(display, *process);
    if (!window || !watch::firstSettledFrame(display, *window, Clock::now(), settleTime)) {
        std::fprintf(stderr, "%s: %s showed no settled window\n", argv[0], argv[2]);
        watch::stopProgram(*process);
        return 1;
    }
    XSetInputFocus(display, *window, RevertToParent, CurrentTime);
    XSync(display, False);
    watch::firstSettledFrame(display, *window, Clock::now(), settleTime); // the focus repaint

    std::vector<double> later;
    double first = 0;
    int partial = 0;
    for (int round = 0; round <= rounds; ++round) {
        const std::string before = watch::capture(display, *window, firstNameBox);
        const auto pressed = Clock::now();
        press(display, XK_a);
        const auto typed = awaitChange(display, *window, before, pressed);
        const std::string withLetter = watch::capture(display, *window, firstNameBox);
        press(display, XK_BackSpace);
        if (!typed || !awaitChange(display, *window, withLetter, Clock::now())) {
            std::fprintf(stderr, "%s: %s did not show the key\n", argv[0], argv[2]);
            watch::stopProgram(*process);
            return 1;
        }
        partial += !typed->final;
        if (round == 0)
            first = typed->milliseconds;
        else
            later.push_back(typed->milliseconds);
    }
    std::printf("first_key_ms %.2f key_ms %.2f partial_frames %d typed_peak_rss_kb %s\n", first,
                median(later), partial, watch::statusField(*process, "VmHWM:").c_str());
    watch::stopProgram(*process);
    XCloseDisplay(display);
    return 0;
}
