// velmora-x11.so's entry point; see display/display_module.h.
#include "display/display_module.h"

#include "display/x11/x11_display.h"

namespace {

// An X server that answers is one whose display opens.
std::unique_ptr<platform::DisplayBackend> openX11(std::string& error, bool& serverAnswered) {
    auto display = platform::openX11Display(error);
    serverAnswered = display != nullptr;
    return display;
}

} // namespace

extern "C" [[gnu::visibility("default")]] platform::OpenDisplay
velmoraDisplayModule(const char* version) {
    return platform::enterDisplayModule(version) ? openX11 : nullptr;
}
