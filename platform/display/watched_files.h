// Files that a display's wait watches besides its own connection: the accessibility bus's
// socket. When one becomes readable the display calls its handler and ends its wait, so the
// queue is looked at again before the program sleeps once more.
#pragma once

#include <functional>
#include <vector>

namespace platform {

struct WatchedFile {
    int descriptor = -1;
    std::function<void()> onReadable;
};

void watchFile(int descriptor, std::function<void()> onReadable);
void stopWatchingFile(int descriptor);
const std::vector<WatchedFile>& watchedFiles();

} // namespace platform
