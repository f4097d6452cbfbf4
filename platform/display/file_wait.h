// One sleep in poll(2) over what a display waits on: its connection, its timers (a timerfd)
// and other files of its own, and the watched files (watched_files.h). The display adds its
// files, sleeps, then serves what is ready in its own order; the watched files it serves last.
#pragma once

#include "watched_files.h"

#include <chrono>
#include <cstddef>
#include <poll.h>
#include <vector>

namespace platform {

class FileWait {
public:
    // Waits on the display's files only.
    FileWait() = default;
    // ... and on these watched files: a copy of their list, as it is now, since a handler may
    // stop watching its file, or start watching another.
    explicit FileWait(const WatchedFiles& watched);

    // A file of the display's own, to wait until it is readable (or, with POLLOUT, writable);
    // answers its place, for ready().
    std::size_t add(int descriptor, short events = POLLIN);
    // Sleeps until a file is ready, or for at most timeoutMilliseconds (-1: for as long as it
    // takes); answers false when none became ready (the time ran out, or a signal came).
    bool sleep(int timeoutMilliseconds = -1);
    // The same, until the deadline: false at once when it has passed.
    bool sleepUntil(std::chrono::steady_clock::time_point deadline);
    // After sleep(): whether the display's file at this place has something (it is readable,
    // or closed or failed at the other end).
    bool ready(std::size_t place) const { return files_[place].revents != 0; }
    // After sleep(): calls the handler of each watched file that has something; answers
    // whether any had.
    bool serveWatched() const;

private:
    // The watched files first, in their list's order, then the display's own.
    std::vector<pollfd> files_;
    std::vector<WatchedFile> watched_;
};

} // namespace platform
