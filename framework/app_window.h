// AppWindow: one registered window class, its one top-level window, the child controls in
// it, the handler tables the application fills, and the message loop. Start reading at the
// constructor in app_window.cpp; messages are routed by windowProc in window_proc.cpp and
// controls are made in controls.cpp.
#pragma once

#include <string>
#include <vector>
#include <windows.h>

class AppWindow;

// A handler receives the AppWindow being served; a null handler marks an empty slot.
using WindowHandler = void (*)(AppWindow&);

class AppWindow {
public:
    AppWindow(HINSTANCE module, int iconId, int smallIconId, const char* name);
    ~AppWindow();
    // windowRegistry holds the object's address.
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // ---- window and loop (app_window.cpp) ----
    void setTitle(const char* newTitle);
    void setSize(int newWidth, int newHeight);
    HWND createWindow(int styleToggle);
    int create(const char* newTitle, int newWidth, int newHeight, int styleToggle);
    void addKeyHandler(int virtualKey, WindowHandler handler);
    int run();
    void quit();
    HWND handle() const { return hwnd_; }
    HINSTANCE instance() const { return hInstance_; }
    int buttonSlots() const { return buttonCapacity_; }
    int checkSlots() const { return checkCapacity_; }

    // ---- window procedure (window_proc.cpp) ----
    void removeTrayIcon();

    // ---- child controls (controls.cpp) ----
    int addButton(std::string caption, int x, int y, int controlWidth, int controlHeight,
                  WindowHandler handler);
    int addGroupBox(std::string caption, int x, int y, int controlWidth, int controlHeight);
    int addEdit(std::string text, int x, int y, int controlWidth, int controlHeight);
    int addProgressBar(int x, int y, int controlWidth, int controlHeight);
    LRESULT setProgress(unsigned int index, int position);
    std::string getText(int index, int bufferSize);
    void setButtonIcon(int index, int iconId);
    void focusControl(int kind, int index);

    friend struct WindowRouting;
    // Tests reach the tables that no operation of this program fills.
    friend struct AppWindowTestAccess;

    static constexpr int keyCapacity = 32;
    static constexpr int textCapacity = 64;

private:
    // The slots of the handler tables; the message table is larger than its slots in use.
    static constexpr int buttonSlotCount = 32;
    static constexpr int checkSlotCount = 5;
    static constexpr int messageSlotCount = 5;
    static constexpr int messageTableSize = 32;

    HWND createControl(const char* controlClass, const char* text, DWORD style, int x, int y,
                       int controlWidth, int controlHeight, int id);

    std::vector<int> buttonIds_ = std::vector<int>(buttonSlotCount, 0);
    std::vector<int> checkIds_ = std::vector<int>(checkSlotCount, 0);
    std::vector<int> messageIds_ = std::vector<int>(messageSlotCount, 0);
    std::vector<unsigned char> checkStates_ = std::vector<unsigned char>(checkSlotCount, 0);
    WindowHandler buttonHandlers_[buttonSlotCount] = {};
    WindowHandler keyHandlers_[keyCapacity] = {};
    WindowHandler messageHandlers_[messageTableSize] = {};
    WindowHandler trayLeftClickHandler_ = nullptr;
    WindowHandler trayRightClickHandler_ = nullptr;
    std::vector<int> keyCodes_;
    bool trayIconShown_ = false;
    SYSTEMTIME selectedDate_{};
    HWND hwnd_ = nullptr;
    std::vector<HWND> buttonHandles_ = std::vector<HWND>(buttonSlotCount, nullptr);
    std::vector<HWND> editHandles_;
    std::vector<HWND> groupBoxHandles_;
    std::vector<HWND> progressBarHandles_;
    WNDCLASSEXA windowClass_{}; // filled by the constructor from its arguments
    MSG lastMessage_{};
    HINSTANCE hInstance_ = nullptr;
    char className_[textCapacity] = {};
    char title_[textCapacity] = "Please use setTitle(char*) to set window title";
    int height_ = 100;
    int width_ = 500;
    int editCount_ = 0;
    int groupBoxCount_ = 0;
    int buttonCount_ = 0;
    int messageCapacity_ = messageSlotCount;
    int checkCapacity_ = checkSlotCount;
    int buttonCapacity_ = buttonSlotCount;
};

// Every live AppWindow, in construction order.
extern std::vector<AppWindow*> windowRegistry;
// The AppWindow the window procedure is serving.
extern AppWindow* currentWindow;

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
