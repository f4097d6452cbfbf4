// What the layer tells an accessibility client (a screen reader on the desktop's bus) about:
// the focus moved, an edit box's text or caret changed, a bar's value or a window's name
// changed. Without an observer, the usual case, a notification costs one null test.
#pragma once

#include <windows.h>

namespace platform {

enum class AccessibleChange { Focus, Text, Caret, Value, Name };

// window: the window that changed; for Focus, the window that has the focus now (or null).
using AccessibilityObserver = void (*)(AccessibleChange change, HWND window);

void notifyAccessibility(AccessibleChange change, HWND window);
void setAccessibilityObserver(AccessibilityObserver observer);

} // namespace platform
