// Choosing the display; see display_choice.h.
#include "display_choice.h"

#include <algorithm>

namespace platform {
namespace {

// "wayland, x11 or terminal"
std::string namesOf(std::span<const DisplayChoice> displays) {
    std::string names;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        if (i > 0) names += i + 1 == displays.size() ? " or " : ", ";
        names += displays[i].name;
    }
    return names;
}

std::unique_ptr<DisplayBackend> openNamed(std::span<const DisplayChoice> displays,
                                          std::string_view name, std::string& error) {
    const auto named =
        std::find_if(displays.begin(), displays.end(),
                     [name](const DisplayChoice& each) { return each.name == name; });
    if (named == displays.end()) {
        error = "VELMORA_DISPLAY is \"" + std::string(name) + "\"; it must be " + namesOf(displays);
        return nullptr;
    }
    if (named->absentWhenNamed && !named->present()) {
        error = "VELMORA_DISPLAY is " + std::string(name) + ", but " + named->absentWhenNamed;
        return nullptr;
    }
    bool tryNext = false;
    return named->open(error, tryNext);
}

} // namespace

std::unique_ptr<DisplayBackend> chooseDisplay(std::span<const DisplayChoice> displays,
                                              const char* named, std::string_view noneThere,
                                              std::string& error) {
    if (named && *named) return openNamed(displays, named, error);
    for (const DisplayChoice& each : displays) {
        if (!each.present()) continue;
        bool tryNext = false;
        auto display = each.open(error, tryNext);
        if (!tryNext) return display;
    }
    error = noneThere;
    return nullptr;
}

} // namespace platform
