// The window tree: creating windows (with the messages the platform sends during creation),
// destroying them (parent's WM_DESTROY, the children, then WM_NCDESTROY), and the walks and
// lookups over the tree. Handles are generation-checked, so every function here fails like
// the platform (0, FALSE, null) for a destroyed or made-up handle.
#include "window_tree.h"
#include "layer_state.h"
#include "message_queue.h"
#include "paint.h"
#include "resources/handle_table.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

HandleTable<Window, HWND>& windowTable() {
    return layer().windows.table;
}

std::vector<HWND>& topLevelOrder() {
    return layer().windows.topLevelOrder;
}

// WM_DESTROY goes to the whole tree first, each window before its children, so a parent's
// handler still finds its children alive.
void sendDestroy(HWND handle) {
    Window* window = sendAndFind(handle, WM_DESTROY, 0, 0);
    if (!window) return;
    for (HWND child : std::vector<HWND>(window->children))
        if (Window* childWindow = findWindow(child);
            childWindow && childWindow->life != WindowLife::Destroying) {
            childWindow->life = WindowLife::Destroying;
            sendDestroy(child);
        }
}

// Then WM_NCDESTROY, each window after its children: the last message a window gets.
void sendFinalDestroy(HWND handle) {
    if (Window* window = findWindow(handle))
        for (HWND child : std::vector<HWND>(window->children))
            sendFinalDestroy(child);
    if (findWindow(handle)) SendMessageA(handle, WM_NCDESTROY, 0, 0);
}

void release(HWND handle) {
    Window* window = findWindow(handle);
    if (!window) return;
    if (Window* parent = findWindow(window->parent)) std::erase(parent->children, handle);
    std::erase(topLevelOrder(), handle);
    for (HWND child : std::vector<HWND>(window->children))
        release(child);
    --window->windowClass->windowCount;
    window->displayWindow.reset(); // closes it on the display
    discardMessagesFor(handle);
    windowTable().remove(handle);
}

// A window whose creation its procedure refused never lived: it gets only WM_NCDESTROY.
void abandonCreation(HWND handle) {
    Window* window = findWindow(handle);
    if (!window) return;
    window->life = WindowLife::Destroying;
    sendFinalDestroy(handle);
    release(handle);
}

// Makes the window and puts it in the tree: last among its parent's children, or among the
// top-level windows. No message is sent yet. Null when no handle is left.
HWND placeWindow(WindowClass& windowClass, const CREATESTRUCTA& creation, bool placedByDesktop) {
    auto created = std::make_unique<Window>();
    created->windowClass = &windowClass;
    created->style = static_cast<DWORD>(creation.style);
    created->exStyle = creation.dwExStyle;
    created->instance = creation.hInstance;
    created->procedure = windowClass.procedure;
    created->placedByDesktop = placedByDesktop;
    if (created->style & WS_CHILD) {
        created->parent = creation.hwndParent;
        created->id = static_cast<int>(reinterpret_cast<std::intptr_t>(creation.hMenu));
    }
    created->rect = {creation.x, creation.y, creation.x + std::max(creation.cx, 0),
                     creation.y + std::max(creation.cy, 0)};
    const HWND handle = windowTable().add(std::move(created));
    if (!handle) return nullptr; // every handle is taken
    ++windowClass.windowCount;
    findWindow(handle)->handle = handle;
    if (Window* parent = findWindow(creation.hwndParent))
        parent->children.push_back(handle);
    else
        topLevelOrder().push_back(handle);
    return handle;
}

// WM_GETMINMAXINFO (for the windows that are asked), WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE.
// Answers whether the window lives on: its procedure may refuse to be created, or destroy it.
bool sendCreationMessages(HWND handle, CREATESTRUCTA& creation) {
    if (!applyMinMaxInfo(handle)) return false;
    const auto creationParameter = reinterpret_cast<LPARAM>(&creation);
    LRESULT answer = 0;
    Window* window = sendAndFind(handle, WM_NCCREATE, 0, creationParameter, &answer);
    if (!answer) {
        abandonCreation(handle);
        return false;
    }
    if (!window || !calculateClientArea(handle)) return false;
    window = sendAndFind(handle, WM_CREATE, 0, creationParameter, &answer);
    if (answer == -1) {
        abandonCreation(handle);
        return false;
    }
    if (!window) return false;
    window->life = WindowLife::Alive;
    return true;
}

} // namespace

Window* sendAndFind(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    const LRESULT result = SendMessageA(handle, message, wParam, lParam);
    if (answer) *answer = result;
    return findWindow(handle);
}

void passFocusOnFrom(HWND handle, HWND parent) {
    if (!isDescendantOf(GetFocus(), handle)) return;
    const Window* heir = findWindow(parent);
    SetFocus(heir && heir->life != WindowLife::Destroying ? parent : nullptr);
}

Window* findWindow(HWND handle) {
    return windowTable().find(handle);
}

Window* topLevelOf(Window& window) {
    Window* current = &window;
    while (Window* parent = findWindow(current->parent))
        current = parent;
    return current;
}

Point clientOriginInTopLevel(const Window& window) {
    Point origin{0, 0};
    const Window* current = &window;
    while (const Window* parent = findWindow(current->parent)) {
        origin.x += current->rect.left + current->clientArea.left;
        origin.y += current->rect.top + current->clientArea.top;
        current = parent;
    }
    return origin;
}

bool isVisible(const Window& window) {
    for (const Window* current = &window; current; current = findWindow(current->parent))
        if (!(current->style & WS_VISIBLE)) return false;
    return true;
}

bool isDescendantOf(HWND handle, HWND ancestor) {
    for (Window* current = findWindow(handle); current; current = findWindow(current->parent))
        if (current->handle == ancestor) return true;
    return false;
}

std::vector<HWND> topLevelWindows() {
    return topLevelOrder();
}

void failNextWindowCreation() {
    layer().windows.creationFaultArmed = true;
}

ControlState* controlState(HWND handle) {
    Window* window = findWindow(handle);
    return window ? window->controlState.get() : nullptr;
}

void setControlState(HWND handle, std::unique_ptr<ControlState> state) {
    if (Window* window = findWindow(handle)) window->controlState = std::move(state);
}

} // namespace platform

using namespace platform;

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID parameter) {
    WindowClass* windowClass = findClass(className, instance);
    if (!windowClass) return nullptr;
    if ((style & WS_CHILD) && !findWindow(parent)) return nullptr;
    if (std::exchange(layer().windows.creationFaultArmed, false)) return nullptr;

    const Placement placement = placementFor(style, x, y, width, height);
    CREATESTRUCTA creation{parameter,   instance,         menu,
                           parent,      placement.height, placement.width,
                           placement.y, placement.x,      static_cast<LONG>(style),
                           windowName,  className,        exStyle};
    const HWND handle = placeWindow(*windowClass, creation, placement.placedByDesktop);
    if (!handle || !sendCreationMessages(handle, creation)) return nullptr;
    showNewWindow(handle, style);
    return findWindow(handle) ? handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND handle) {
    Window* window = findWindow(handle);
    if (!window || window->life == WindowLife::Destroying) return FALSE;
    window->life = WindowLife::Destroying;
    passFocusOnFrom(handle, window->parent);
    if (isDescendantOf(GetCapture(), handle)) ReleaseCapture();
    if (isVisible(*window)) invalidateBehind(*window);
    sendDestroy(handle);
    sendFinalDestroy(handle);
    release(handle);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND handle) {
    return findWindow(handle) != nullptr;
}

HWND WINAPI GetParent(HWND handle) {
    Window* window = findWindow(handle);
    return window ? window->parent : nullptr;
}
