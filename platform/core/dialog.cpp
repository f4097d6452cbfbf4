// IsDialogMessageA: the dialog keyboard interface for a top-level window with controls.
// (Tab navigation and the Enter and Escape commands arrive with the controls.)
#include <windows.h>

BOOL WINAPI IsDialogMessageA(HWND, LPMSG) {
    return FALSE;
}
