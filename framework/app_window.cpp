// AppWindow's life: construction registers the window class and enters the object in
// windowRegistry; createWindow makes the top-level window; run is the program's one message
// loop, which calls a registered key's handler for each key-down message of that key.
#include "app_window.h"

#include <commctrl.h>
#include <cstring>
#include <objbase.h>

std::vector<AppWindow*> windowRegistry;
AppWindow* currentWindow = nullptr;

namespace {

constexpr DWORD defaultWindowStyle =
    WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

// Copies at most capacity - 1 characters and always terminates: a longer text keeps its start.
void copyText(char (&destination)[AppWindow::textCapacity], const char* source) {
    const char* text = source ? source : "";
    const std::size_t length = strnlen(text, AppWindow::textCapacity - 1);
    std::memcpy(destination, text, length);
    destination[length] = '\0';
}

// A key-down message, auto-repeated or not, Alt held or not. Only the program with the
// keyboard gets one, and it comes however short the press was.
bool isKeyDownMessage(const MSG& message, int virtualKey) {
    return (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
           message.wParam == static_cast<WPARAM>(virtualKey);
}

HICON loadClassIcon(HINSTANCE instance, int iconId) {
    return iconId != 0 ? LoadIconA(instance, MAKEINTRESOURCEA(iconId))
                       : LoadIconA(nullptr, IDI_APPLICATION);
}

} // namespace

AppWindow::AppWindow(HINSTANCE module, int iconId, int smallIconId, const char* name)
    : hInstance_(module) {
    InitCommonControls();
    CoInitialize(nullptr);
    copyText(className_, name);

    windowClass_.cbSize = sizeof(WNDCLASSEXA);
    windowClass_.style = CS_DBLCLKS;
    windowClass_.lpfnWndProc = windowProc;
    windowClass_.cbClsExtra = 0;
    windowClass_.cbWndExtra = 0;
    windowClass_.hInstance = hInstance_;
    windowClass_.hIcon = loadClassIcon(hInstance_, iconId);
    windowClass_.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour index plus one in place of a brush: the button-face colour.
    windowClass_.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass_.lpszMenuName = nullptr;
    windowClass_.lpszClassName = className_;
    windowClass_.hIconSm = loadClassIcon(hInstance_, smallIconId);

    if (!RegisterClassExA(&windowClass_)) throw "We kunnen de windowclasse niet registreren.";
    windowRegistry.push_back(this);
}

AppWindow::~AppWindow() {
    UnregisterClassA(className_, instance());
    // A registry that kept a dead object's address would hand it to the window procedure.
    std::erase(windowRegistry, this);
    if (currentWindow == this) currentWindow = nullptr;
}

void AppWindow::setTitle(const char* newTitle) {
    copyText(title_, newTitle);
}

void AppWindow::setSize(int newWidth, int newHeight) {
    width_ = newWidth;
    height_ = newHeight;
}

HWND AppWindow::createWindow(int styleToggle) {
    hwnd_ = CreateWindowExA(0, className_, title_,
                            static_cast<DWORD>(styleToggle) ^ defaultWindowStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, width_, height_, nullptr, nullptr, hInstance_, nullptr);
    return hwnd_;
}

int AppWindow::create(const char* newTitle, int newWidth, int newHeight, int styleToggle) {
    setTitle(newTitle);
    setSize(newWidth, newHeight);
    createWindow(styleToggle);
    return 0;
}

void AppWindow::addKeyHandler(int virtualKey, WindowHandler handler) {
    const std::size_t slot = keyCodes_.size();
    // Past the table's end nothing is registered, rather than writing beyond it.
    if (slot >= keyCapacity) return;
    keyHandlers_[slot] = handler;
    keyCodes_.push_back(virtualKey);
}

int AppWindow::run() {
    for (;;) {
        if (GetMessageA(&lastMessage_, nullptr, 0, 0) == 0)
            return static_cast<int>(lastMessage_.wParam);
        if (!IsDialogMessageA(hwnd_, &lastMessage_)) {
            TranslateMessage(&lastMessage_);
            DispatchMessageA(&lastMessage_);
        }
        // After every message, processed by IsDialogMessageA or not. The physical key state
        // (GetAsyncKeyState) would count a key pressed in another program and miss a tap
        // released before this point, so the message itself says whether the key went down.
        // Read the length afresh each time: a handler may register another key.
        for (std::size_t i = 0; i < keyCodes_.size(); ++i)
            if (isKeyDownMessage(lastMessage_, keyCodes_[i])) keyHandlers_[i](*this);
        if (lastMessage_.message == WM_CLOSE) return 0;
    }
}

void AppWindow::quit() {
    PostQuitMessage(0);
}
