// The single-line edit box's text operations. Positions are byte indices into the ANSI code
// page text, from 0 to its size; every operation leaves them inside that range.
#include "controls/edit_model.h"

#include "text/code_page.h"

#include <algorithm>

namespace platform {

namespace {

bool isControlCharacter(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

enum class CharacterClass { Space, Word, Other };

// Word characters beyond ASCII are the letters of the scripts the ANSI code pages hold:
// Latin from U+00C0 (without the signs x and the division sign), Greek and Cyrillic.
bool isLetterBeyondAscii(char32_t character) {
    const bool latin =
        character >= 0xC0 && character <= 0x24F && character != 0xD7 && character != 0xF7;
    const bool greek = (character >= 0x388 && character <= 0x3CE) || character == 0x386;
    const bool cyrillic = character >= 0x400 && character <= 0x4FF;
    return latin || greek || cyrillic;
}

CharacterClass classOf(unsigned char byte) {
    const char32_t character = codepage::toUnicode(byte);
    if (character == ' ' || character == 0xA0) return CharacterClass::Space;
    const bool asciiWord = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= 'a' && byte <= 'z') || byte == '_';
    return asciiWord || isLetterBeyondAscii(character) ? CharacterClass::Word
                                                       : CharacterClass::Other;
}

} // namespace

std::string EditModel::selectedText() const {
    return text_.substr(selectionStart(), selectionEnd() - selectionStart());
}

void EditModel::setText(std::string_view codePageText) {
    text_.assign(codePageText);
    caret_ = anchor_ = 0;
    scroll_ = 0;
}

void EditModel::setLimit(std::size_t limit) {
    limit_ = limit == 0 ? largestLimit : limit;
}

void EditModel::eraseSelection() {
    text_.erase(selectionStart(), selectionEnd() - selectionStart());
    caret_ = anchor_ = selectionStart();
}

Insertion EditModel::replaceSelection(std::string_view offered) {
    offered = offered.substr(0, offered.find_first_of("\r\n"));
    std::string accepted;
    for (const char character : offered)
        if (!isControlCharacter(static_cast<unsigned char>(character))) accepted += character;

    const std::size_t kept = text_.size() - (selectionEnd() - selectionStart());
    const std::size_t room = limit_ > kept ? limit_ - kept : 0;
    Insertion result;
    result.cut = accepted.size() > room;
    accepted.resize(std::min(accepted.size(), room));
    if (accepted.empty()) return result;

    eraseSelection();
    text_.insert(caret_, accepted);
    caret_ = anchor_ = caret_ + accepted.size();
    result.changed = true;
    return result;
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
    case Movement::Left:
        // Without Shift, Left on a selection lands on its start instead of moving on.
        if (selection == Selection::Collapse && hasSelection())
            target = selectionStart();
        else if (target > 0)
            --target;
        break;
    case Movement::Right:
        if (selection == Selection::Collapse && hasSelection())
            target = selectionEnd();
        else if (target < text_.size())
            ++target;
        break;
    case Movement::Home: target = 0; break;
    case Movement::End: target = text_.size(); break;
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

void EditModel::selectWordAt(std::size_t index) {
    if (text_.empty()) return;
    index = std::min(index, text_.size() - 1);
    const CharacterClass wanted = classOf(static_cast<unsigned char>(text_[index]));
    auto sameClass = [&](std::size_t at) {
        return classOf(static_cast<unsigned char>(text_[at])) == wanted;
    };
    std::size_t start = index;
    while (start > 0 && sameClass(start - 1))
        --start;
    std::size_t end = index + 1;
    while (end < text_.size() && sameClass(end))
        ++end;
    select(start, end);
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
