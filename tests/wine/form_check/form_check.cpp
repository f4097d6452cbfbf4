// A Windows console program that looks at a running Velmora from outside, in the same Wine
// prefix: `form_check describe` prints the form (one line per control, then the bar);
// `form_check state` prints the focused control's index, the edit boxes' texts and where the
// main window's client area lies on the screen. Exit code 2 when no Velmora window is there.
#include "form_description.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

namespace {

struct FocusSearch {
    HWND focus;
    int index;
    int found;
};

BOOL CALLBACK findFocus(HWND control, LPARAM lParam) {
    auto* search = reinterpret_cast<FocusSearch*>(lParam);
    if (control == search->focus) search->found = search->index;
    ++search->index;
    return TRUE;
}

// -1 when no control of the window has the focus.
int focusedControlIndex(HWND mainWindow) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(mainWindow, nullptr), &info)) return -1;
    FocusSearch search{info.hwndFocus, 0, -1};
    EnumChildWindows(mainWindow, findFocus, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void printState(HWND mainWindow) {
    std::printf("focus %d\n", focusedControlIndex(mainWindow));
    for (const std::string& text : formdescription::editTexts(mainWindow)) {
        std::printf("edit");
        for (const unsigned char byte : text)
            std::printf(" %02X", byte);
        std::printf("\n");
    }
    POINT origin{0, 0};
    ClientToScreen(mainWindow, &origin);
    RECT client;
    GetClientRect(mainWindow, &client);
    std::printf("client %ld %ld %ld %ld\n", static_cast<long>(origin.x),
                static_cast<long>(origin.y), static_cast<long>(client.right),
                static_cast<long>(client.bottom));
}

} // namespace

int main(int argc, char** argv) {
    const HWND mainWindow = FindWindowA("Classname", "Velmora 2 - Quillbrook Development");
    if (!mainWindow) {
        std::fprintf(stderr, "form_check: no Velmora window\n");
        return 2;
    }
    if (argc == 2 && std::strcmp(argv[1], "describe") == 0) {
        for (const std::string& line : formdescription::describeForm(mainWindow))
            std::printf("%s\n", line.c_str());
    } else if (argc == 2 && std::strcmp(argv[1], "state") == 0) {
        printState(mainWindow);
    } else {
        std::fprintf(stderr, "usage: form_check describe|state\n");
        return 2;
    }
    return 0;
}
