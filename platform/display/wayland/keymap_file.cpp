// Read with pread rather than mapped: a compositor that shrinks the file after we looked at its
// size cannot then end us with SIGBUS; a read past the end only comes back short.
#include "keymap_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::wayland {

std::optional<std::string> readKeymapFile(int descriptor, std::uint32_t announcedSize) {
    struct stat file {};
    if (announcedSize == 0 || announcedSize > largestKeymapBytes || fstat(descriptor, &file) != 0 ||
        !S_ISREG(file.st_mode) || file.st_size < static_cast<off_t>(announcedSize))
        return std::nullopt;
    std::string text(announcedSize, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t read =
            pread(descriptor, text.data() + got, text.size() - got, static_cast<off_t>(got));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return std::nullopt;
        got += static_cast<std::size_t>(read);
    }
    return text;
}

} // namespace platform::wayland
