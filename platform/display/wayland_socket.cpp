// The Wayland socket's name and place; see wayland_socket.h.
#include "display/wayland_socket.h"

#include <cstdlib>
#include <sys/stat.h>

namespace platform {

std::string waylandSocketName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? name : "wayland-0";
}

bool waylandSocketPresent() {
    // A compositor that started us may hand over the connection itself.
    const char* handedOver = std::getenv("WAYLAND_SOCKET");
    if (handedOver && *handedOver) return true;
    std::string path = waylandSocketName();
    if (path.front() != '/') {
        const char* runtimeDirectory = std::getenv("XDG_RUNTIME_DIR");
        if (!runtimeDirectory || !*runtimeDirectory) return false;
        path = std::string(runtimeDirectory) + "/" + path;
    }
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

} // namespace platform
