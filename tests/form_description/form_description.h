// The form as the running program built it, read back through the platform's own calls only,
// so that the Windows program under Wine and ours on Linux describe themselves the same way
// and are held against one expected text (expected_form.txt beside this file).
#pragma once

#include <string>
#include <vector>
#include <windows.h>

namespace formdescription {

// One line per control in the order the platform enumerates them: class, text, position and
// size in the main window's client area, style, extended style, control id. Then one line for each
// progress bar's range, step and position.
std::vector<std::string> describeForm(HWND mainWindow);

// The edit boxes' texts in enumeration order, as WM_GETTEXT answers them.
std::vector<std::string> editTexts(HWND mainWindow);

} // namespace formdescription
