// Only Win32 calls that also work across processes (a message the platform marshals, a style
// read with GetWindowLongA), since on Windows the describer is a program of its own.
#include "form_description.h"

#include <commctrl.h>
#include <cstdio>

namespace formdescription {
namespace {

BOOL CALLBACK collectControl(HWND control, LPARAM found) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(control);
    return TRUE;
}

std::vector<HWND> controlsOf(HWND mainWindow) {
    std::vector<HWND> controls;
    EnumChildWindows(mainWindow, collectControl, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

std::string classOf(HWND control) {
    char name[64] = "";
    GetClassNameA(control, name, sizeof name);
    return name;
}

std::string textOf(HWND control) {
    char text[1024] = "";
    SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// Quoted, with every byte outside printable ASCII as \xNN so that code page 1252 text reads
// the same whatever the terminal.
std::string quoted(const std::string& text) {
    std::string shown = "\"";
    for (const unsigned char byte : text) {
        char escaped[8];
        if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\')
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        else
            std::snprintf(escaped, sizeof escaped, "%c", byte);
        shown += escaped;
    }
    return shown + "\"";
}

unsigned long styleOf(HWND control, int which) {
    return static_cast<DWORD>(GetWindowLongA(control, which));
}

std::string describeControl(HWND mainWindow, HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, mainWindow, reinterpret_cast<POINT*>(&rect), 2);
    char line[256];
    std::snprintf(line, sizeof line, " %ld %ld %ld %ld style 0x%08lX ex 0x%08lX id %d",
                  static_cast<long>(rect.left), static_cast<long>(rect.top),
                  static_cast<long>(rect.right - rect.left),
                  static_cast<long>(rect.bottom - rect.top), styleOf(control, GWL_STYLE),
                  styleOf(control, GWL_EXSTYLE), GetDlgCtrlID(control));
    return classOf(control) + " " + quoted(textOf(control)) + line;
}

std::string describeBar(HWND bar) {
    char line[128];
    std::snprintf(line, sizeof line, "bar range %ld %ld step %ld position %ld",
                  static_cast<long>(SendMessageA(bar, PBM_GETRANGE, TRUE, 0)),
                  static_cast<long>(SendMessageA(bar, PBM_GETRANGE, FALSE, 0)),
                  static_cast<long>(SendMessageA(bar, PBM_GETSTEP, 0, 0)),
                  static_cast<long>(SendMessageA(bar, PBM_GETPOS, 0, 0)));
    return line;
}

} // namespace

std::vector<std::string> describeForm(HWND mainWindow) {
    std::vector<std::string> lines;
    const std::vector<HWND> controls = controlsOf(mainWindow);
    for (HWND control : controls)
        lines.push_back(describeControl(mainWindow, control));
    for (HWND control : controls)
        if (classOf(control) == PROGRESS_CLASSA) lines.push_back(describeBar(control));
    return lines;
}

std::vector<std::string> editTexts(HWND mainWindow) {
    std::vector<std::string> texts;
    for (HWND control : controlsOf(mainWindow))
        if (classOf(control) == "Edit") texts.push_back(textOf(control));
    return texts;
}

} // namespace formdescription
