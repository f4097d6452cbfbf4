// Everything the layer remembers between calls, held in one place, as Dear ImGui holds its
// state in one context: the display, the clock, windows and classes, the queue, input,
// painting, focus and key state. Each part of the core reads its own piece through layer();
// startAfresh() replaces the whole of it, which is how a test gets a fresh layer.
#pragma once

#include "accessibility_events.h"
#include "clock.h"
#include "display/display.h"
#include "drawing/canvas.h"
#include "drawing/text_measure.h"
#include "resources/handle_table.h"
#include "window.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct WindowTree {
    HandleTable<Window, HWND> table;
    std::vector<HWND> topLevelOrder; // creation order
    int cascadeStep = 0;             // how many windows the desktop has placed so far
    bool creationFaultArmed = false; // the next CreateWindowExA fails (tests)
};

struct ClassTable {
    std::vector<std::unique_ptr<WindowClass>> programClasses;
    std::vector<std::unique_ptr<WindowClass>> systemClasses;
    ATOM nextAtom = MAXINTATOM;
};

// A message made from display input; for a key message, the modifiers held when its key went
// down or up (what GetKeyState says while it is handled) and the characters its press made
// (what TranslateMessage posts for it); for a WM_PASTE, the text pasted.
struct InputMessage {
    MSG message;
    ModifierKeys modifiers;
    std::string text;
};

// The display's paste whose WM_PASTE is being dispatched: what that window pastes.
struct PasteBeingHandled {
    HWND window = nullptr;
    std::string text;
};

struct MessageQueue {
    std::deque<MSG> posted;
    std::deque<InputMessage> input;
    bool quitRequested = false;
    int quitCode = 0;
    // The input message last retrieved: a key's characters, for TranslateMessage.
    InputMessage lastRetrievedInput{};
    PasteBeingHandled pasteBeingHandled;
};

struct LastPress {
    HWND window = nullptr;
    MouseButton button = MouseButton::Left;
    std::uint32_t time = 0;
    Point position;
    bool valid = false; // false after a double click: a third press starts a new sequence
};

struct InputState {
    WPARAM buttonsDown = 0;
    HWND hovered = nullptr; // the window the pointer was last over
    LastPress lastPress;
};

struct PaintState {
    std::map<HDC, std::unique_ptr<Canvas>> canvases; // between BeginPaint and EndPaint
    std::uintptr_t nextDeviceContext = 1;
};

struct KeyboardState {
    HWND focus = nullptr;
    HWND capture = nullptr;
    std::array<BYTE, 256> threadKeys{}; // GetKeyState: down bit 0x80, toggle bit 0x01
};

// A request to the notification area, which no display of ours has: kept so that a test can
// see what a program asked of it.
struct NotificationIconRequest {
    DWORD message; // NIM_ADD, NIM_MODIFY, NIM_DELETE
    HWND window;
    UINT id;
    DWORD size; // cbSize
    friend bool operator==(const NotificationIconRequest&,
                           const NotificationIconRequest&) = default;
};

struct LayerState {
    explicit LayerState(Clock timeSource = Clock::monotonic()) : clock(timeSource) {}

    Clock clock;
    std::unique_ptr<DisplayBackend> display; // installed at start-up, or by a test
    // What the display shows, chosen with it: it measures text and makes the surfaces; before
    // the windows, whose surfaces refer to its measure, so that it outlives them.
    std::unique_ptr<Medium> medium;
    WindowTree windows;
    ClassTable classes;
    MessageQueue queue;
    InputState input;
    PaintState paint;
    KeyboardState keyboard;
    std::vector<std::function<void()>> firstIdleTasks;
    AccessibilityObserver accessibilityObserver = nullptr;
    bool componentRuntimeStarted = false; // CoInitialize has been called
    std::vector<NotificationIconRequest> notificationIconRequests;
};

LayerState& layer();

// Forgets every window, class, message, key and painting, the display, and what the resources
// below hold (icons and their bitmaps); time is read from `clock`. A display is installed
// next (useDisplay) before the layer is used again.
void startAfresh(Clock clock);

} // namespace platform
