// Files that a display's wait watches besides its own connection: the accessibility bus's
// socket. When one becomes readable, or writable while it has something to write, the
// display calls its handler and ends its wait, so the queue is looked at again before the
// program sleeps once more. Each display keeps its own list (DisplayBackend::watchedFiles).
#pragma once

#include <functional>
#include <poll.h>
#include <vector>

namespace platform {

struct WatchedFile {
    int descriptor = -1;
    std::function<void()> onReady;
    std::function<bool()> wantsToWrite; // asked before each wait; none: reading only
};

// What poll(2) is to wait for on the file: readable, and writable while it has something to
// write.
pollfd pollEntryOf(const WatchedFile& file);

class WatchedFiles {
public:
    void watch(int descriptor, std::function<void()> onReady,
               std::function<bool()> wantsToWrite = {});
    void stopWatching(int descriptor);
    const std::vector<WatchedFile>& list() const { return files_; }

private:
    std::vector<WatchedFile> files_;
};

} // namespace platform
