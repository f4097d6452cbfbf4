// The single-line edit box's text operations. Positions are byte indices into the ANSI code
// page text, from 0 to its size; every operation leaves them inside that range.
#include "controls/edit_model.h"

#include "text/control_characters.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

bool separatesWords(char character) {
    return character == ' ' || character == '\t';
}

// Words as the platform's box finds them: spaces and tabs end a word and belong to the word
// before them, and so does a hyphen ("Mary-Jane" is "Mary-" and "Jane", a run of hyphens
// ends the word once); an apostrophe, a comma or any other character is part of the word.
bool startsWord(std::string_view text, std::size_t at) {
    if (at == 0) return true;
    if (at >= text.size() || separatesWords(text[at])) return false;
    const char before = text[at - 1];
    return separatesWords(before) || (before == '-' && text[at] != '-');
}

} // namespace

std::string EditModel::selectedText() const {
    return text_.substr(selectionStart(), selectionEnd() - selectionStart());
}

void EditModel::replaceText(std::size_t start, std::size_t length, std::string_view with) {
    text_.replace(start, length, with);
    changedFrom_ = std::min(changedFrom_, start);
}

std::size_t EditModel::takeChangedFrom() {
    return std::min(std::exchange(changedFrom_, std::string::npos), text_.size());
}

void EditModel::setText(std::string_view codePageText) {
    replaceText(0, text_.size(), codePageText);
    caret_ = anchor_ = 0;
    scroll_ = 0;
    undo_.reset();
}

void EditModel::setLimit(std::size_t limit) {
    limit_ = limit == 0 ? largestLimit : limit;
}

std::size_t EditModel::roomReplacing(std::size_t replaced) const {
    const std::size_t kept = text_.size() - std::min(replaced, text_.size());
    return limit_ > kept ? limit_ - kept : 0;
}

// Where the caret or the selection went since does not matter, only where the deletion is: a
// deletion that touches the last one, on either side, joins it as long as nothing was typed
// since (Backspace, Delete, a cut or a selection typed over, in any mix).
void EditModel::rememberDeletion(std::size_t start, std::size_t end) {
    const std::string_view removed = std::string_view(text_).substr(start, end - start);
    if (undo_ && undo_->insertedLength == 0) {
        if (end == undo_->position) {
            undo_->removed.insert(0, removed);
            undo_->position = start;
            return;
        }
        if (start == undo_->position) {
            undo_->removed.append(removed);
            return;
        }
    }
    undo_ = UndoRecord{start, std::string(removed), 0};
}

// Typing or pasting continues the last change at either end of what it put in (after a
// deletion, where the deletion was); anywhere else, inside that run too, it starts a new one.
void EditModel::rememberInsertion(std::size_t at, std::size_t length) {
    if (undo_ && (at == undo_->position || at == undo_->position + undo_->insertedLength)) {
        undo_->insertedLength += length;
        return;
    }
    undo_ = UndoRecord{at, {}, length};
}

void EditModel::replaceRange(std::size_t start, std::size_t end, std::string_view inserted) {
    if (start < end) {
        rememberDeletion(start, end);
        replaceText(start, end - start, {});
    }
    if (!inserted.empty()) {
        rememberInsertion(start, inserted.size());
        replaceText(start, 0, inserted);
    }
}

void EditModel::eraseSelection() {
    const std::size_t start = selectionStart();
    replaceRange(start, selectionEnd(), {});
    caret_ = anchor_ = start;
}

Insertion EditModel::replaceSelection(std::string_view offered) {
    offered = offered.substr(0, offered.find_first_of("\r\n"));
    std::string accepted;
    for (const char character : offered)
        if (character == '\t' || !isControlCharacter(static_cast<unsigned char>(character)))
            accepted += character;

    const std::size_t room = roomReplacing(selectionEnd() - selectionStart());
    Insertion result;
    result.cut = accepted.size() > room;
    accepted.resize(std::min(accepted.size(), room));
    if (accepted.empty() && !hasSelection()) return result;

    const std::size_t start = selectionStart();
    replaceRange(start, selectionEnd(), accepted);
    caret_ = anchor_ = start + accepted.size();
    result.changed = true;
    return result;
}

// The limit holds for what an undo puts back as for typing: lowered since the change, it
// lets only the start of the removed text back in, or none of it.
Undoing EditModel::undo(std::size_t mostPutBack) {
    if (!undo_) return {};
    const UndoRecord last = std::move(*undo_);
    const std::size_t start = std::min(last.position, text_.size());
    const std::size_t length = std::min(last.insertedLength, text_.size() - start);
    const std::string_view putBack =
        std::string_view(last.removed).substr(0, std::min(roomReplacing(length), mostPutBack));
    // The undo can itself be undone: it took out what the change had put in. An undo that
    // neither took out nor put back anything leaves nothing to undo.
    if (length > 0 || !putBack.empty())
        undo_ = UndoRecord{start, text_.substr(start, length), putBack.size()};
    else
        undo_.reset();
    replaceText(start, length, putBack);
    select(start, start + putBack.size());
    return {.done = true, .cut = putBack.size() < last.removed.size()};
}

bool EditModel::deleteBackward() {
    if (!hasSelection()) {
        if (caret_ == 0) return false;
        anchor_ = caret_ - 1;
    }
    eraseSelection();
    return true;
}

bool EditModel::deleteForward() {
    if (!hasSelection()) {
        if (caret_ == text_.size()) return false;
        anchor_ = caret_ + 1;
    }
    eraseSelection();
    return true;
}

void EditModel::moveCaret(Movement movement, Selection selection) {
    std::size_t target = caret_;
    switch (movement) {
    // From the caret, whatever is selected: Left on a selection made rightwards lands one
    // before its end, as on the platform.
    case Movement::Left:
        if (target > 0) --target;
        break;
    case Movement::Right:
        if (target < text_.size()) ++target;
        break;
    case Movement::Home: target = 0; break;
    case Movement::End: target = text_.size(); break;
    case Movement::WordLeft: target = wordStartBefore(caret_); break;
    case Movement::WordRight: target = wordStartAfter(caret_); break;
    }
    placeCaret(target, selection);
}

void EditModel::selectAll() {
    select(0, text_.size());
}

void EditModel::select(std::size_t anchor, std::size_t caret) {
    anchor_ = std::min(anchor, text_.size());
    caret_ = std::min(caret, text_.size());
}

void EditModel::placeCaret(std::size_t index, Selection selection) {
    caret_ = std::min(index, text_.size());
    if (selection == Selection::Collapse) anchor_ = caret_;
}

std::size_t EditModel::wordStartBefore(std::size_t index) const {
    while (index > 0 && !startsWord(text_, --index)) {
    }
    return index;
}

std::size_t EditModel::wordStartAfter(std::size_t index) const {
    while (index < text_.size() && !startsWord(text_, ++index)) {
    }
    return std::min(index, text_.size());
}

void EditModel::selectWordAt(std::size_t index) {
    if (text_.empty()) return;
    index = std::min(index, text_.size() - 1);
    const std::size_t start = startsWord(text_, index) ? index : wordStartBefore(index);
    select(start, wordStartAfter(index));
}

void EditModel::keepCaretVisible(const std::vector<int>& caretOffsets, int visibleWidth) {
    if (caretOffsets.size() != text_.size() + 1) return;
    const int caretX = caretOffsets[caret_];
    const int lookAhead = std::max(0, visibleWidth / 3);
    if (caretX < scroll_)
        scroll_ = caretX - lookAhead;
    else if (caretX >= scroll_ + visibleWidth)
        scroll_ = caretX - visibleWidth + 1 + lookAhead;
    // One column more than the text, for the caret after its last character.
    const int widest = std::max(0, caretOffsets.back() + 1 - visibleWidth);
    scroll_ = std::clamp(scroll_, 0, widest);
}

std::size_t EditModel::indexAt(const std::vector<int>& caretOffsets, int x) {
    if (caretOffsets.empty()) return 0;
    const auto after = std::lower_bound(caretOffsets.begin(), caretOffsets.end(), x);
    if (after == caretOffsets.begin()) return 0;
    if (after == caretOffsets.end()) return caretOffsets.size() - 1;
    const auto before = after - 1;
    const auto nearest = (x - *before <= *after - x) ? before : after;
    return static_cast<std::size_t>(nearest - caretOffsets.begin());
}

std::size_t EditModel::characterAt(const std::vector<int>& caretOffsets, int x) {
    if (caretOffsets.size() < 2) return 0;
    const auto after = std::upper_bound(caretOffsets.begin(), caretOffsets.end(), x);
    const auto cell = std::max<std::ptrdiff_t>(0, after - caretOffsets.begin() - 1);
    return std::min(static_cast<std::size_t>(cell), caretOffsets.size() - 2);
}

} // namespace platform
