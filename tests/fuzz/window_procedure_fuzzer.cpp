// libFuzzer target for every window procedure of the layer ("Button" in its kinds, "Edit",
// "msctls_progress32", DefWindowProcA) and the framework's windowProc behind the program's
// own form: random messages with random wParam and lParam, sent to live windows, destroyed
// windows and invented handles. Where a message takes a pointer, it gets a valid one (of the
// kind the message names); everything else is any value at all.
#include "app/input_form.h"
#include "framework/app_window.h"
#include "fuzz_input.h"
#include "resource_ids.h"

#include <commctrl.h>
#include <cstdint>
#include <string>
#include <vector>
#include <win32_testing.h>
#include <windows.h>

namespace {

// Room for whatever a message's pointer may name, zeroed for each message.
union PointedTo {
    CREATESTRUCTA creation;
    MINMAXINFO sizes;
    RECT rectangles[3];
    NMSELCHANGE notification;
    MSG message;
    DWORD numbers[2];
    char text[64];
};

class Windows {
public:
    explicit Windows(FuzzInput& input)
        : form(GetModuleHandleA(nullptr), IDI_VELMORA_LARGE, IDI_VELMORA_SMALL, "Classname") {
        form.create("Velmora fuzz", 485, 125, 0);
        buildInputForm(form);
        // The form's controls, found where they lie: the boxes, the heart, the bar.
        const POINT controls[] = {{100, 34}, {360, 34}, {238, 33}, {100, 75}};
        for (const POINT point : controls)
            handles.push_back(win32testing::windowUnder(form.handle(), point.x, point.y));
        handles.push_back(form.handle());

        WNDCLASSEXA plainClass{};
        plainClass.cbSize = sizeof plainClass;
        plainClass.lpfnWndProc = DefWindowProcA;
        plainClass.lpszClassName = "FuzzPlain";
        RegisterClassExA(&plainClass);
        const HWND plain = CreateWindowExA(0, "FuzzPlain", "plain", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                           100, nullptr, nullptr, nullptr, nullptr);
        handles.push_back(plain);
        const struct {
            const char* className;
            DWORD style;
        } kinds[] = {{"Button", BS_PUSHBUTTON},
                     {"Button", BS_GROUPBOX},
                     {"Button", BS_ICON},
                     {"Edit", ES_AUTOHSCROLL},
                     {"msctls_progress32", 0}};
        for (const auto& kind : kinds) {
            const HWND child =
                CreateWindowExA(0, kind.className, "x", WS_CHILD | WS_VISIBLE | kind.style, 5, 5,
                                50, 20, plain, reinterpret_cast<HMENU>(7), nullptr, nullptr);
            handles.push_back(child);
            // Some die at once: their handles stay, destroyed.
            if (input.choose(4) == 0) DestroyWindow(child);
        }
        // Handles nobody made: small numbers, large ones, and neighbours of real ones.
        handles.push_back(reinterpret_cast<HWND>(std::uintptr_t{1}));
        handles.push_back(reinterpret_cast<HWND>(std::uintptr_t{0xFFFFFFFF}));
        handles.push_back(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(plain) + 1));
        handles.push_back(
            reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(plain) ^ 0x10000));
    }

    HWND pick(FuzzInput& input) {
        if (input.choose(16) == 0)
            return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(input.number()));
        return handles[input.choose(handles.size())];
    }

private:
    AppWindow form;
    std::vector<HWND> handles;
};

constexpr UINT knownMessages[] = {
    WM_NULL,           WM_CREATE,        WM_DESTROY,       WM_MOVE,        WM_SIZE,
    WM_ACTIVATE,       WM_SETFOCUS,      WM_KILLFOCUS,     WM_ENABLE,      WM_SETTEXT,
    WM_GETTEXT,        WM_GETTEXTLENGTH, WM_PAINT,         WM_CLOSE,       WM_QUIT,
    WM_ERASEBKGND,     WM_SHOWWINDOW,    WM_GETMINMAXINFO, WM_NEXTDLGCTL,  WM_SETICON,
    WM_NOTIFY,         WM_NCCREATE,      WM_NCDESTROY,     WM_NCCALCSIZE,  WM_NCHITTEST,
    WM_GETDLGCODE,     WM_KEYDOWN,       WM_KEYUP,         WM_CHAR,        WM_SYSKEYDOWN,
    WM_SYSKEYUP,       WM_SYSCHAR,       WM_COMMAND,       WM_SYSCOMMAND,  WM_MOUSEMOVE,
    WM_LBUTTONDOWN,    WM_LBUTTONUP,     WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
    WM_CAPTURECHANGED, WM_MOUSELEAVE,    WM_CUT,           WM_COPY,        WM_PASTE,
    WM_CLEAR,          BM_CLICK,         BM_GETIMAGE,      BM_SETIMAGE,    EM_GETSEL,
    EM_SETSEL,         EM_LIMITTEXT,     EM_GETLIMITTEXT,  DM_GETDEFID,    PBM_SETRANGE,
    PBM_SETPOS,        PBM_DELTAPOS,     PBM_SETSTEP,      PBM_STEPIT,     PBM_GETRANGE,
    PBM_GETPOS};

bool takesPointer(UINT message) {
    switch (message) {
    case WM_CREATE:
    case WM_NCCREATE:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETMINMAXINFO:
    case WM_NCCALCSIZE:
    case WM_NOTIFY:
    case WM_GETDLGCODE:
    case EM_GETSEL:
    case PBM_GETRANGE: return true;
    default: return false;
    }
}

// wParam or lParam that the message reads as a pointer, made valid; the other one stays random.
void pointTheParameters(UINT message, FuzzInput& input, PointedTo& pointed, std::string& text,
                        WPARAM& wParam, LPARAM& lParam) {
    pointed = PointedTo{};
    const auto at = [&](auto* pointer) { return reinterpret_cast<LPARAM>(pointer); };
    switch (message) {
    case WM_CREATE:
    case WM_NCCREATE:
        text = input.text(16);
        pointed.creation.lpszName = input.choose(2) ? text.c_str() : MAKEINTRESOURCEA(input.word());
        pointed.creation.cx = static_cast<int>(input.number());
        pointed.creation.cy = static_cast<int>(input.number());
        pointed.creation.style = static_cast<LONG>(input.number());
        lParam = at(&pointed.creation);
        break;
    case WM_SETTEXT:
        text = input.text(40);
        lParam = input.choose(8) ? at(text.c_str()) : 0;
        break;
    case WM_GETTEXT:
        wParam = input.choose(sizeof pointed.text + 1);
        lParam = input.choose(8) ? at(pointed.text) : 0;
        break;
    case WM_GETMINMAXINFO: lParam = at(&pointed.sizes); break;
    case WM_NCCALCSIZE: lParam = at(pointed.rectangles); break;
    case WM_NOTIFY:
        pointed.notification.nmhdr.code = input.choose(2) ? MCN_SELCHANGE : input.number();
        lParam = input.choose(8) ? at(&pointed.notification) : 0;
        break;
    case WM_GETDLGCODE: lParam = input.choose(2) ? at(&pointed.message) : 0; break;
    case EM_GETSEL:
        wParam = input.choose(2) ? static_cast<WPARAM>(at(&pointed.numbers[0])) : 0;
        lParam = input.choose(2) ? at(&pointed.numbers[1]) : 0;
        break;
    case PBM_GETRANGE: lParam = input.choose(2) ? at(pointed.numbers) : 0; break;
    default: break;
    }
}

void sendOne(Windows& windows, FuzzInput& input) {
    const HWND target = windows.pick(input);
    const UINT message = input.choose(4)   ? input.pick(knownMessages)
                         : input.choose(2) ? input.word()
                                           : input.number();
    WPARAM wParam = input.choose(2) ? input.byte() : input.number();
    LPARAM lParam = input.choose(2) ? input.byte() : static_cast<LPARAM>(input.number());
    PointedTo pointed;
    std::string text;
    pointTheParameters(message, input, pointed, text, wParam, lParam);
    // A posted message outlives these pointers: only messages without one are posted.
    if (!takesPointer(message) && input.choose(4) == 0)
        PostMessageA(target, message, wParam, lParam);
    else
        SendMessageA(target, message, wParam, lParam);
}

void dispatchQueued() {
    MSG message;
    for (int i = 0; i < 50 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    win32testing::reset();
    windowRegistry.clear();
    currentWindow = nullptr;
    FuzzInput input(data, size);
    {
        Windows windows(input);
        for (int steps = 0; steps < 64 && !input.empty(); ++steps) {
            if (input.choose(8) == 0)
                dispatchQueued();
            else
                sendOne(windows, input);
        }
    }
    win32testing::reset();
    return 0;
}
