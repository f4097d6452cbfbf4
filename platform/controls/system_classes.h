// The window classes every program gets without registering them: "Button", "Edit" and
// "msctls_progress32", each with its own window procedure, as on the platform.
#pragma once

#include <windows.h>

namespace platform {

LRESULT CALLBACK buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK progressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform
