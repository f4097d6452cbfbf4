// The Text interface of an edit box: its text in UTF-8, pieces of it around an offset, the
// caret and the selection. Offsets count characters; in the single-byte ANSI code pages each byte
// is one, so they are the edit box's own byte offsets. A range past the end is cut to the text.
#include "a11y/tree/accessible_tree.h"
#include "atspi_call.h"
#include "controls/edit_contents.h"
#include "member_table.h"
#include "text/code_page.h"

#include <algorithm>

namespace platform::a11y {
namespace {

// AT-SPI's text boundary types (the old calls) and granularities (GetStringAtOffset).
enum class Boundary : std::uint32_t { Character = 0, WordStart = 1, WordEnd = 2 };
enum class Granularity : std::uint32_t { Character = 0, Word = 1 };

struct Range {
    std::size_t start = 0;
    std::size_t end = 0;
};

EditContents contentsOf(const Target& target) {
    return editContents(target.window).value_or(EditContents{});
}

bool isSpace(char character) {
    return character == ' ' || character == '\t';
}

// A client's offset inside [0, size]; -1 and anything beyond mean the end.
std::size_t clampOffset(std::int32_t offset, std::size_t size) {
    if (offset < 0) return offset == -1 ? size : 0;
    return std::min(static_cast<std::size_t>(offset), size);
}

// The word that holds offset: from its first character to the start of the next word when
// the spaces after it count, else to its last character.
Range wordAt(const std::string& text, std::size_t offset, bool withSpacesAfter) {
    std::size_t start = std::min(offset, text.size());
    while (start > 0 && !isSpace(text[start - 1]))
        --start;
    std::size_t end = start;
    while (end < text.size() && !isSpace(text[end]))
        ++end;
    if (withSpacesAfter)
        while (end < text.size() && isSpace(text[end]))
            ++end;
    return {start, end};
}

// The piece of the text a boundary type or granularity makes around offset. Lines, sentences
// and paragraphs of a single-line box are its whole text.
Range pieceAt(const std::string& text, std::size_t offset, bool character, bool word,
              bool withSpacesAfter) {
    if (character) return offset < text.size() ? Range{offset, offset + 1} : Range{offset, offset};
    if (word) return wordAt(text, offset, withSpacesAfter);
    return {0, text.size()};
}

// One Text call with what its handler reads: the box's contents and the call's arguments.
struct TextCall {
    Call& call;
    const EditContents contents;
    MessageReader arguments;

    const std::string& text() const { return contents.text; }
    bool hasSelection() const { return contents.selectionStart != contents.selectionEnd; }
};

void replyPiece(Call& call, const std::string& text, Range range) {
    MessageWriter out = call.reply();
    out.string(
        codepage::toUtf8(std::string_view(text).substr(range.start, range.end - range.start)));
    out.int32(static_cast<std::int32_t>(range.start));
    out.int32(static_cast<std::int32_t>(range.end));
}

// Which piece GetTextAtOffset, GetTextBeforeOffset and GetTextAfterOffset answer.
enum class Side { At, Before, After };

void answerPieceNear(TextCall& text, Side side) {
    const auto offset = text.arguments.int32();
    const auto type = text.arguments.uint32();
    if (!offset || !type) return void(text.call.fail(invalidArgs, "an offset and a boundary type"));
    const auto boundary = static_cast<Boundary>(*type);
    const bool character = boundary == Boundary::Character;
    const bool word = boundary == Boundary::WordStart || boundary == Boundary::WordEnd;
    const std::string& whole = text.text();
    const std::size_t at = clampOffset(*offset, whole.size());
    Range range = pieceAt(whole, at, character, word, true);
    if (side == Side::Before)
        range = range.start == 0 ? Range{} : pieceAt(whole, range.start - 1, character, word, true);
    else if (side == Side::After)
        range = range.end >= whole.size() ? Range{whole.size(), whole.size()}
                                          : pieceAt(whole, range.end, character, word, true);
    replyPiece(text.call, whole, range);
}

// Selects through EM_SETSEL, with the ends cut to the text; a cut range still selects, so
// the answer is always true (it reads as the client's "done" in the calls below).
bool select(HWND window, std::int32_t start, std::int32_t end, std::size_t size) {
    const std::size_t from = clampOffset(start, size);
    const std::size_t to = clampOffset(end, size);
    SendMessageA(window, EM_SETSEL, from, static_cast<LPARAM>(to));
    return true;
}

void getText(TextCall& text) {
    const auto start = text.arguments.int32();
    const auto end = text.arguments.int32();
    if (!start || !end) return void(text.call.fail(invalidArgs, "a start and an end"));
    const std::size_t size = text.text().size();
    const std::size_t from = clampOffset(*start, size);
    const std::size_t to = std::max(from, clampOffset(*end, size));
    text.call.reply().string(
        codepage::toUtf8(std::string_view(text.text()).substr(from, to - from)));
}

void getCharacterAtOffset(TextCall& text) {
    const auto offset = text.arguments.int32();
    if (!offset) return void(text.call.fail(invalidArgs, "an offset"));
    const bool inside = *offset >= 0 && static_cast<std::size_t>(*offset) < text.text().size();
    const char32_t character =
        inside ? codepage::toUnicode(static_cast<unsigned char>(text.text()[*offset])) : 0;
    text.call.reply().int32(static_cast<std::int32_t>(character));
}

void getStringAtOffset(TextCall& text) {
    const auto offset = text.arguments.int32();
    const auto granularity = text.arguments.uint32();
    if (!offset || !granularity)
        return void(text.call.fail(invalidArgs, "an offset and a granularity"));
    const std::size_t at = clampOffset(*offset, text.text().size());
    replyPiece(text.call, text.text(),
               pieceAt(text.text(), at,
                       *granularity == static_cast<std::uint32_t>(Granularity::Character),
                       *granularity == static_cast<std::uint32_t>(Granularity::Word), false));
}

void getNSelections(TextCall& text) {
    text.call.reply().int32(text.hasSelection() ? 1 : 0);
}

void getSelection(TextCall& text) {
    const bool first = text.arguments.int32() == 0 && text.hasSelection();
    MessageWriter out = text.call.reply();
    out.int32(first ? static_cast<std::int32_t>(text.contents.selectionStart) : 0);
    out.int32(first ? static_cast<std::int32_t>(text.contents.selectionEnd) : 0);
}

void addSelection(TextCall& text) {
    const auto start = text.arguments.int32();
    const auto end = text.arguments.int32();
    if (!start || !end) return void(text.call.fail(invalidArgs, "a start and an end"));
    // One selection only: adding one to a box that has one changes nothing.
    text.call.reply().boolean(!text.hasSelection() &&
                              select(text.call.target.window, *start, *end, text.text().size()));
}

void setSelection(TextCall& text) {
    const auto index = text.arguments.int32();
    const auto start = text.arguments.int32();
    const auto end = text.arguments.int32();
    if (!index || !start || !end)
        return void(text.call.fail(invalidArgs, "an index, a start and an end"));
    text.call.reply().boolean(*index == 0 &&
                              select(text.call.target.window, *start, *end, text.text().size()));
}

void removeSelection(TextCall& text) {
    const bool removed = text.arguments.int32() == 0 && text.hasSelection();
    if (removed) SendMessageA(text.call.target.window, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    text.call.reply().boolean(removed);
}

void setCaretOffset(TextCall& text) {
    const auto offset = text.arguments.int32();
    if (!offset) return void(text.call.fail(invalidArgs, "an offset"));
    text.call.reply().boolean(
        select(text.call.target.window, *offset, *offset, text.text().size()));
}

// One run of plain text without attributes.
void getAttributeRun(TextCall& text) {
    MessageWriter out = text.call.reply();
    out.array("{ss}", [](MessageWriter&) {});
    out.int32(0);
    out.int32(static_cast<std::int32_t>(text.text().size()));
}

void getDefaultAttributes(TextCall& text) {
    text.call.reply().array("{ss}", [](MessageWriter&) {});
}

constexpr Method<TextCall> textMethods[] = {
    {"GetText", getText},
    {"GetCharacterAtOffset", getCharacterAtOffset},
    {"GetTextAtOffset", [](TextCall& text) { answerPieceNear(text, Side::At); }},
    {"GetTextBeforeOffset", [](TextCall& text) { answerPieceNear(text, Side::Before); }},
    {"GetTextAfterOffset", [](TextCall& text) { answerPieceNear(text, Side::After); }},
    {"GetStringAtOffset", getStringAtOffset},
    {"GetNSelections", getNSelections},
    {"GetSelection", getSelection},
    {"AddSelection", addSelection},
    {"SetSelection", setSelection},
    {"RemoveSelection", removeSelection},
    {"SetCaretOffset", setCaretOffset},
    {"GetAttributes", getAttributeRun},
    {"GetAttributeRun", getAttributeRun},
    {"GetDefaultAttributes", getDefaultAttributes},
    {"GetDefaultAttributeSet", getDefaultAttributes},
};

bool answerText(Call& call) {
    TextCall text{call, contentsOf(call.target), call.arguments()};
    return answerFrom<TextCall>(textMethods, call.member(), text);
}

constexpr Property textProperties[] = {
    {"CharacterCount", "i",
     [](const Call& call, MessageWriter& out) {
         out.int32(static_cast<std::int32_t>(contentsOf(call.target).text.size()));
     }},
    {"CaretOffset", "i",
     [](const Call& call, MessageWriter& out) {
         out.int32(static_cast<std::int32_t>(contentsOf(call.target).caret));
     }},
};

} // namespace

constexpr Interface textInterface{"org.a11y.atspi.Text", answerText, textProperties};

} // namespace platform::a11y
