// The child controls of an AppWindow: push buttons with a click handler (command id 1000 +
// slot), group boxes, edit boxes and progress bars, each kind numbered from 0 in creation
// order; and the few operations on them the application uses.
#include "app_window.h"

#include <commctrl.h>
#include <memory>

namespace {

// The command id a button carries: slot 0 gets 1000, slot 3 gets 1003.
constexpr int firstButtonId = 1000;

} // namespace

// Every control is a child of hwnd_, so createWindow must have run first; for a child window the
// HMENU argument carries its control id.
HWND AppWindow::createControl(const char* controlClass, const char* text, DWORD style, int x, int y,
                              int controlWidth, int controlHeight, int id) {
    return CreateWindowExA(0, controlClass, text, style, x, y, controlWidth, controlHeight, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

int AppWindow::addButton(std::string caption, int x, int y, int controlWidth, int controlHeight,
                         WindowHandler handler) {
    // The slot is the number of buttons made so far, so slots fill 0, 1, 2 without gaps.
    const int slot = buttonCount_;
    // All slots taken: nothing is created or recorded.
    if (slot >= buttonCapacity_) return -1;
    // The id and handle are written before success is known; on failure the count stays put, so
    // the next addButton reuses and overwrites that slot.
    buttonIds_[slot] = firstButtonId + slot;
    const HWND button =
        createControl("Button", caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                      x, y, controlWidth, controlHeight, buttonIds_[slot]);
    buttonHandles_[slot] = button;
    if (!button) return -1;
    // The handler is stored only for a button that exists.
    buttonHandlers_[slot] = handler;
    ++buttonCount_;
    return slot;
}

int AppWindow::addGroupBox(std::string caption, int x, int y, int controlWidth, int controlHeight) {
    const HWND box = createControl("Button", caption.c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                                   x, y, controlWidth, controlHeight, 0);
    if (!box) return -1;
    groupBoxHandles_.push_back(box);
    // The count rises only on success, so the returned index is the box's position in
    // groupBoxHandles_.
    return groupBoxCount_++;
}

int AppWindow::addEdit(std::string text, int x, int y, int controlWidth, int controlHeight) {
    const HWND edit = createControl("Edit", text.c_str(),
                                    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP |
                                        ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                    x, y, controlWidth, controlHeight, 0);
    if (!edit) return -1;
    editHandles_.push_back(edit);
    // As with group boxes, the index is the position in editHandles_ that getText and focusControl
    // take.
    return editCount_++;
}

int AppWindow::addProgressBar(int x, int y, int controlWidth, int controlHeight) {
    const HWND bar = createControl(PROGRESS_CLASSA, nullptr, WS_CHILD | WS_VISIBLE, x, y,
                                   controlWidth, controlHeight, 0);
    progressBarHandles_.push_back(bar);
    // A range of 0 to 100 makes setProgress positions percentages; the step of 1 is what
    // PBM_STEPIT would add.
    SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageA(bar, PBM_SETSTEP, 1, 0);
    return 0;
}

LRESULT AppWindow::setProgress(unsigned int index, int position) {
    // The index is a position in progressBarHandles_, in creation order; a larger one throws a
    // string literal.
    if (index >= progressBarHandles_.size()) throw "Whichbar is too big, not a progressbar!";
    return SendMessageA(progressBarHandles_[index], PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

std::string AppWindow::getText(int index, int bufferSize) {
    // An index that names no edit box, or no room for even the terminating zero: no text.
    if (index < 0 || index >= static_cast<int>(editHandles_.size()) || bufferSize < 1) return {};
    // WM_GETTEXT copies at most bufferSize - 1 characters plus the terminator: bufferSize 5 and
    // "Hello!" give "Hell".
    const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(bufferSize));
    // Terminated beforehand so a send that copies nothing still yields an empty string.
    buffer[0] = '\0';
    SendMessageA(editHandles_[index], WM_GETTEXT, static_cast<WPARAM>(bufferSize),
                 reinterpret_cast<LPARAM>(buffer.get()));
    return std::string(buffer.get());
}

void AppWindow::setButtonIcon(int index, int iconId) {
    if (index < 0 || index >= buttonCount_) return;
    const HWND button = buttonHandles_[index];
    // The style is replaced whole with BS_ICON, so the button shows the image instead of its
    // caption.
    SetWindowLongA(button, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_ICON);
    // Sizes of 0 without LR_DEFAULTSIZE load the icon at the resource's own size.
    const HANDLE icon =
        LoadImageA(hInstance_, MAKEINTRESOURCEA(iconId), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR);
    SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

void AppWindow::focusControl(int kind, int index) {
    // Kind 0 names an edit box, kind 1 a button; any other kind or an index out of range does
    // nothing.
    if (kind == 0 && index >= 0 && index < static_cast<int>(editHandles_.size()))
        SetFocus(editHandles_[index]);
    else if (kind == 1 && index >= 0 && index < buttonCount_)
        SetFocus(buttonHandles_[index]);
}
