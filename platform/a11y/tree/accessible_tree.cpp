// Reads roles, names, states, geometry and containment from the window tree. Windows are the
// layer's own; the controls are known by their class names, as the platform's accessibility
// knows them.
#include "accessible_tree.h"

#include "controls/button_kind.h"
#include "core/window.h"
#include "display/display.h"
#include "text/code_page.h"

#include <algorithm>
#include <cctype>
#include <commctrl.h>
#include <string_view>

namespace platform::a11y {
namespace {

bool sameClassName(std::string_view a, std::string_view b) {
    // std::equal rather than std::ranges::equal, which the browser build's C++ library lacks.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

bool encloses(const Rect& outer, const Rect& inner) {
    return !inner.empty() && inner.left >= outer.left && inner.top >= outer.top &&
           inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// The smallest group box among the window's siblings whose rectangle holds the window's.
HWND enclosingGroupBox(const Window& window) {
    const Window* parent = findWindow(window.parent);
    if (!parent) return nullptr;
    HWND best = nullptr;
    int bestArea = 0;
    for (HWND sibling : parent->children) {
        const Window* candidate = findWindow(sibling);
        if (!candidate || sibling == window.handle || kindOf(sibling) != Kind::GroupBox) continue;
        const Rect area = candidate->rect;
        if (!encloses(area, window.rect)) continue;
        // Two group boxes of one rectangle would enclose each other: neither holds the other.
        if (kindOf(window.handle) == Kind::GroupBox && encloses(window.rect, area)) continue;
        const int size = area.width() * area.height();
        if (!best || size < bestArea) {
            best = sibling;
            bestArea = size;
        }
    }
    return best;
}

std::string utf8Text(const Window& window) {
    return codepage::toUtf8(window.text);
}

} // namespace

Kind kindOf(HWND handle) {
    const Window* window = findWindow(handle);
    if (!window) return Kind::None;
    if (window->isTopLevel()) return Kind::Frame;
    const std::string& className = window->windowClass->name;
    if (sameClassName(className, "Button"))
        return buttonKindOf(window->style) == ButtonKind::GroupBox ? Kind::GroupBox
                                                                   : Kind::PushButton;
    if (sameClassName(className, "Edit")) return Kind::EditBox;
    if (sameClassName(className, PROGRESS_CLASSA)) return Kind::ProgressBar;
    return Kind::Other;
}

Role roleOf(HWND window) {
    switch (kindOf(window)) {
    case Kind::None: return Role::Invalid;
    case Kind::Frame: return Role::Frame;
    case Kind::PushButton: return Role::PushButton;
    case Kind::EditBox: return Role::Entry;
    case Kind::ProgressBar: return Role::ProgressBar;
    case Kind::GroupBox:
    case Kind::Other: return Role::Panel;
    }
    return Role::Invalid;
}

std::string nameOf(HWND handle) {
    const Window* window = findWindow(handle);
    if (!window) return {};
    switch (kindOf(handle)) {
    case Kind::EditBox: {
        // Its window text is what was typed; what it stands for is written on its frame.
        const Window* label = findWindow(labelOf(handle));
        return label ? utf8Text(*label) : std::string{};
    }
    case Kind::ProgressBar: return {};
    default: return utf8Text(*window);
    }
}

StateSet statesOf(HWND handle) {
    StateSet states;
    const Window* window = findWindow(handle);
    if (!window) return states;
    const auto set = [&states](State state) { states.set(static_cast<unsigned>(state)); };
    const Kind kind = kindOf(handle);
    if (IsWindowEnabled(handle)) {
        set(State::Enabled);
        set(State::Sensitive);
    }
    if (window->style & WS_VISIBLE) set(State::Visible);
    if (IsWindowVisible(handle)) set(State::Showing);
    const HWND focus = GetFocus();
    if (kind == Kind::PushButton || kind == Kind::EditBox) {
        set(State::Focusable);
        if (focus == handle) set(State::Focused);
    }
    if (kind == Kind::EditBox) {
        if (!(window->style & ES_READONLY)) set(State::Editable);
        set(State::SingleLine);
        set(State::SelectableText);
    }
    if (kind == Kind::Frame) {
        if (focus && isDescendantOf(focus, handle)) set(State::Active);
        if (window->style & WS_THICKFRAME) set(State::Resizable);
    }
    return states;
}

BarValue barValueOf(HWND bar) {
    const auto answer = [bar](UINT message, WPARAM wParam) {
        return static_cast<int>(SendMessageA(bar, message, wParam, 0));
    };
    return {answer(PBM_GETRANGE, TRUE), answer(PBM_GETRANGE, FALSE), answer(PBM_GETPOS, 0)};
}

HWND accessibleParent(HWND handle) {
    const Window* window = findWindow(handle);
    if (!window || window->isTopLevel()) return nullptr;
    if (HWND group = enclosingGroupBox(*window)) return group;
    return window->parent;
}

std::vector<HWND> accessibleChildren(HWND handle) {
    if (!handle) return topLevelWindows();
    const Window* window = findWindow(handle);
    if (!window) return {};
    // A group box's children are its siblings; anyone else's are its own child windows.
    const Window* owner = kindOf(handle) == Kind::GroupBox ? findWindow(window->parent) : window;
    std::vector<HWND> children;
    for (HWND child : owner->children)
        if (accessibleParent(child) == handle) children.push_back(child);
    return children;
}

HWND labelOf(HWND handle) {
    const Window* window = findWindow(handle);
    if (!window || kindOf(handle) != Kind::EditBox || window->isTopLevel()) return nullptr;
    return enclosingGroupBox(*window);
}

std::vector<HWND> labelledBy(HWND groupBox) {
    std::vector<HWND> labelled;
    if (kindOf(groupBox) != Kind::GroupBox) return labelled;
    for (HWND child : accessibleChildren(groupBox))
        if (labelOf(child) == groupBox) labelled.push_back(child);
    return labelled;
}

Rect boundsOnScreen(HWND handle) {
    Window* window = findWindow(handle);
    if (!window) return {};
    const Window* top = topLevelOf(*window);
    const Point origin = top->displayWindow ? top->displayWindow->clientOriginOnScreen() : Point{};
    const int scale = display().scale();
    // A top-level window is its client area on the screen; a child lies in its parent's.
    Rect logical{0, 0, window->clientWidth(), window->clientHeight()};
    if (!window->isTopLevel()) {
        const Point parentOrigin = clientOriginInTopLevel(*findWindow(window->parent));
        logical = window->rect.offset(parentOrigin.x, parentOrigin.y);
    }
    return {origin.x + logical.left * scale, origin.y + logical.top * scale,
            origin.x + logical.right * scale, origin.y + logical.bottom * scale};
}

HWND accessibleAt(HWND handle, Point screenPoint) {
    if (!boundsOnScreen(handle).contains(screenPoint)) return nullptr;
    // Later children lie above earlier ones.
    const std::vector<HWND> children = accessibleChildren(handle);
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (HWND found = accessibleAt(*child, screenPoint)) return found;
    return handle;
}

} // namespace platform::a11y
