// The one owner of the layer's state; see layer_state.h.
#include "layer_state.h"

#include "display/headless_display.h"
#include "resources/resource_state.h"

namespace platform {

LayerState& layer() {
    static LayerState state;
    return state;
}

void startAfresh(Clock clock) {
    layer() = LayerState(clock);
    resourceState() = ResourceState{};
}

// The display lives with the rest of the state, so a fresh layer has a fresh display too.
DisplayBackend& display() {
    auto& current = layer().display;
    if (!current) current = std::make_unique<HeadlessDisplay>();
    return *current;
}

void useDisplay(std::unique_ptr<DisplayBackend> display) {
    layer().display = std::move(display);
}

} // namespace platform
