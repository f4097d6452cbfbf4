// The window classes every program gets without registering them: "Button", "Edit" and
// "msctls_progress32", each with its own window procedure, as on the platform. The core keeps
// them; the program's start-up code and the test reset hand them over.
#pragma once

#include <windows.h>

namespace platform {

// Hands the three classes to the core; again is harmless.
void registerSystemClasses();

LRESULT CALLBACK buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK progressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform
