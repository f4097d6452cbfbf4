// The window tree: creating windows (with the messages the platform sends during creation),
// destroying them (parent's WM_DESTROY, the children, then WM_NCDESTROY), and the plain
// queries and setters on a window. Handles are generation-checked, so every function here
// fails like the platform (0, FALSE, null) for a destroyed or made-up handle.
#include "frame_metrics.h"
#include "layer_state.h"
#include "message_queue.h"
#include "paint.h"
#include "resources/handle_table.h"
#include "resources/icons.h"
#include "text/text_buffer.h"
#include "window.h"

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

// Where the platform would put a new overlapped window: a cascade from the top left.
Point defaultPosition() {
    const int offset = 26 * (1 + layer().windows.cascadeStep++ % 8);
    return {offset, offset};
}

void sendClientGeometry(HWND handle) {
    Window* window = findWindow(handle);
    if (!window) return;
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(window->clientWidth(), window->clientHeight()));
    window = findWindow(handle);
    if (!window) return;
    const Point origin{window->rect.left + window->clientArea.left,
                       window->rect.top + window->clientArea.top};
    SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

// Asks the window's procedure for its client area, as WM_NCCALCSIZE does on the platform.
void calculateClientArea(HWND handle) {
    Window* window = findWindow(handle);
    RECT rect{window->rect.left, window->rect.top, window->rect.right, window->rect.bottom};
    SendMessageA(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
    if ((window = findWindow(handle)))
        window->clientArea = Rect{rect.left, rect.top, rect.right, rect.bottom}.offset(
            -window->rect.left, -window->rect.top);
}

void applyMinMaxInfo(HWND handle) {
    Window* window = findWindow(handle);
    if (!(window->style & WS_THICKFRAME) && (window->style & WS_CAPTION) != WS_CAPTION) return;
    MINMAXINFO info{};
    info.ptMaxSize = {GetSystemMetrics(0) + 16, GetSystemMetrics(1) + 16};
    info.ptMaxPosition = {-8, -8};
    info.ptMinTrackSize = {136, 39};
    info.ptMaxTrackSize = {GetSystemMetrics(0) + 24, GetSystemMetrics(1) + 24};
    SendMessageA(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!(window = findWindow(handle))) return;
    const int width =
        std::clamp(window->rect.width(), static_cast<int>(info.ptMinTrackSize.x),
                   static_cast<int>(std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x)));
    const int height =
        std::clamp(window->rect.height(), static_cast<int>(info.ptMinTrackSize.y),
                   static_cast<int>(std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y)));
    window->rect.right = window->rect.left + width;
    window->rect.bottom = window->rect.top + height;
}

// A top-level window shown for the first time: shown, activated, then told its geometry.
void showFirstTime(HWND handle) {
    SendMessageA(handle, WM_SHOWWINDOW, TRUE, 0);
    if (!findWindow(handle)) return;
    SendMessageA(handle, WM_ACTIVATE, WA_ACTIVE, 0);
    if (Window* window = findWindow(handle)) window->geometryReported = true;
    sendClientGeometry(handle);
}

void openOnDisplay(Window& window) {
    TopLevelWindow description;
    description.title = window.text;
    description.position = window.placedByDesktop ? TopLevelWindow::desktopChooses
                                                  : Point{window.rect.left + window.clientArea.left,
                                                          window.rect.top + window.clientArea.top};
    description.clientWidth = window.clientWidth();
    description.clientHeight = window.clientHeight();
    description.visible = (window.style & WS_VISIBLE) != 0;
    description.resizable = (window.style & WS_THICKFRAME) != 0;
    description.maximizeBox = (window.style & WS_MAXIMIZEBOX) != 0;
    description.minimizeBox = (window.style & WS_MINIMIZEBOX) != 0;
    display().openWindow(window.handle, description);
    display().setIcons(window.handle, findIcon(window.windowClass->icon),
                       findIcon(window.windowClass->smallIcon));
}

// WM_DESTROY goes to the whole tree first, each window before its children, so a parent's
// handler still finds its children alive.
void sendDestroy(HWND handle) {
    SendMessageA(handle, WM_DESTROY, 0, 0);
    Window* window = findWindow(handle);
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
    if (window->isTopLevel()) display().closeWindow(handle);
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

// ---- creation ------------------------------------------------------------------------------

struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool placedByDesktop = false;
};

// CW_USEDEFAULT puts a child at 0,0 with no size, and a top-level window where the desktop's
// cascade says, 640 x 480.
Placement placementFor(DWORD style, int x, int y, int width, int height) {
    Placement placement{x, y, width, height};
    if (style & WS_CHILD) {
        if (x == CW_USEDEFAULT) placement.x = placement.y = 0;
        if (width == CW_USEDEFAULT) placement.width = placement.height = 0;
        return placement;
    }
    if (x == CW_USEDEFAULT) {
        const Point position = defaultPosition();
        placement.x = position.x;
        placement.y = position.y;
        placement.placedByDesktop = true;
    }
    if (width == CW_USEDEFAULT) placement.width = 640, placement.height = 480;
    return placement;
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

// WM_GETMINMAXINFO (a window without a parent), WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE.
// Answers whether the window lives on: its procedure may refuse to be created, or destroy it.
bool sendCreationMessages(HWND handle, CREATESTRUCTA& creation) {
    if (!findWindow(creation.hwndParent)) applyMinMaxInfo(handle);
    if (!findWindow(handle)) return false;
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&creation))) {
        abandonCreation(handle);
        return false;
    }
    if (!findWindow(handle)) return false;
    calculateClientArea(handle);
    if (!findWindow(handle)) return false;
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation)) == -1) {
        abandonCreation(handle);
        return false;
    }
    Window* window = findWindow(handle);
    if (!window) return false;
    window->life = WindowLife::Alive;
    return true;
}

// A child hears of its geometry at once and then of being shown; a top-level window hears of
// its geometry only once it is shown, after its activation. `style` is the style the window
// was created with.
void showNewWindow(HWND handle, DWORD style) {
    Window* window = findWindow(handle);
    if (window->isTopLevel()) {
        openOnDisplay(*window);
        if (style & WS_VISIBLE) showFirstTime(handle);
    } else {
        sendClientGeometry(handle);
        if ((style & WS_VISIBLE) && findWindow(handle))
            SendMessageA(handle, WM_SHOWWINDOW, TRUE, 0);
    }
    if ((window = findWindow(handle)) && isVisible(*window)) invalidateWholeWindow(*window);
}

// A window going away (destroyed or hidden) that holds the focus, or holds the window that
// does, gives it to its parent, as the platform does: the form keeps the keyboard.
void passFocusOnFrom(HWND handle, HWND parent) {
    if (!isDescendantOf(GetFocus(), handle)) return;
    const Window* heir = findWindow(parent);
    SetFocus(heir && heir->life != WindowLife::Destroying ? parent : nullptr);
}

} // namespace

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

BOOL WINAPI ShowWindow(HWND handle, int command) {
    Window* window = findWindow(handle);
    if (!window) return FALSE;
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    if (show == wasVisible) return wasVisible;
    if (!show && isVisible(*window)) invalidateBehind(*window);
    // A top-level window's focus follows the display's activation instead.
    if (!show && !window->isTopLevel()) passFocusOnFrom(handle, window->parent);
    if (!(window = findWindow(handle))) return wasVisible;
    const bool firstShow = show && window->isTopLevel() && !window->geometryReported;
    if (window->isTopLevel() && !firstShow) SendMessageA(handle, WM_SHOWWINDOW, show, 0);
    if (!(window = findWindow(handle))) return wasVisible;
    window->style = show ? (window->style | WS_VISIBLE) : (window->style & ~WS_VISIBLE);
    if (window->isTopLevel()) display().setVisible(handle, show);
    if (firstShow) showFirstTime(handle);
    if (!(window = findWindow(handle))) return wasVisible;
    if (show && isVisible(*window)) invalidateWholeWindow(*window);
    return wasVisible;
}

BOOL WINAPI IsWindowVisible(HWND handle) {
    Window* window = findWindow(handle);
    return window && isVisible(*window);
}

BOOL WINAPI EnableWindow(HWND handle, BOOL enable) {
    Window* window = findWindow(handle);
    if (!window) return FALSE;
    const bool wasDisabled = (window->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled;
    window->style = enable ? (window->style & ~WS_DISABLED) : (window->style | WS_DISABLED);
    if (!enable) {
        // A press or drag the window was in the middle of ends first; a disabled window
        // keeps no focus, and none goes elsewhere.
        SendMessageA(handle, WM_CANCELMODE, 0, 0);
        if (isDescendantOf(GetFocus(), handle)) SetFocus(nullptr);
    }
    SendMessageA(handle, WM_ENABLE, enable, 0);
    if ((window = findWindow(handle)) && isVisible(*window)) invalidateWholeWindow(*window);
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND handle) {
    Window* window = findWindow(handle);
    return window && !(window->style & WS_DISABLED);
}

BOOL WINAPI MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
    Window* window = findWindow(handle);
    if (!window) return FALSE;
    if (repaint && isVisible(*window)) invalidateBehind(*window);
    window->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    calculateClientArea(handle);
    if (!(window = findWindow(handle))) return TRUE;
    if (window->isTopLevel()) resizeSurface(*window);
    sendClientGeometry(handle);
    if (repaint && (window = findWindow(handle)) && isVisible(*window))
        invalidateWholeWindow(*window);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect) {
    Window* window = findWindow(handle);
    if (!window || !rect) return FALSE;
    Rect screen = window->rect;
    if (!window->isTopLevel()) {
        const Window* top = topLevelOf(*window);
        const Point origin = clientOriginInTopLevel(*findWindow(window->parent));
        screen = screen.offset(origin.x + top->rect.left + top->clientArea.left,
                               origin.y + top->rect.top + top->clientArea.top);
    }
    *rect = {screen.left, screen.top, screen.right, screen.bottom};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
    Window* window = findWindow(handle);
    if (!window || !rect) return FALSE;
    *rect = {0, 0, window->clientWidth(), window->clientHeight()};
    return TRUE;
}

int WINAPI GetDlgCtrlID(HWND handle) {
    Window* window = findWindow(handle);
    return window && !window->isTopLevel() ? window->id : 0;
}

LONG WINAPI GetWindowLongA(HWND handle, int index) {
    Window* window = findWindow(handle);
    if (!window) return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG>(window->exStyle);
    case GWL_ID: return window->id;
    case GWLP_USERDATA: return window->userData;
    default: return 0;
    }
}

LONG WINAPI SetWindowLongA(HWND handle, int index, LONG value) {
    Window* window = findWindow(handle);
    if (!window) return 0;
    LONG previous = 0;
    switch (index) {
    case GWL_STYLE:
        previous = static_cast<LONG>(window->style);
        window->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        previous = static_cast<LONG>(window->exStyle);
        window->exStyle = static_cast<DWORD>(value);
        break;
    case GWL_ID:
        previous = window->id;
        window->id = value;
        break;
    case GWLP_USERDATA:
        previous = window->userData;
        window->userData = value;
        break;
    default: return 0;
    }
    return previous;
}

int WINAPI GetWindowTextA(HWND handle, LPSTR buffer, int bufferSize) {
    if (!buffer || bufferSize <= 0) return 0;
    if (!IsWindow(handle)) {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<int>(
        SendMessageA(handle, WM_GETTEXT, bufferSize, reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND handle) {
    return static_cast<int>(SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextA(HWND handle, LPCSTR text) {
    if (!IsWindow(handle)) return FALSE;
    return static_cast<BOOL>(SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetClassNameA(HWND handle, LPSTR buffer, int bufferSize) {
    Window* window = findWindow(handle);
    if (!window || bufferSize <= 0) return 0;
    return static_cast<int>(
        copyToBuffer(window->windowClass->name, buffer, static_cast<std::size_t>(bufferSize)));
}
