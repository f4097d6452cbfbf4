// A display's list of watched files; see watched_files.h.
#include "watched_files.h"

#include <algorithm>
#include <utility>

namespace platform {

void WatchedFiles::watch(int descriptor, std::function<void()> onReady,
                         std::function<bool()> wantsToWrite) {
    stopWatching(descriptor);
    files_.push_back({descriptor, std::move(onReady), std::move(wantsToWrite)});
}

pollfd pollEntryOf(const WatchedFile& file) {
    const bool writes = file.wantsToWrite && file.wantsToWrite();
    return {file.descriptor, static_cast<short>(POLLIN | (writes ? POLLOUT : 0)), 0};
}

void WatchedFiles::stopWatching(int descriptor) {
    std::erase_if(files_,
                  [descriptor](const WatchedFile& file) { return file.descriptor == descriptor; });
}

} // namespace platform
