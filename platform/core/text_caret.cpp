#include "text_caret.h"

#include "display/display.h"
#include "window.h"

namespace platform {

void showTextCaret(HWND window, const Rect& caret) {
    Window* found = findWindow(window);
    if (!found) return;
    const Point origin = clientOriginInTopLevel(*found);
    if (DisplayWindow* shown = topLevelOf(*found)->displayWindow.get())
        shown->setTextCaret(caret.offset(origin.x, origin.y));
}

void hideTextCaret(HWND window) {
    Window* found = findWindow(window);
    if (DisplayWindow* shown = found ? topLevelOf(*found)->displayWindow.get() : nullptr)
        shown->setTextCaret(std::nullopt);
}

} // namespace platform
