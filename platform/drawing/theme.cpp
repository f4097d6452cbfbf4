// Paints the standard controls in the layer's themed look. Everything here reads the state
// it is given and draws; no control logic lives here.
#include "drawing/theme.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int editMargin = 2;         // between the border and the text
constexpr int groupCaptionIndent = 8; // from the frame's left edge to the caption
constexpr int groupCaptionGap = 2;    // cleared frame on each side of the caption

Rect inset(const Rect& rect, int by) {
    return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

int textTopCentred(const TextMeasure& measure, const Rect& area) {
    return area.top + (area.height() - measure.metrics().lineHeight) / 2;
}

} // namespace

// ---- push button ---------------------------------------------------------------------------

void paintPushButton(Canvas& canvas, const Rect& bounds, const ButtonLook& look) {
    COLORREF face = theme::buttonFace;
    COLORREF border = theme::buttonBorder;
    if (!look.enabled) {
        face = theme::disabledButtonFace;
        border = theme::disabledButtonBorder;
    } else if (look.pressed) {
        face = theme::pressedButtonFace;
        border = theme::pressedButtonBorder;
    } else if (look.hot) {
        face = theme::hotButtonFace;
        border = theme::accent;
    } else if (look.focused) {
        border = theme::accent;
    }
    canvas.fillRoundedRect(bounds, theme::buttonCornerRadius, face);
    canvas.frameRoundedRect(bounds, theme::buttonCornerRadius, border);

    const Rect content = inset(bounds, 1);
    if (look.icon) {
        canvas.drawIcon(*look.icon, content);
    } else if (!look.text.empty()) {
        const int width = canvas.measure().textWidth(look.text);
        const Point topLeft{content.left + (content.width() - width) / 2,
                            textTopCentred(canvas.measure(), content)};
        canvas.drawText({look.text, topLeft, content},
                        look.enabled ? theme::text : theme::disabledText);
    }
    if (look.focused && look.enabled) canvas.focusRect(inset(bounds, 3), theme::text);
}

// ---- group box -----------------------------------------------------------------------------

void paintGroupBox(Canvas& canvas, const Rect& bounds, const GroupBoxLook& look) {
    const int lineHeight = canvas.measure().metrics().lineHeight;
    const int frameTop = bounds.top + lineHeight / 2;
    // The band above the frame holds only the caption; clearing it removes an older caption.
    canvas.fillRect({bounds.left, bounds.top, bounds.right, frameTop}, look.background);
    canvas.etchedFrame({bounds.left, frameTop, bounds.right, bounds.bottom}, theme::etchShadow,
                       theme::etchHighlight);
    if (look.caption.empty()) return;

    const int captionLeft = bounds.left + groupCaptionIndent;
    const int captionWidth = canvas.measure().textWidth(look.caption);
    const Rect captionBox{captionLeft - groupCaptionGap, bounds.top,
                          std::min(bounds.right - 2, captionLeft + captionWidth + groupCaptionGap),
                          bounds.top + lineHeight};
    canvas.fillRect(captionBox, look.background);
    canvas.drawText({look.caption, {captionLeft, bounds.top}, captionBox},
                    look.enabled ? theme::text : theme::disabledText);
}

// ---- edit box ------------------------------------------------------------------------------

Rect editField(const Rect& bounds, EditBorder border) {
    return border == EditBorder::Thin ? inset(bounds, 1) : bounds;
}

Rect editTextArea(const Rect& bounds, EditBorder border) {
    return inset(editField(bounds, border), editMargin);
}

Rect editCaretRect(const TextMeasure& measure, const Rect& bounds, const EditLook& look) {
    const Rect area = editTextArea(bounds, look.border);
    const std::vector<int> offsets = measure.caretOffsets(look.text);
    const int x = area.left - look.scroll + offsets[std::min(look.caret, look.text.size())];
    const int top = textTopCentred(measure, area);
    return {x, top, x + 1, top + measure.metrics().lineHeight};
}

void paintEditBox(Canvas& canvas, const Rect& bounds, const EditLook& look) {
    canvas.fillRect(editField(bounds, look.border),
                    look.enabled ? theme::editField : theme::disabledEditField);
    if (look.border == EditBorder::Thin) {
        COLORREF border = theme::editBorder;
        if (!look.enabled)
            border = theme::disabledEditBorder;
        else if (look.focused)
            border = theme::accent;
        canvas.frameRect(bounds, border);
    }

    const Rect area = editTextArea(bounds, look.border);
    const TextLine line{
        look.text, {area.left - look.scroll, textTopCentred(canvas.measure(), area)}, area};
    canvas.drawText(line, look.enabled ? theme::text : theme::disabledText);
    if (!look.focused) return;
    canvas.highlightText(line, look.selectionStart, look.selectionEnd, theme::selection,
                         theme::selectedText);
    canvas.drawCaret(line, look.caret, theme::text);
}

// ---- progress bar --------------------------------------------------------------------------

Rect progressInnerRect(const Rect& bounds) {
    return inset(bounds, 1);
}

void paintProgressBar(Canvas& canvas, const Rect& bounds, Fraction filled) {
    canvas.frameRect(bounds, theme::progressBorder);
    canvas.fillBar(progressInnerRect(bounds), filled, theme::progressFill, theme::progressTrack);
}

} // namespace platform
