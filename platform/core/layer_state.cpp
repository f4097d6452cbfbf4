// The one owner of the layer's state; see layer_state.h.
#include "layer_state.h"

#include "paint.h"
#include "painting.h"
#include "resources/resource_state.h"
#include "window.h"

#include <stdexcept>

namespace platform {

LayerState& layer() {
    static LayerState state;
    return state;
}

namespace {

// The display's objects for the windows go before the display that made them.
void closeWindowsOnDisplay() {
    for (HWND handle : topLevelWindows())
        if (Window* window = findWindow(handle)) window->displayWindow.reset();
}

} // namespace

void startAfresh(Clock clock) {
    closeWindowsOnDisplay();
    layer() = LayerState(clock);
    resourceState() = ResourceState{};
}

// The display lives with the rest of the state, so a fresh layer has none until one is
// installed. The layer cannot work without one: the runtime's main() installs the display
// it chose before WinMain, and a test installs the headless one (win32testing::reset).
DisplayBackend& display() {
    if (!layer().display)
        throw std::logic_error("no display installed: main() or the test's reset installs one "
                               "before the layer is used");
    return *layer().display;
}

// The text measure comes with the display, for its medium. Surfaces made for the display
// before measure text by the one it replaces: the windows are painted anew on new ones. The
// windows open then are not shown on the new display.
void useDisplay(std::unique_ptr<DisplayBackend> display) {
    if (!display) throw std::invalid_argument("useDisplay: no display given");
    closeWindowsOnDisplay();
    for (HWND handle : topLevelWindows()) {
        Window* window = findWindow(handle);
        if (!window || !window->surface) continue;
        window->surface.reset();
        invalidateWholeWindow(*window);
    }
    LayerState& state = layer();
    state.medium = display->makeMedium();
    state.display = std::move(display);
}

const Medium& medium() {
    display(); // the medium comes with the display: none installed is the same mistake
    return *layer().medium;
}

const TextMeasure& textMeasure() {
    return medium().measure();
}

} // namespace platform
