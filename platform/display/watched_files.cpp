// The list of watched files, shared by whichever display waits.
#include "watched_files.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

std::vector<WatchedFile>& files() {
    static std::vector<WatchedFile> list;
    return list;
}

} // namespace

void watchFile(int descriptor, std::function<void()> onReadable) {
    stopWatchingFile(descriptor);
    files().push_back({descriptor, std::move(onReadable)});
}

void stopWatchingFile(int descriptor) {
    std::erase_if(files(),
                  [descriptor](const WatchedFile& file) { return file.descriptor == descriptor; });
}

const std::vector<WatchedFile>& watchedFiles() {
    return files();
}

} // namespace platform
