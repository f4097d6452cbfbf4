// The one owner of the layer's state; see layer_state.h.
#include "layer_state.h"

#include "display/headless_display.h"
#include "paint.h"
#include "painting.h"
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
Display& display() {
    if (!layer().display) useDisplay(std::make_unique<HeadlessDisplay>());
    return *layer().display;
}

// The text measure comes with the display, for its medium. Surfaces made for the display
// before measure text by the one it replaces: the windows are painted anew on new ones.
void useDisplay(std::unique_ptr<Display> display) {
    LayerState& state = layer();
    state.textMeasure = std::make_unique<TextMeasure>(display->medium());
    state.display = std::move(display);
    for (HWND handle : topLevelWindows()) {
        Window* window = findWindow(handle);
        if (!window || !window->surface) continue;
        window->surface.reset();
        invalidateWholeWindow(*window);
    }
}

const TextMeasure& textMeasure() {
    display();
    return *layer().textMeasure;
}

} // namespace platform
