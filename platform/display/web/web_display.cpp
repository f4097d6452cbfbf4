// The page's display; see web_display.h.
#include "web_display.h"

#include "display/paste_limits.h"
#include "drawing/surface.h"
#include "page_bridge.h"
#include "text/utf8.h"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

MouseButton buttonOf(int domButton) {
    switch (domButton) {
    case 1: return MouseButton::Middle;
    case 2: return MouseButton::Right;
    default: return MouseButton::Left;
    }
}

DisplayEvent translate(const web::PageEvent& page, HWND window) {
    DisplayEvent event;
    event.window = window;
    event.virtualKey = page.virtualKey;
    event.alt = (page.flags & web::pageAlt) != 0;
    event.position = {page.x, page.y};
    event.button = buttonOf(page.button);
    switch (static_cast<web::PageEventKind>(page.kind)) {
    case web::PageEventKind::KeyDown:
        event.kind = EventKind::KeyDown;
        event.repeat = (page.flags & web::pageRepeat) != 0;
        // With Ctrl the browser names the key by its own character ("c"); the core types the
        // letter's control code, from the Ctrl the browser saw with the key.
        event.modifiers = ModifierKeys{velmora_page_key_down(VK_SHIFT) != 0,
                                       (page.flags & web::pageControl) != 0, event.alt};
        event.text = page.text;
        break;
    case web::PageEventKind::KeyUp: event.kind = EventKind::KeyUp; break;
    case web::PageEventKind::MouseMove: event.kind = EventKind::MouseMove; break;
    case web::PageEventKind::ButtonDown: event.kind = EventKind::ButtonDown; break;
    case web::PageEventKind::ButtonUp: event.kind = EventKind::ButtonUp; break;
    case web::PageEventKind::FocusGained: event.kind = EventKind::FocusGained; break;
    case web::PageEventKind::FocusLost: event.kind = EventKind::FocusLost; break;
    // A surface painted at the old scale no longer suits the display: the core paints anew.
    case web::PageEventKind::ScaleChanged: event.kind = EventKind::Exposed; break;
    }
    return event;
}

// As the Wayland display bounds a monitor's scale: more would only make surfaces huge.
constexpr int largestScale = 8;
// As much as X11 and Wayland keep of a paste, in characters of up to four bytes of UTF-8.
constexpr std::size_t largestPasteCharacters = largestPasteBytes / 4;

} // namespace

WebWindow::WebWindow(HWND handle, WebDisplay& display, const TopLevelWindow& description)
    : DisplayWindow(handle), display_(display), description_(description) {}

WebWindow::~WebWindow() {
    display_.closed(*this);
}

bool WebWindow::onPage() const {
    return display_.shown() == this;
}

void WebWindow::setTitle(const std::string& title) {
    if (onPage()) velmora_page_set_title(title.c_str());
}

void WebWindow::setVisible(bool visible) {
    if (!onPage() || !visible) return;
    velmora_page_show(description_.clientWidth, description_.clientHeight);
}

void WebWindow::present(const Frame& frame) {
    if (!onPage()) return;
    const PixelView& surface = frame.pixels;
    const Rect area = frame.damage.intersect({0, 0, surface.width, surface.height});
    if (area.empty()) return;
    velmora_page_present(surface.pixels, surface.width, surface.height, surface.stride, area.left,
                         area.top, area.right, area.bottom);
}

void WebWindow::setCursor(CursorShape shape) {
    if (onPage()) velmora_page_set_cursor(shape == CursorShape::TextBeam);
}

void WebWindow::setTextCaret(std::optional<Rect> caret) {
    if (!onPage()) return;
    if (caret)
        velmora_page_show_caret(caret->left, caret->top, caret->height());
    else
        velmora_page_hide_caret();
}

std::unique_ptr<DisplayWindow> WebDisplay::openWindow(HWND window,
                                                      const TopLevelWindow& description) {
    auto opened = std::make_unique<WebWindow>(window, *this, description);
    if (shown_) return opened;
    shown_ = opened.get();
    velmora_page_set_title(description.title.c_str());
    if (description.visible) velmora_page_show(description.clientWidth, description.clientHeight);
    return opened;
}

void WebDisplay::closed(const WebWindow& window) {
    if (&window != shown_) return;
    shown_ = nullptr;
    velmora_page_hide_caret();
}

int WebDisplay::scale() const {
    return paintScale().wholeAbove();
}

// Never so large that the largest surface would cut the window on one side only: a window
// too large for the scale is drawn at a smaller one, whole.
DeviceScale WebDisplay::paintScale() const {
    const TopLevelWindow* shown = shown_ ? &shown_->description() : nullptr;
    const int longestSide = shown ? std::max({1, shown->clientWidth, shown->clientHeight}) : 1;
    const int fitting = std::clamp(largestSurfaceSide * DeviceScale::unit / longestSide, 1,
                                   largestScale * DeviceScale::unit);
    return {std::clamp(velmora_page_paint_scale(), 1, fitting)};
}

bool WebDisplay::nextEvent(DisplayEvent& event, Wait wait) {
    web::PageEvent page;
    while (!velmora_page_next_event(&page)) {
        if (wait == Wait::No) return false;
        velmora_page_wait_event();
    }
    if (!shown_) return false;
    event = translate(page, shown_->handle());
    return true;
}

bool WebDisplay::isKeyDown(int virtualKey) {
    return velmora_page_key_down(virtualKey) != 0;
}

void WebDisplay::setClipboardText(const std::string& text) {
    velmora_page_write_clipboard(text.c_str());
}

std::string WebDisplay::clipboardText(std::size_t maximumCharacters) {
    // The page cuts the text before it copies it into the program's memory.
    char* utf8 = velmora_page_read_clipboard(
        static_cast<int>(std::min(maximumCharacters, largestPasteCharacters)));
    if (!utf8) return {};
    std::string text(utf8::firstCharacters(utf8, maximumCharacters));
    std::free(utf8);
    return text;
}

std::unique_ptr<DisplayBackend> openWebDisplay() {
    web::tellPageEventNumbers();
    return std::make_unique<WebDisplay>();
}

} // namespace platform
