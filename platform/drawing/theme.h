// The look of the standard controls: one light, flat, themed style with rounded button
// corners. Each paint function draws one control from a plain description of its state and
// decides nothing else; the controls' window procedures fill in those descriptions.
#pragma once

#include "drawing/canvas.h"
#include "drawing/geometry.h"
#include "resources/icon_image.h"

#include <cstddef>
#include <string_view>
#include <windows.h>

namespace platform::theme {

constexpr COLORREF text = RGB(0, 0, 0);
constexpr COLORREF disabledText = RGB(131, 131, 131);
constexpr COLORREF accent = RGB(0, 120, 215);

constexpr COLORREF buttonFace = RGB(225, 225, 225);
constexpr COLORREF buttonBorder = RGB(173, 173, 173);
constexpr COLORREF hotButtonFace = RGB(229, 241, 251);
constexpr COLORREF pressedButtonFace = RGB(204, 228, 247);
constexpr COLORREF pressedButtonBorder = RGB(0, 84, 153);
constexpr COLORREF disabledButtonFace = RGB(204, 204, 204);
constexpr COLORREF disabledButtonBorder = RGB(191, 191, 191);
constexpr int buttonCornerRadius = 3;

constexpr COLORREF editField = RGB(255, 255, 255);
constexpr COLORREF disabledEditField = RGB(240, 240, 240);
constexpr COLORREF editBorder = RGB(122, 122, 122);
constexpr COLORREF disabledEditBorder = RGB(204, 204, 204);
constexpr COLORREF selection = accent;
constexpr COLORREF selectedText = RGB(255, 255, 255);

constexpr COLORREF etchShadow = RGB(160, 160, 160);
constexpr COLORREF etchHighlight = RGB(255, 255, 255);

constexpr COLORREF progressBorder = RGB(188, 188, 188);
constexpr COLORREF progressTrack = RGB(230, 230, 230);
constexpr COLORREF progressFill = RGB(6, 176, 37);

} // namespace platform::theme

namespace platform {

struct ButtonLook {
    std::u32string_view text = {};   // shown as it is
    const IconImage* icon = nullptr; // shown instead of the text when present
    bool enabled = true;
    bool pressed = false; // shown pushed in: mouse held inside, or Space held
    bool hot = false;     // the mouse is over it
    bool focused = false; // has the keyboard focus
};
void paintPushButton(Canvas& canvas, const Rect& bounds, const ButtonLook& look);

struct GroupBoxLook {
    std::u32string_view caption = {};
    COLORREF background = 0;       // what lies behind, shown around the caption
    bool enabled = true;
};
void paintGroupBox(Canvas& canvas, const Rect& bounds, const GroupBoxLook& look);

// An edit box created with WS_BORDER draws a 1-pixel frame inside its rectangle; without it,
// only the field.
enum class EditBorder { Thin, None };

struct EditLook {
    std::u32string_view text = {};
    EditBorder border = EditBorder::Thin;
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0; // equal to selectionStart when nothing is selected
    std::size_t caret = 0;
    int scroll = 0; // pixels of text hidden on the left
    bool enabled = true;
    bool focused = false; // the caret and the selection show only with the focus
};
void paintEditBox(Canvas& canvas, const Rect& bounds, const EditLook& look);
// The field inside an edit box's border, if any: all that changes when its text, caret or
// selection do.
Rect editField(const Rect& bounds, EditBorder border);
// Where an edit box shows its text: inside the field, after a small margin. Text x position t
// is drawn at textArea.left + t - scroll.
Rect editTextArea(const Rect& bounds, EditBorder border = EditBorder::Thin);
// Where paintEditBox draws the caret (when focused): a pixel wide, a line high, text laid out
// by the measure the canvas had.
Rect editCaretRect(const TextMeasure& measure, const Rect& bounds, const EditLook& look);

// filled: the share of the inner width shown as done (see ProgressModel::filled).
void paintProgressBar(Canvas& canvas, const Rect& bounds, Fraction filled);
// The bar's inside of its 1-pixel border; the fill grows from its left edge.
Rect progressInnerRect(const Rect& bounds);

} // namespace platform
