// Paints the standard controls in the layer's themed look. Everything here reads the state
// it is given and draws; no control logic lives here.
#include "drawing/theme.h"

#include "drawing/control_font.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr int editMargin = 2;         // between the border and the text
constexpr int groupCaptionIndent = 8; // from the frame's left edge to the caption
constexpr int groupCaptionGap = 2;    // cleared frame on each side of the caption

Rect inset(const Rect& rect, int by) {
    return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

int textTopCentred(const Rect& area) {
    return area.top + (area.height() - controlFont().metrics().lineHeight) / 2;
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
        const int width = controlFont().textWidth(look.text);
        const Point topLeft{content.left + (content.width() - width) / 2, textTopCentred(content)};
        canvas.drawText(look.text, topLeft, look.enabled ? theme::text : theme::disabledText,
                        content);
    }
    if (look.focused && look.enabled) canvas.dottedFrame(inset(bounds, 3), theme::text);
}

// ---- group box -----------------------------------------------------------------------------

void paintGroupBox(Canvas& canvas, const Rect& bounds, std::string_view caption,
                   COLORREF background, bool enabled) {
    const int lineHeight = controlFont().metrics().lineHeight;
    const int frameTop = bounds.top + lineHeight / 2;
    // The band above the frame holds only the caption; clearing it removes an older caption.
    canvas.fillRect({bounds.left, bounds.top, bounds.right, frameTop}, background);
    // Etched: a shadow line with a highlight line one pixel below and to the right of it.
    canvas.frameRect({bounds.left + 1, frameTop + 1, bounds.right, bounds.bottom},
                     theme::etchHighlight);
    canvas.frameRect({bounds.left, frameTop, bounds.right - 1, bounds.bottom - 1},
                     theme::etchShadow);
    if (caption.empty()) return;

    const int captionLeft = bounds.left + groupCaptionIndent;
    const int captionWidth = controlFont().textWidth(caption);
    const Rect captionBox{captionLeft - groupCaptionGap, bounds.top,
                          std::min(bounds.right - 2, captionLeft + captionWidth + groupCaptionGap),
                          bounds.top + lineHeight};
    canvas.fillRect(captionBox, background);
    canvas.drawText(caption, {captionLeft, bounds.top}, enabled ? theme::text : theme::disabledText,
                    captionBox);
}

// ---- edit box ------------------------------------------------------------------------------

Rect editTextArea(const Rect& bounds, EditBorder border) {
    return inset(bounds, (border == EditBorder::Thin ? 1 : 0) + editMargin);
}

void paintEditBox(Canvas& canvas, const Rect& bounds, const EditLook& look) {
    const COLORREF field = look.enabled ? theme::editField : theme::disabledEditField;
    if (look.border == EditBorder::Thin) {
        canvas.fillRect(inset(bounds, 1), field);
        COLORREF border = theme::editBorder;
        if (!look.enabled)
            border = theme::disabledEditBorder;
        else if (look.focused)
            border = theme::accent;
        canvas.frameRect(bounds, border);
    } else {
        canvas.fillRect(bounds, field);
    }

    const Rect area = editTextArea(bounds, look.border);
    const int lineHeight = controlFont().metrics().lineHeight;
    const Point textOrigin{area.left - look.scroll, textTopCentred(area)};
    canvas.drawText(look.text, textOrigin, look.enabled ? theme::text : theme::disabledText, area);
    if (!look.focused) return;

    const std::vector<int> offsets = controlFont().caretOffsets(look.text);
    auto screenX = [&](std::size_t index) {
        return textOrigin.x + offsets[std::min(index, look.text.size())];
    };
    if (look.selectionStart < look.selectionEnd) {
        const Rect selected = Rect{screenX(look.selectionStart), textOrigin.y,
                                   screenX(look.selectionEnd), textOrigin.y + lineHeight}
                                  .intersect(area);
        canvas.fillRect(selected, theme::selection);
        canvas.drawText(look.text, textOrigin, theme::selectedText, selected);
    }
    canvas.verticalLine(screenX(look.caret), textOrigin.y, textOrigin.y + lineHeight, theme::text);
}

// ---- progress bar --------------------------------------------------------------------------

Rect progressInnerRect(const Rect& bounds) {
    return inset(bounds, 1);
}

void paintProgressBar(Canvas& canvas, const Rect& bounds, int filledWidth) {
    canvas.frameRect(bounds, theme::progressBorder);
    const Rect inner = progressInnerRect(bounds);
    const int split = inner.left + std::clamp(filledWidth, 0, std::max(0, inner.width()));
    canvas.fillRect({inner.left, inner.top, split, inner.bottom}, theme::progressFill);
    canvas.fillRect({split, inner.top, inner.right, inner.bottom}, theme::progressTrack);
}

} // namespace platform
