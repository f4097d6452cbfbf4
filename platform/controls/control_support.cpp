// Helpers shared by the button, edit and progress procedures.
#include "controls/control_support.h"

#include "core/painting.h"

namespace platform {

bool notifyParent(HWND control, WORD code) {
    const HWND parent = GetParent(control);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                     reinterpret_cast<LPARAM>(control));
    return IsWindow(control);
}

Rect clientBounds(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    return {client.left, client.top, client.right, client.bottom};
}

std::string windowText(HWND control) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void paintWith(HWND control, const std::function<void(Canvas&, const Rect&)>& paint) {
    PAINTSTRUCT paintStruct;
    const HDC deviceContext = BeginPaint(control, &paintStruct);
    if (Canvas* canvas = canvasOf(deviceContext)) paint(*canvas, clientBounds(control));
    EndPaint(control, &paintStruct);
}

Point mousePosition(LPARAM lParam) {
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

} // namespace platform
