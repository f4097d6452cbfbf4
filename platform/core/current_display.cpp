// The one display the layer uses. Until start-up chooses one, it is the headless display,
// so the layer always has somewhere to draw.
#include "display/display.h"
#include "display/headless_display.h"

namespace platform {
namespace {

std::unique_ptr<Display>& current() {
    static std::unique_ptr<Display> instance;
    return instance;
}

} // namespace

Display& display() {
    if (!current()) current() = std::make_unique<HeadlessDisplay>();
    return *current();
}

void useDisplay(std::unique_ptr<Display> display) {
    current() = std::move(display);
}

} // namespace platform
