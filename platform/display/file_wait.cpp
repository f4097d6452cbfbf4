// A display's sleep; see file_wait.h.
#include "file_wait.h"

namespace platform {

// The watched files go in first, so files_[i] belongs to watched_[i] for each i below
// watched_.size(); serveWatched relies on that.
FileWait::FileWait(const WatchedFiles& watched) : watched_(watched.list()) {
    for (const WatchedFile& file : watched_)
        files_.push_back(pollEntryOf(file));
}

std::size_t FileWait::add(int descriptor, short events) {
    files_.push_back({descriptor, events, 0});
    // Places follow the watched files: with two watched files, the first add answers 2.
    return files_.size() - 1;
}

bool FileWait::sleep(int timeoutMilliseconds) {
    // poll answers 0 on a timeout and -1 on a signal or failure, so both become false.
    return poll(files_.data(), files_.size(), timeoutMilliseconds) > 0;
}

bool FileWait::sleepUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The time left is cut to whole milliseconds, so a deadline less than one millisecond away
    // answers false without polling.
    return left.count() > 0 && sleep(static_cast<int>(left.count()));
}

bool FileWait::serveWatched() const {
    bool served = false;
    for (std::size_t i = 0; i < watched_.size(); ++i) {
        if (!files_[i].revents) continue;
        watched_[i].onReady();
        served = true;
    }
    return served;
}

} // namespace platform
