// What the control procedures share: telling the parent, their text, and painting through the
// canvas that BeginPaint hands out.
#pragma once

#include "drawing/canvas.h"
#include "drawing/geometry.h"

#include <functional>
#include <string>
#include <windows.h>

namespace platform {

// Sends WM_COMMAND(MAKEWPARAM(id, code), control) to the control's parent. Answers whether
// the control still exists afterwards: the parent's handler may have destroyed it.
bool notifyParent(HWND control, WORD code);

Rect clientBounds(HWND control);

// The control's text, as GetWindowTextA gives it.
std::string windowText(HWND control);

// Runs `paint` between BeginPaint and EndPaint with the window's canvas and client bounds.
void paintWith(HWND control, const std::function<void(Canvas&, const Rect&)>& paint);

// The mouse position of a mouse message, in client coordinates.
Point mousePosition(LPARAM lParam);

} // namespace platform
