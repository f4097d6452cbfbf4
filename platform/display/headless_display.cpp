// The headless display; see headless_display.h.
#include "headless_display.h"

#include <stdexcept>

namespace platform {

void HeadlessDisplay::openWindow(HWND window, const TopLevelWindow& description) {
    windows[window] = ShownWindow{description};
}

void HeadlessDisplay::closeWindow(HWND window) {
    windows.erase(window);
}

void HeadlessDisplay::setTitle(HWND window, const std::string& title) {
    if (auto found = windows.find(window); found != windows.end())
        found->second.description.title = title;
}

void HeadlessDisplay::setIcons(HWND window, const IconImage* large, const IconImage* small) {
    if (auto found = windows.find(window); found != windows.end()) {
        found->second.largeIcon = large;
        found->second.smallIcon = small;
    }
}

void HeadlessDisplay::setVisible(HWND window, bool visible) {
    if (auto found = windows.find(window); found != windows.end())
        found->second.description.visible = visible;
}

void HeadlessDisplay::present(HWND window, const PixelView&, const Rect&) {
    if (auto found = windows.find(window); found != windows.end()) ++found->second.presentCount;
}

bool HeadlessDisplay::nextEvent(DisplayEvent& event, Wait wait) {
    // Input arrives only when the program would otherwise wait, as if a person typed after
    // looking at the screen; that keeps every run the same.
    if (wait == Wait::No) return false;
    if (script.empty())
        throw std::runtime_error(
            "headless display: the program waits for input, but the input script has run out");
    Step step = std::move(script.front());
    script.pop_front();
    if (step.action) {
        step.action();
        return false;
    }
    if (step.event.kind == EventKind::KeyDown) keysDown.insert(step.event.virtualKey);
    if (step.event.kind == EventKind::KeyUp) keysDown.erase(step.event.virtualKey);
    event = std::move(step.event);
    return true;
}

void HeadlessDisplay::setKeyDown(int virtualKey, bool down) {
    if (down)
        keysDown.insert(virtualKey);
    else
        keysDown.erase(virtualKey);
}

const HeadlessDisplay::ShownWindow* HeadlessDisplay::shown(HWND window) const {
    const auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

} // namespace platform
