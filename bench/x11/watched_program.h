// A GUI program watched from outside through a second X client, with no probe built into it:
// started with its output thrown away, its top-level window found once the server maps it,
// and its pixels read back as the server shows them. The X11 benchmarks share these.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

namespace watch {

using Clock = std::chrono::steady_clock;

// The part of a window whose pixels are read; the whole window when width or height is 0.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Starts argv[0] with argv; the display must already watch the root window's children
// (SubstructureNotifyMask) so that the new window's MapNotify is not missed.
std::optional<pid_t> startProgram(char** argv);
void stopProgram(pid_t process);

// The program's top-level window, once the server has mapped it.
std::optional<Window> awaitMappedWindow(Display* display, pid_t process);

// The pixels of an area of the window as the server shows them; empty when unreadable.
std::string capture(Display* display, Window window, const Area& area = {});

// Milliseconds from `start` to the first capture showing the picture the window then kept
// for `settleTime`; nothing when it never settled.
std::optional<double> firstSettledFrame(Display* display, Window window, Clock::time_point start,
                                        std::chrono::milliseconds settleTime);

// A field of /proc/PID/status ("VmHWM:", say), without its unit; "?" when there is none.
std::string statusField(pid_t process, const char* name);

} // namespace watch
