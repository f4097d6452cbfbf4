// What a single-line edit box knows, without any window: its text in ANSI code page bytes,
// the caret, the selection anchor, the text limit, the one-level undo and the horizontal
// scroll. The "Edit" window procedure turns messages into these operations and paints from
// the result.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// WordLeft and WordRight go to the previous or next start of a word (Ctrl+Left, Ctrl+Right).
enum class Movement { Left, Right, Home, End, WordLeft, WordRight };
// What moving the caret does to the selection: drop it, or stretch it from the anchor.
enum class Selection { Collapse, Extend };

struct Insertion {
    bool changed = false; // the text is different afterwards
    bool cut = false;     // some of the offered text did not fit under the limit
};

struct Undoing {
    bool done = false; // there was something to undo
    bool cut = false;  // some of what it puts back did not fit under the limit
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

    // Stores the text whatever its length (the limit holds only for what the user enters),
    // puts the caret at the start and forgets what could be undone.
    void setText(std::string_view codePageText);
    // 0 means the largest limit. A text already longer stays as it is.
    void setLimit(std::size_t limit);
    // How much the limit lets in where `replaced` bytes of the text go.
    std::size_t roomReplacing(std::size_t replaced) const;

    // Replaces the selection with the offered text, as typing or pasting does: only what comes
    // before the first line break counts, control characters other than the tab are dropped,
    // and the rest is cut to what the limit leaves room for. The selection goes even when
    // nothing of the text fits.
    Insertion replaceSelection(std::string_view offered);
    // Backspace and Delete: the selection if there is one, else one character.
    bool deleteBackward();
    bool deleteForward();

    // One level of undo, as the platform's single-line box keeps it: the last change (a run
    // of typing or of deleting counts as one) is put back, as much of it as the limit lets in
    // and at most `mostPutBack` bytes, and selected; undoing again takes back the undo.
    bool canUndo() const { return undo_.has_value(); }
    Undoing undo(std::size_t mostPutBack = std::string::npos);
    // How much an undo would put back, limits aside.
    std::size_t undoPutsBack() const { return undo_ ? undo_->removed.size() : 0; }
    void emptyUndo() { undo_.reset(); }

    void moveCaret(Movement movement, Selection selection);
    void selectAll();
    // Clamped to the text; the caret goes to `caret`.
    void select(std::size_t anchor, std::size_t caret);
    // A mouse press or drag at a character boundary.
    void placeCaret(std::size_t index, Selection selection);
    // A double click: the word that holds the character at index (the one before it at the
    // end of the text), with the spaces after it, up to the next word's start.
    void selectWordAt(std::size_t index);

    // Scrolls so the caret's column lies inside [0, visibleWidth) of the view: a caret that
    // leaves the view brings a third of the width of text along with it, and the view never
    // shows empty space after the text that could show text before it.
    // caretOffsets: the x of each caret position, as TextMeasure::caretOffsets gives them.
    void keepCaretVisible(const std::vector<int>& caretOffsets, int visibleWidth);

    // The caret position nearest to x (the left one on a tie).
    static std::size_t indexAt(const std::vector<int>& caretOffsets, int x);
    // The character whose cell holds x; left of the first or right of the last, that one.
    static std::size_t characterAt(const std::vector<int>& caretOffsets, int x);

    // Where the text first differs from what it was when this was last asked (its size when
    // nothing changed): whoever keeps something per character renews it from there only.
    std::size_t takeChangedFrom();

private:
    // What the last change took out at position and how much it put in there.
    struct UndoRecord {
        std::size_t position = 0;
        std::string removed;
        std::size_t insertedLength = 0;
    };

    // Every change of the text by the user goes through here, which keeps the undo: what was
    // at [start, end) goes, then `inserted` comes in at start.
    void replaceRange(std::size_t start, std::size_t end, std::string_view inserted);
    void rememberDeletion(std::size_t start, std::size_t end);
    void rememberInsertion(std::size_t at, std::size_t length);
    void eraseSelection();
    std::size_t wordStartBefore(std::size_t index) const;
    std::size_t wordStartAfter(std::size_t index) const;
    // Every change to the text goes through here, which notes where it begins.
    void replaceText(std::size_t start, std::size_t length, std::string_view with);

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::size_t limit_ = defaultLimit;
    std::optional<UndoRecord> undo_;
    int scroll_ = 0;
    std::size_t changedFrom_ = 0;
};

} // namespace platform
