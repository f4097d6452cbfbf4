// The one observer of accessible changes, installed when a screen reader's bus is connected.
#include "accessibility_events.h"

namespace platform {
namespace {

AccessibilityObserver currentObserver = nullptr;

} // namespace

void notifyAccessibility(AccessibleChange change, HWND window) {
    if (currentObserver) currentObserver(change, window);
}

void setAccessibilityObserver(AccessibilityObserver observer) {
    currentObserver = observer;
}

} // namespace platform
