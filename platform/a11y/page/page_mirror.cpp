// The window tree mirrored on the page; see page_mirror.h.
#include "page_mirror.h"

#include "a11y/tree/accessible_tree.h"
#include "core/accessibility_events.h"
#include "core/first_idle.h"
#include "mirror_bridge.h"
#include "text/code_page.h"

#include <cstdint>
#include <string>

namespace platform::a11y {
namespace {

// ARIA's role for each kind of window the mirror shows; null for one it leaves out.
const char* ariaRoleOf(HWND window) {
    switch (kindOf(window)) {
    case Kind::Frame: return "region";
    case Kind::GroupBox: return "group";
    case Kind::PushButton: return "button";
    case Kind::EditBox: return "textbox";
    case Kind::ProgressBar: return "progressbar";
    case Kind::None:
    case Kind::Other: return nullptr;
    }
    return nullptr;
}

// An edit box's text (UTF-8); nothing for the rest.
std::string textOf(HWND window) {
    if (kindOf(window) != Kind::EditBox) return {};
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return codepage::toUtf8(text);
}

// A window's element keeps its id while the window lives: the page updates it in place, so a
// screen reader following it (the focus, a text being typed) is not sent to a new element at
// every change.
int mirrorId(HWND window) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(window));
}

void mirror(HWND window, int parent) {
    const char* role = ariaRoleOf(window);
    if (!role) return;
    const int id = mirrorId(window);
    velmora_page_mirror_node(id, parent, role, nameOf(window).c_str(), textOf(window).c_str());
    if (kindOf(window) == Kind::ProgressBar) {
        const BarValue value = barValueOf(window);
        velmora_page_mirror_value(id, value.minimum, value.maximum, value.current);
    }
    for (const HWND child : accessibleChildren(window))
        mirror(child, id);
}

void rebuild() {
    velmora_page_mirror_begin();
    for (const HWND top : accessibleChildren(nullptr))
        mirror(top, 0);
    const HWND focus = GetFocus();
    velmora_page_mirror_end(focus && ariaRoleOf(focus) ? mirrorId(focus) : 0);
}

void onChange(AccessibleChange, HWND) {
    rebuild();
}

} // namespace

void mirrorOnPage() {
    runAtFirstIdle([] {
        rebuild();
        setAccessibilityObserver(onChange);
    });
}

} // namespace platform::a11y
