// The window tree mirrored on the page; see page_mirror.h.
#include "page_mirror.h"

#include "accessible_tree.h"
#include "core/accessibility_events.h"
#include "core/first_idle.h"
#include "display/web/page_bridge.h"
#include "text/code_page.h"

#include <commctrl.h>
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

// An edit box's text (UTF-8), a bar's position; nothing for the rest.
std::string valueOf(HWND window) {
    switch (kindOf(window)) {
    case Kind::EditBox: {
        std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
        return codepage::toUtf8(text);
    }
    case Kind::ProgressBar: return std::to_string(SendMessageA(window, PBM_GETPOS, 0, 0));
    default: return {};
    }
}

void mirror(HWND window, int parent, int& next) {
    const char* role = ariaRoleOf(window);
    if (!role) return;
    const int self = next++;
    velmora_page_mirror_node(self, parent, role, nameOf(window).c_str(), valueOf(window).c_str());
    for (const HWND child : accessibleChildren(window))
        mirror(child, self, next);
}

void rebuild() {
    velmora_page_mirror_begin();
    int next = 1;
    for (const HWND top : accessibleChildren(nullptr))
        mirror(top, 0, next);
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
