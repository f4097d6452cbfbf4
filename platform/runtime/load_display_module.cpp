// Loads a display module; see display/display_module.h. It is looked for where the install
// puts it (VELMORA_MODULE_FOLDER, relative to the program's folder), then beside the program (a
// build not installed). Both places follow from the program's own file, never from the
// environment, so nothing outside the install chooses what code the program runs.
#include "display/display_module.h"

#include <array>
#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace platform {
namespace {

std::string programFolder() {
    std::array<char, PATH_MAX> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return ".";
    const std::string program(path.data(), static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

} // namespace

OpenDisplay loadDisplayModule(const std::string& name, std::string& error) {
    const std::string file = "velmora-" + name + ".so";
    const std::string folder = programFolder();
    const std::array<std::string, 2> places = {folder + "/" VELMORA_MODULE_FOLDER, folder};
    for (const std::string& place : places) {
        const std::string path = place + "/" + file;
        if (access(path.c_str(), F_OK) != 0) continue;
        // Bound lazily, as the program is: each Xlib or Cairo function when first called.
        void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            error = std::string("cannot load ") + dlerror();
            return nullptr;
        }
        auto* entry = reinterpret_cast<decltype(&velmoraDisplayModule)>(
            dlsym(module, "velmoraDisplayModule"));
        const OpenDisplay open = entry ? entry(VELMORA_VERSION) : nullptr;
        if (!open) error = path + " is not of velmora " VELMORA_VERSION "; install velmora again";
        return open;
    }
    error =
        "cannot find " + file + " in " + places[0] + " or " + places[1] + "; install velmora again";
    return nullptr;
}

} // namespace platform
