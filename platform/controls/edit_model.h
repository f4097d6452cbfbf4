// What a single-line edit box knows, without any window: its text in ANSI code page bytes,
// the caret, the selection anchor, the text limit and the horizontal scroll. The "Edit"
// window procedure turns messages into these operations and paints from the result.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Movement { Left, Right, Home, End };
// What moving the caret does to the selection: drop it, or stretch it from the anchor.
enum class Selection { Collapse, Extend };

struct Insertion {
    bool changed = false; // the text is different afterwards
    bool cut = false;     // some of the offered text did not fit under the limit
};

class EditModel {
public:
    static constexpr std::size_t defaultLimit = 32767;
    // What a limit of 0 stands for in a single-line edit box.
    static constexpr std::size_t largestLimit = 0x7FFFFFFE;

    const std::string& text() const { return text_; }
    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    std::size_t selectionStart() const { return std::min(caret_, anchor_); }
    std::size_t selectionEnd() const { return std::max(caret_, anchor_); }
    bool hasSelection() const { return caret_ != anchor_; }
    std::string selectedText() const;
    std::size_t limit() const { return limit_; }
    int scroll() const { return scroll_; }

    // Stores the text whatever its length (the limit holds only for what the user enters) and
    // puts the caret at the start.
    void setText(std::string_view codePageText);
    // 0 means the largest limit. A text already longer stays as it is.
    void setLimit(std::size_t limit);

    // Replaces the selection with the offered text, as typing or pasting does: only what comes
    // before the first line break counts, control characters are dropped, and the rest is cut
    // to what the limit leaves room for. Nothing changes when nothing of it fits.
    Insertion replaceSelection(std::string_view offered);
    // Backspace and Delete: the selection if there is one, else one character.
    bool deleteBackward();
    bool deleteForward();

    void moveCaret(Movement movement, Selection selection);
    void selectAll();
    // Clamped to the text; the caret goes to `caret`.
    void select(std::size_t anchor, std::size_t caret);
    // A mouse press or drag at a character boundary.
    void placeCaret(std::size_t index, Selection selection);
    // A double click: the run of word characters, spaces or other characters that holds the
    // character at index (the one before it at the end of the text).
    void selectWordAt(std::size_t index);

    // Scrolls so the caret's column lies inside [0, visibleWidth) of the view: a caret that
    // leaves the view brings a third of the width of text along with it, and the view never
    // shows empty space after the text that could show text before it.
    // caretOffsets: the x of each caret position, as ControlFont::caretOffsets gives them.
    void keepCaretVisible(const std::vector<int>& caretOffsets, int visibleWidth);

    // The caret position nearest to x (the left one on a tie).
    static std::size_t indexAt(const std::vector<int>& caretOffsets, int x);
    // The character whose cell holds x; left of the first or right of the last, that one.
    static std::size_t characterAt(const std::vector<int>& caretOffsets, int x);

private:
    void eraseSelection();

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::size_t limit_ = defaultLimit;
    int scroll_ = 0;
};

} // namespace platform
