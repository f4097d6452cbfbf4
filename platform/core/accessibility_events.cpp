// The one observer of accessible changes, installed when a screen reader's bus is connected.
#include "accessibility_events.h"

#include "layer_state.h"

namespace platform {

void notifyAccessibility(AccessibleChange change, HWND window) {
    if (const auto observer = layer().accessibilityObserver) observer(change, window);
}

void setAccessibilityObserver(AccessibilityObserver observer) {
    layer().accessibilityObserver = observer;
}

} // namespace platform
