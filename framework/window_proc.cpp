// windowProc, the one window procedure of every framework window. It finds the serving
// AppWindow (the one whose window the message is for, else the oldest registered one),
// makes it currentWindow, and routes the message: destruction, notifications, commands, the
// notification-area callback, and everything else through the general handler table and on
// to DefWindowProcA. It never keeps the serving object in a variable of its own: a handler
// or a platform call may run windowProc again, nested, and the outer call then goes on with
// whatever object the inner one left in currentWindow.
#include "app_window.h"

#include <commctrl.h>
#include <cstring>
#include <shellapi.h>

namespace {

constexpr UINT trayCallbackMessage = WM_USER + 5;

} // namespace

struct WindowRouting {
    // Makes the serving object currentWindow; answers the matched registry entry, or null.
    static AppWindow* findServingWindow(HWND hwnd) {
        if (!windowRegistry.empty()) currentWindow = windowRegistry.front();
        for (AppWindow* candidate : windowRegistry) {
            if (candidate->handle() == hwnd) {
                currentWindow = candidate;
                return candidate;
            }
        }
        return nullptr;
    }

    static LRESULT onDestroy(AppWindow* matched) {
        if (currentWindow->trayIconShown_) currentWindow->removeTrayIcon();
        // The window being destroyed still counts: one entry means the last window is going.
        if (windowRegistry.size() == 1) PostQuitMessage(0);
        SendMessageA(currentWindow->handle(), WM_QUIT, 0, 0);
        if (matched) std::erase(windowRegistry, matched);
        return 0;
    }

    static LRESULT onNotify(LPARAM lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == MCN_SELCHANGE)
            std::memcpy(&currentWindow->selectedDate_,
                        &reinterpret_cast<const NMSELCHANGE*>(lParam)->stSelStart,
                        sizeof(SYSTEMTIME));
        return 0;
    }

    static LRESULT onCommand(WPARAM wParam) {
        if (HIWORD(wParam) != BN_CLICKED) return 0;
        const int id = LOWORD(wParam);
        for (int slot = 0; slot < currentWindow->buttonSlots(); ++slot) {
            if (currentWindow->buttonIds_[slot] == id && currentWindow->buttonHandlers_[slot]) {
                currentWindow->buttonHandlers_[slot](*currentWindow);
                break;
            }
        }
        for (int slot = 0; slot < currentWindow->checkSlots(); ++slot) {
            if (currentWindow->checkIds_[slot] == id) {
                auto& state = currentWindow->checkStates_[slot];
                state = state == 0 ? 1 : 0;
                break;
            }
        }
        return 0;
    }

    static LRESULT onTrayCallback(LPARAM lParam) {
        if (lParam == WM_LBUTTONDOWN && currentWindow->trayLeftClickHandler_)
            currentWindow->trayLeftClickHandler_(*currentWindow);
        if (lParam == WM_RBUTTONDOWN && currentWindow->trayRightClickHandler_)
            currentWindow->trayRightClickHandler_(*currentWindow);
        return 0;
    }

    static LRESULT onOtherMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        for (int slot = 0; slot < currentWindow->messageCapacity_; ++slot)
            if (currentWindow->messageIds_[slot] == static_cast<int>(message) &&
                currentWindow->messageHandlers_[slot])
                currentWindow->messageHandlers_[slot](*currentWindow);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
};

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    AppWindow* matched = WindowRouting::findServingWindow(hwnd);
    // Only possible before any AppWindow exists; there is nobody to serve the message.
    if (!currentWindow) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY: return WindowRouting::onDestroy(matched);
    case WM_NOTIFY: return WindowRouting::onNotify(lParam);
    case WM_COMMAND: return WindowRouting::onCommand(wParam);
    case trayCallbackMessage: return WindowRouting::onTrayCallback(lParam);
    default: return WindowRouting::onOtherMessage(hwnd, message, wParam, lParam);
    }
}

void AppWindow::removeTrayIcon() {
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = hwnd_;
    record.uID = 0;
    Shell_NotifyIconA(NIM_DELETE, &record);
}
