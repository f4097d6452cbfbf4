#include "text_caret.h"

#include "display/display.h"
#include "window.h"

namespace platform {

void showTextCaret(HWND window, const Rect& caret) {
    Window* found = findWindow(window);
    if (!found) return;
    const Point origin = clientOriginInTopLevel(*found);
    display().setTextCaret(topLevelOf(*found)->handle, caret.offset(origin.x, origin.y));
}

void hideTextCaret(HWND window) {
    if (Window* found = findWindow(window))
        display().setTextCaret(topLevelOf(*found)->handle, std::nullopt);
}

} // namespace platform
