// The "Edit" class, single line: typing, deleting, caret movement and selection with keys
// and mouse, undo, the clipboard, the text limit and horizontal scrolling, over an EditModel.
// Every change to the text goes through finishTextChange, which tells the parent.
#include "controls/control_support.h"
#include "controls/edit_contents.h"
#include "controls/edit_model.h"
#include "controls/measured_text.h"
#include "controls/system_classes.h"
#include "core/accessibility_events.h"
#include "core/clipboard.h"
#include "core/control_state.h"
#include "core/painting.h"
#include "core/text_caret.h"
#include "drawing/text_measure.h"
#include "drawing/theme.h"
#include "text/code_page.h"
#include "text/control_characters.h"
#include "text/text_buffer.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace platform {

namespace {

struct EditState : ControlState {
    EditModel model;
    MeasuredText measured;
    EditBorder border = EditBorder::None; // WS_BORDER as it was asked for at creation
    bool focused = false;
    bool mouseSelecting = false; // the left button went down in it; the mouse is captured
};

// Ctrl+letter characters that the platform's edit box takes as commands.
constexpr unsigned char selectAllCharacter = 0x01; // Ctrl+A
constexpr unsigned char copyCharacter = 0x03;      // Ctrl+C
constexpr unsigned char pasteCharacter = 0x16;     // Ctrl+V
constexpr unsigned char cutCharacter = 0x18;       // Ctrl+X
constexpr unsigned char undoCharacter = 0x1A;      // Ctrl+Z
constexpr unsigned char backspaceCharacter = 0x08;

bool isHeld(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

Selection selectionFromShift() {
    return isHeld(VK_SHIFT) ? Selection::Extend : Selection::Collapse;
}

Rect textArea(HWND window, const EditState& state) {
    return editTextArea(clientBounds(window), state.border);
}

// Measured again only from where the text last changed.
const std::vector<int>& caretOffsets(EditState& state) {
    return state.measured.caretOffsets(state.model.text(), state.model.takeChangedFrom(),
                                       textMeasure());
}

void scrollToCaret(HWND window, EditState& state) {
    state.model.keepCaretVisible(caretOffsets(state), textArea(window, state).width());
}

// Without ES_AUTOHSCROLL the box takes only as much of what a change brings in (typing, a
// paste, an undo) as leaves the whole text inside its width: the longest start of it that
// does, found by halving (a longer start is never narrower). `change` makes the change on a
// copy of the model, bringing in the first `length` of the `offered` bytes.
std::size_t fittingLength(HWND window, const EditState& state, std::size_t offered,
                          const std::function<void(EditModel&, std::size_t length)>& change) {
    if (GetWindowLongA(window, GWL_STYLE) & ES_AUTOHSCROLL) return offered;
    const int width = textArea(window, state).width();
    auto fits = [&](std::size_t length) {
        EditModel trial = state.model;
        change(trial, length);
        return textMeasure().textWidth(codepage::toCharacters(trial.text())) <= width;
    };
    std::size_t low = 0, high = offered;
    if (fits(high)) return offered;
    while (low + 1 < high) {
        const std::size_t middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

// After the caret or selection moved: scroll and repaint the field. Its border stays as it is;
// the text is drawn within the same bounds as when the whole box is painted, so it looks the
// same to the last pixel (Cairo's coverage of a glyph's edge depends on what else the fill
// covers in its rows).
void showCaretMove(HWND window, EditState& state) {
    scrollToCaret(window, state);
    const Rect field = editField(clientBounds(window), state.border);
    const RECT fieldRect{field.left, field.top, field.right, field.bottom};
    InvalidateRect(window, &fieldRect, FALSE);
    notifyAccessibility(AccessibleChange::Caret, window);
}

// After the text changed: EN_UPDATE, then EN_CHANGE. The new text reaches the screen with
// the next WM_PAINT, which comes once no input waits: a burst of typing or a paste key by key
// is painted once, not once per character.
void finishTextChange(HWND window, EditState& state) {
    notifyAccessibility(AccessibleChange::Text, window);
    showCaretMove(window, state);
    if (!notifyParent(window, EN_UPDATE)) return;
    notifyParent(window, EN_CHANGE);
}

// What the limit or the width left out of a change is told with EN_MAXTEXT, before the
// change itself.
void finishCutChange(HWND window, EditState& state, bool cut, bool changed) {
    if (cut && !notifyParent(window, EN_MAXTEXT)) return;
    if (changed) finishTextChange(window, state);
}

// Typing or pasting: what the limit or, without ES_AUTOHSCROLL, the width leaves no room for
// is refused.
void insert(HWND window, EditState& state, std::string_view offered) {
    const std::size_t fitting =
        fittingLength(window, state, offered.size(), [&](EditModel& trial, std::size_t length) {
            trial.replaceSelection(offered.substr(0, length));
        });
    const Insertion result = state.model.replaceSelection(offered.substr(0, fitting));
    finishCutChange(window, state, result.cut || fitting < offered.size(), result.changed);
}

std::size_t indexAtMouse(HWND window, EditState& state, LPARAM lParam) {
    const int x = mousePosition(lParam).x - textArea(window, state).left + state.model.scroll();
    return EditModel::indexAt(caretOffsets(state), x);
}

// ---- messages ----------------------------------------------------------------------------

LRESULT onCreate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto state = std::make_unique<EditState>();
    // The box draws its own border, so the platform takes WS_BORDER off the window's style
    // (GetWindowLongA no longer reports it) and no frame is added around the box.
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    if (style & WS_BORDER) {
        state->border = EditBorder::Thin;
        SetWindowLongA(window, GWL_STYLE, style & ~WS_BORDER);
    }
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    if (creation && creation->lpszName && !IS_INTRESOURCE(creation->lpszName))
        state->model.setText(creation->lpszName);
    setControlState(window, std::move(state));
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT onCopy(const EditState& state) {
    if (state.model.hasSelection()) setClipboardText(state.model.selectedText());
    return 0;
}

LRESULT onClear(HWND window, EditState& state) {
    if (state.model.hasSelection() && state.model.deleteForward()) finishTextChange(window, state);
    return 0;
}

LRESULT onCut(HWND window, EditState& state) {
    onCopy(state);
    return onClear(window, state);
}

// From the clipboard, or what the display pasted (core/clipboard.h): the same rules for both.
LRESULT onPaste(HWND window, EditState& state) {
    // One character past the room left, so that a clipboard too large is seen as cut.
    const EditModel& model = state.model;
    const std::size_t room = model.roomReplacing(model.selectionEnd() - model.selectionStart());
    const std::string pasted = pastedText(window, room + 1);
    // Nothing to paste leaves the selection where it is.
    if (!pasted.empty()) insert(window, state, pasted);
    return 0;
}

// A single-line box answers TRUE whether or not there was anything to undo. An undo is told
// even when the limit or the width left nothing of it to put back.
LRESULT onUndo(HWND window, EditState& state) {
    const std::size_t fitting =
        fittingLength(window, state, state.model.undoPutsBack(),
                      [](EditModel& trial, std::size_t length) { trial.undo(length); });
    const Undoing result = state.model.undo(fitting);
    finishCutChange(window, state, result.cut, result.done);
    return TRUE;
}

// wParam says whether the replacement can be undone; what does not fit the limit is refused.
LRESULT onReplaceSelection(HWND window, EditState& state, WPARAM canUndo, LPARAM lParam) {
    const auto* text = reinterpret_cast<const char*>(lParam);
    insert(window, state, text ? text : "");
    if (!canUndo && IsWindow(window)) state.model.emptyUndo();
    return 0;
}

LRESULT onChar(HWND window, EditState& state, WPARAM character) {
    switch (character) {
    case backspaceCharacter:
        if (state.model.deleteBackward()) finishTextChange(window, state);
        return 0;
    case selectAllCharacter:
        state.model.selectAll();
        showCaretMove(window, state);
        return 0;
    case copyCharacter: return onCopy(state);
    case cutCharacter: return onCut(window, state);
    case pasteCharacter: return onPaste(window, state);
    case undoCharacter: return onUndo(window, state);
    default: {
        // Other control characters (Enter, Tab, Escape, Ctrl+Backspace's DEL...) are no text.
        const auto byte = static_cast<unsigned char>(character & 0xFF);
        if (isControlCharacter(byte)) return 0;
        const char typed = static_cast<char>(byte);
        insert(window, state, std::string_view(&typed, 1));
        return 0;
    }
    }
}

// Shift+Delete cuts, Shift+Insert pastes and Ctrl+Insert copies, the clipboard keys older
// than Ctrl+X, Ctrl+V and Ctrl+C. A single line has no lines to go up or down to: Up and
// Down move as Left and Right do.
LRESULT onKeyDown(HWND window, EditState& state, WPARAM virtualKey) {
    const bool control = isHeld(VK_CONTROL);
    switch (virtualKey) {
    case VK_LEFT:
    case VK_UP:
        state.model.moveCaret(control ? Movement::WordLeft : Movement::Left, selectionFromShift());
        break;
    case VK_RIGHT:
    case VK_DOWN:
        state.model.moveCaret(control ? Movement::WordRight : Movement::Right,
                              selectionFromShift());
        break;
    case VK_HOME: state.model.moveCaret(Movement::Home, selectionFromShift()); break;
    case VK_END: state.model.moveCaret(Movement::End, selectionFromShift()); break;
    case VK_DELETE:
        if (isHeld(VK_SHIFT)) return onCut(window, state);
        if (state.model.deleteForward()) finishTextChange(window, state);
        return 0;
    case VK_INSERT:
        if (isHeld(VK_SHIFT)) return onPaste(window, state);
        if (control) return onCopy(state);
        return 0;
    default: return 0;
    }
    showCaretMove(window, state);
    return 0;
}

LRESULT onButtonDown(HWND window, EditState& state, WPARAM keys, LPARAM lParam) {
    if (GetFocus() != window) {
        SetFocus(window);
        // Whoever lost the focus told its parent, which may have destroyed this box.
        if (!IsWindow(window)) return 0;
    }
    state.model.placeCaret(indexAtMouse(window, state, lParam),
                           (keys & MK_SHIFT) ? Selection::Extend : Selection::Collapse);
    state.mouseSelecting = true;
    SetCapture(window);
    showCaretMove(window, state);
    return 0;
}

LRESULT onDoubleClick(HWND window, EditState& state, LPARAM lParam) {
    const int x = mousePosition(lParam).x - textArea(window, state).left + state.model.scroll();
    state.model.selectWordAt(EditModel::characterAt(caretOffsets(state), x));
    showCaretMove(window, state);
    return 0;
}

LRESULT onMouseMove(HWND window, EditState& state, LPARAM lParam) {
    if (!state.mouseSelecting) return 0;
    state.model.placeCaret(indexAtMouse(window, state, lParam), Selection::Extend);
    showCaretMove(window, state);
    return 0;
}

LRESULT onButtonUp(EditState& state) {
    if (!state.mouseSelecting) return 0;
    // Cleared first: ReleaseCapture sends WM_CAPTURECHANGED back here.
    state.mouseSelecting = false;
    ReleaseCapture();
    return 0;
}

LRESULT onSetFocus(HWND window, EditState& state) {
    state.focused = true;
    InvalidateRect(window, nullptr, FALSE);
    notifyParent(window, EN_SETFOCUS);
    return 0;
}

LRESULT onKillFocus(HWND window, EditState& state) {
    state.focused = false;
    hideTextCaret(window);
    InvalidateRect(window, nullptr, FALSE);
    if (state.mouseSelecting) {
        state.mouseSelecting = false;
        ReleaseCapture();
    }
    notifyParent(window, EN_KILLFOCUS);
    return 0;
}

LRESULT onSetText(HWND window, EditState& state, LPARAM lParam) {
    const auto* text = reinterpret_cast<const char*>(lParam);
    state.model.setText(text ? text : "");
    finishTextChange(window, state);
    return TRUE;
}

LRESULT onGetText(const EditState& state, WPARAM bufferSize, LPARAM lParam) {
    return static_cast<LRESULT>(
        copyToBuffer(state.model.text(), reinterpret_cast<char*>(lParam), bufferSize));
}

// wParam and lParam may point at DWORDs that receive the start and the end.
LRESULT onGetSelection(const EditState& state, WPARAM wParam, LPARAM lParam) {
    const auto start = static_cast<DWORD>(state.model.selectionStart());
    const auto end = static_cast<DWORD>(state.model.selectionEnd());
    if (auto* startOut = reinterpret_cast<DWORD*>(wParam)) *startOut = start;
    if (auto* endOut = reinterpret_cast<DWORD*>(lParam)) *endOut = end;
    return MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
}

// A start of -1 only drops the selection; an end of -1 means the end of the text.
LRESULT onSetSelection(HWND window, EditState& state, WPARAM start, LPARAM end) {
    if (static_cast<int>(start) == -1) {
        state.model.placeCaret(state.model.caret(), Selection::Collapse);
    } else {
        const std::size_t last = state.model.text().size();
        state.model.select(start, static_cast<int>(end) < 0 ? last : static_cast<std::size_t>(end));
    }
    showCaretMove(window, state);
    return 0;
}

LRESULT onPaint(HWND window, const EditState& state) {
    const EditModel& model = state.model;
    const std::u32string text = codepage::toCharacters(model.text());
    const EditLook look{.text = text,
                        .border = state.border,
                        .selectionStart = model.selectionStart(),
                        .selectionEnd = model.selectionEnd(),
                        .caret = model.caret(),
                        .scroll = model.scroll(),
                        .enabled = IsWindowEnabled(window) != FALSE,
                        .focused = state.focused};
    paintWith(window,
              [&](Canvas& canvas, const Rect& bounds) { paintEditBox(canvas, bounds, look); });
    // The caret is where it was just drawn: every move of it repaints the field.
    if (state.focused)
        showTextCaret(window, editCaretRect(textMeasure(), clientBounds(window), look));
    return 0;
}

} // namespace

std::optional<EditContents> editContents(HWND window) {
    const auto* state = controlStateAs<EditState>(window);
    if (!state) return {};
    const EditModel& model = state->model;
    return EditContents{.text = model.text(),
                        .caret = model.caret(),
                        .selectionStart = model.selectionStart(),
                        .selectionEnd = model.selectionEnd()};
}

LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return onCreate(window, message, wParam, lParam);
    auto* state = controlStateAs<EditState>(window);
    if (!state) return DefWindowProcA(window, message, wParam, lParam);

    switch (message) {
    case WM_CHAR: return onChar(window, *state, wParam);
    case WM_KEYDOWN: return onKeyDown(window, *state, wParam);
    case WM_LBUTTONDOWN: return onButtonDown(window, *state, wParam, lParam);
    case WM_LBUTTONDBLCLK: return onDoubleClick(window, *state, lParam);
    case WM_MOUSEMOVE: return onMouseMove(window, *state, lParam);
    case WM_LBUTTONUP: return onButtonUp(*state);
    case WM_CAPTURECHANGED: state->mouseSelecting = false; return 0;
    case WM_SETFOCUS: return onSetFocus(window, *state);
    case WM_KILLFOCUS: return onKillFocus(window, *state);
    case WM_COPY: return onCopy(*state);
    case WM_CUT: return onCut(window, *state);
    case WM_PASTE: return onPaste(window, *state);
    case WM_CLEAR: return onClear(window, *state);
    case WM_UNDO:
    case EM_UNDO: return onUndo(window, *state);
    case EM_CANUNDO: return state->model.canUndo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: state->model.emptyUndo(); return 0;
    case EM_REPLACESEL: return onReplaceSelection(window, *state, wParam, lParam);
    case WM_SETTEXT: return onSetText(window, *state, lParam);
    case WM_GETTEXT: return onGetText(*state, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(state->model.text().size());
    case EM_LIMITTEXT: state->model.setLimit(wParam); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(state->model.limit());
    case EM_GETSEL: return onGetSelection(*state, wParam, lParam);
    case EM_SETSEL: return onSetSelection(window, *state, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SIZE:
    case WM_ENABLE: // the border moves or changes colour too
        InvalidateRect(window, nullptr, FALSE);
        showCaretMove(window, *state);
        return 0;
    case WM_ERASEBKGND: return 1; // WM_PAINT covers every pixel it owns
    case WM_PAINT: return onPaint(window, *state);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace platform
