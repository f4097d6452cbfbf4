// The test-only driver of the layer; see win32_testing.h.
#include <win32_testing.h>

#include "controls/system_classes.h"
#include "core/input.h"
#include "core/layer_state.h"
#include "core/window.h"
#include "display/headless_display.h"
#include "text/code_page.h"

#include <cairo.h>

namespace win32testing {
namespace {

using platform::DisplayEvent;
using platform::EventKind;
using platform::HeadlessDisplay;

// The test's display, installed by reset() if the test has not put another in its place.
HeadlessDisplay& headless() {
    auto* found = dynamic_cast<HeadlessDisplay*>(platform::layer().display.get());
    if (!found) {
        auto installed = std::make_unique<HeadlessDisplay>();
        found = installed.get();
        platform::useDisplay(std::move(installed));
    }
    return *found;
}

// Scripted events carry no time: the layer stamps each with its clock when it arrives.
void add(DisplayEvent event) {
    headless().addStep({std::move(event), {}});
}

DisplayEvent keyEvent(EventKind kind, int virtualKey, std::string text = {}, bool alt = false) {
    DisplayEvent event;
    event.kind = kind;
    event.virtualKey = virtualKey;
    event.text = std::move(text);
    event.alt = alt;
    event.window =
        platform::topLevelWindows().empty() ? nullptr : platform::topLevelWindows().front();
    return event;
}

DisplayEvent pointerEvent(EventKind kind, HWND topLevel, int x, int y) {
    DisplayEvent event;
    event.kind = kind;
    event.window = topLevel;
    event.position = {x, y};
    return event;
}

DisplayEvent windowEvent(EventKind kind, HWND topLevel) {
    DisplayEvent event;
    event.kind = kind;
    event.window = topLevel;
    return event;
}

int virtualKeyFor(char character) {
    if (character >= 'a' && character <= 'z') return character - 'a' + 'A';
    if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9'))
        return character;
    return character == ' ' ? VK_SPACE : 0;
}

// The test clock's reading after reset(); any value would do.
constexpr std::uint32_t startTime = 1000;

// What the headless display shows of the window; null for a window that is not (or no
// longer) open on it.
const platform::ShownWindow* shown(HWND topLevel) {
    const platform::Window* window = platform::findWindow(topLevel);
    const auto* shownBy =
        window ? dynamic_cast<const platform::HeadlessWindow*>(window->displayWindow.get())
               : nullptr;
    return shownBy ? &shownBy->shown() : nullptr;
}

} // namespace

void reset() {
    platform::startAfresh(platform::Clock::manual(startTime));
    platform::useDisplay(std::make_unique<HeadlessDisplay>());
    platform::registerSystemClasses();
}

// Key events name no window: they go to whichever window has the focus when they arrive.
void keyDown(int virtualKey, std::string codePageText) {
    // A display hands the core what the keyboard typed as UTF-8.
    add(keyEvent(EventKind::KeyDown, virtualKey, platform::codepage::toUtf8(codePageText)));
}
void keyUp(int virtualKey) {
    add(keyEvent(EventKind::KeyUp, virtualKey));
}
void pressKey(int virtualKey) {
    keyDown(virtualKey);
    keyUp(virtualKey);
}
void keyTap(int virtualKey) {
    then([virtualKey] {
        platform::deliver(keyEvent(EventKind::KeyDown, virtualKey));
        platform::deliver(keyEvent(EventKind::KeyUp, virtualKey));
    });
}
void altKey(int virtualKey) {
    add(keyEvent(EventKind::KeyDown, virtualKey, {}, true));
    add(keyEvent(EventKind::KeyUp, virtualKey, {}, true));
}
void paste(std::string codePageText) {
    add(keyEvent(EventKind::Paste, 0, platform::codepage::toUtf8(codePageText)));
}
void typeText(std::string_view codePageText) {
    for (const char character : codePageText) {
        keyDown(virtualKeyFor(character), std::string(1, character));
        keyUp(virtualKeyFor(character));
    }
}
void mouseMove(HWND topLevel, int x, int y) {
    add(pointerEvent(EventKind::MouseMove, topLevel, x, y));
}
void mouseDown(HWND topLevel, int x, int y) {
    add(pointerEvent(EventKind::ButtonDown, topLevel, x, y));
}
void mouseUp(HWND topLevel, int x, int y) {
    add(pointerEvent(EventKind::ButtonUp, topLevel, x, y));
}
void click(HWND topLevel, int x, int y) {
    mouseDown(topLevel, x, y);
    mouseUp(topLevel, x, y);
}
void doubleClick(HWND topLevel, int x, int y) {
    click(topLevel, x, y);
    click(topLevel, x, y);
}
void closeRequest(HWND topLevel) {
    add(windowEvent(EventKind::CloseRequest, topLevel));
}
void resize(HWND topLevel, int clientWidth, int clientHeight) {
    DisplayEvent event = windowEvent(EventKind::Resized, topLevel);
    event.width = clientWidth;
    event.height = clientHeight;
    add(event);
}
void focusOut(HWND topLevel) {
    add(windowEvent(EventKind::FocusLost, topLevel));
}
void focusIn(HWND topLevel) {
    add(windowEvent(EventKind::FocusGained, topLevel));
}
void expose(HWND topLevel) {
    add(windowEvent(EventKind::Exposed, topLevel));
}

void moveToScale(HWND topLevel, int scale) {
    then([scale] { headless().setScale(scale); });
    expose(topLevel);
}

void then(std::function<void()> action) {
    headless().addStep({{}, std::move(action)});
}
void advanceClock(std::uint32_t milliseconds) {
    then([milliseconds] { platform::layer().clock.advance(milliseconds); });
}
std::size_t stepsLeft() {
    return headless().stepsLeft();
}

void pump(HWND dialog, const std::function<void(const MSG&)>& observe) {
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return;
            if (observe) observe(message);
            if (dialog && IsDialogMessageA(dialog, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (headless().stepsLeft() == 0) return;
        DisplayEvent event;
        if (headless().nextEvent(event, platform::Wait::Forever)) platform::deliver(event);
    }
}

void setKeyDown(int virtualKey, bool down) {
    headless().setKeyDown(virtualKey, down);
}
void failNextWindowCreation() {
    platform::failNextWindowCreation();
}

std::vector<NotificationIconRequest> notificationIconRequests() {
    std::vector<NotificationIconRequest> requests;
    for (const auto& request : platform::layer().notificationIconRequests)
        requests.push_back({request.message, request.window, request.id, request.size});
    return requests;
}

bool isShown(HWND topLevel) {
    return shown(topLevel) && shown(topLevel)->description.visible;
}
std::string shownTitle(HWND topLevel) {
    return shown(topLevel) ? shown(topLevel)->description.title : std::string{};
}
int shownClientWidth(HWND topLevel) {
    return shown(topLevel) ? shown(topLevel)->description.clientWidth : 0;
}
int shownClientHeight(HWND topLevel) {
    return shown(topLevel) ? shown(topLevel)->description.clientHeight : 0;
}
int shownIconWidth(HWND topLevel, bool small) {
    const auto* window = shown(topLevel);
    const platform::IconImage* icon = !window ? nullptr
                                      : small ? window->smallIcon
                                              : window->largeIcon;
    return icon ? icon->width : 0;
}
bool showsTextBeam(HWND topLevel) {
    const auto* found = shown(topLevel);
    return found && found->cursor == platform::CursorShape::TextBeam;
}
bool shownTextCaret(HWND topLevel, RECT* caret) {
    const auto* found = shown(topLevel);
    if (!found || !found->textCaret) return false;
    const platform::Rect& shownCaret = *found->textCaret;
    *caret = RECT{shownCaret.left, shownCaret.top, shownCaret.right, shownCaret.bottom};
    return true;
}

int presentCount(HWND topLevel) {
    return shown(topLevel) ? shown(topLevel)->presentCount : 0;
}

RECT lastPresentedArea(HWND topLevel) {
    if (!shown(topLevel)) return {};
    const platform::Rect& area = shown(topLevel)->lastPresented;
    return {area.left, area.top, area.right, area.bottom};
}

std::uint32_t pixelAt(HWND topLevel, int x, int y) {
    return shown(topLevel) ? shown(topLevel)->picture.at(x, y) & 0xFFFFFF : 0;
}

bool writePng(HWND topLevel, const std::string& path) {
    if (!shown(topLevel)) return false;
    const platform::Picture& picture = shown(topLevel)->picture;
    // Cairo only reads the pixels it is lent here.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.pixels.data())),
        CAIRO_FORMAT_ARGB32, picture.width, picture.height,
        picture.width * static_cast<int>(sizeof(std::uint32_t)));
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

HWND windowUnder(HWND topLevel, int x, int y) {
    return platform::windowAt(topLevel, {x, y});
}

} // namespace win32testing
