// The Text interface of an edit box: its text in UTF-8, pieces of it around an offset, the
// caret and the selection. Offsets count characters; in the single-byte ANSI code pages each byte
// is one, so they are the edit box's own byte offsets. A range past the end is cut to the text.
#include "accessible_tree.h"
#include "atspi_call.h"
#include "controls/edit_contents.h"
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

void replyPiece(Call& call, const std::string& text, Range range) {
    MessageWriter out = call.reply();
    out.string(
        codepage::toUtf8(std::string_view(text).substr(range.start, range.end - range.start)));
    out.int32(static_cast<std::int32_t>(range.start));
    out.int32(static_cast<std::int32_t>(range.end));
}

// GetTextAtOffset, GetTextBeforeOffset and GetTextAfterOffset.
void answerPieceNear(Call& call, const std::string& text, std::string_view member) {
    MessageReader arguments = call.arguments();
    const auto offset = arguments.int32();
    const auto type = arguments.uint32();
    if (!offset || !type) return void(call.fail(invalidArgs, "an offset and a boundary type"));
    const auto boundary = static_cast<Boundary>(*type);
    const bool character = boundary == Boundary::Character;
    const bool word = boundary == Boundary::WordStart || boundary == Boundary::WordEnd;
    const std::size_t at = clampOffset(*offset, text.size());
    Range range = pieceAt(text, at, character, word, true);
    if (member == "GetTextBeforeOffset")
        range = range.start == 0 ? Range{} : pieceAt(text, range.start - 1, character, word, true);
    else if (member == "GetTextAfterOffset")
        range = range.end >= text.size() ? Range{text.size(), text.size()}
                                         : pieceAt(text, range.end, character, word, true);
    replyPiece(call, text, range);
}

// Selects through EM_SETSEL, with the ends cut to the text; a cut range still selects, so
// the answer is always true (it reads as the client's "done" in the calls below).
bool select(HWND window, std::int32_t start, std::int32_t end, std::size_t size) {
    const std::size_t from = clampOffset(start, size);
    const std::size_t to = clampOffset(end, size);
    SendMessageA(window, EM_SETSEL, from, static_cast<LPARAM>(to));
    return true;
}

} // namespace

bool answerText(Call& call) {
    const EditContents contents = contentsOf(call.target);
    const std::string& text = contents.text;
    const std::string_view member = call.member();
    MessageReader arguments = call.arguments();
    const bool hasSelection = contents.selectionStart != contents.selectionEnd;
    if (member == "GetText") {
        const auto start = arguments.int32();
        const auto end = arguments.int32();
        if (!start || !end) return call.fail(invalidArgs, "a start and an end");
        const std::size_t from = clampOffset(*start, text.size());
        const std::size_t to = std::max(from, clampOffset(*end, text.size()));
        call.reply().string(codepage::toUtf8(std::string_view(text).substr(from, to - from)));
    } else if (member == "GetCharacterAtOffset") {
        const auto offset = arguments.int32();
        if (!offset) return call.fail(invalidArgs, "an offset");
        const bool inside = *offset >= 0 && static_cast<std::size_t>(*offset) < text.size();
        const char32_t character =
            inside ? codepage::toUnicode(static_cast<unsigned char>(text[*offset])) : 0;
        call.reply().int32(static_cast<std::int32_t>(character));
    } else if (member == "GetTextAtOffset" || member == "GetTextBeforeOffset" ||
               member == "GetTextAfterOffset") {
        answerPieceNear(call, text, member);
    } else if (member == "GetStringAtOffset") {
        const auto offset = arguments.int32();
        const auto granularity = arguments.uint32();
        if (!offset || !granularity) return call.fail(invalidArgs, "an offset and a granularity");
        const std::size_t at = clampOffset(*offset, text.size());
        replyPiece(call, text,
                   pieceAt(text, at,
                           *granularity == static_cast<std::uint32_t>(Granularity::Character),
                           *granularity == static_cast<std::uint32_t>(Granularity::Word), false));
    } else if (member == "GetNSelections") {
        call.reply().int32(hasSelection ? 1 : 0);
    } else if (member == "GetSelection") {
        const bool first = arguments.int32() == 0 && hasSelection;
        MessageWriter out = call.reply();
        out.int32(first ? static_cast<std::int32_t>(contents.selectionStart) : 0);
        out.int32(first ? static_cast<std::int32_t>(contents.selectionEnd) : 0);
    } else if (member == "AddSelection") {
        const auto start = arguments.int32();
        const auto end = arguments.int32();
        if (!start || !end) return call.fail(invalidArgs, "a start and an end");
        // One selection only: adding one to a box that has one changes nothing.
        call.reply().boolean(!hasSelection &&
                             select(call.target.window, *start, *end, text.size()));
    } else if (member == "SetSelection") {
        const auto index = arguments.int32();
        const auto start = arguments.int32();
        const auto end = arguments.int32();
        if (!index || !start || !end) return call.fail(invalidArgs, "an index, a start and an end");
        call.reply().boolean(*index == 0 && select(call.target.window, *start, *end, text.size()));
    } else if (member == "RemoveSelection") {
        const bool removed = arguments.int32() == 0 && hasSelection;
        if (removed) SendMessageA(call.target.window, EM_SETSEL, static_cast<WPARAM>(-1), 0);
        call.reply().boolean(removed);
    } else if (member == "SetCaretOffset") {
        const auto offset = arguments.int32();
        if (!offset) return call.fail(invalidArgs, "an offset");
        call.reply().boolean(select(call.target.window, *offset, *offset, text.size()));
    } else if (member == "GetAttributes" || member == "GetAttributeRun") {
        // One run of plain text without attributes.
        MessageWriter out = call.reply();
        out.array("{ss}", [](MessageWriter&) {});
        out.int32(0);
        out.int32(static_cast<std::int32_t>(text.size()));
    } else if (member == "GetDefaultAttributes" || member == "GetDefaultAttributeSet") {
        call.reply().array("{ss}", [](MessageWriter&) {});
    } else {
        return false;
    }
    return true;
}

std::optional<Property> textProperty(const Target& target, std::string_view name) {
    const EditContents contents = contentsOf(target);
    if (name == "CharacterCount") {
        const auto count = static_cast<std::int32_t>(contents.text.size());
        return Property{"i", [count](MessageWriter& out) { out.int32(count); }};
    }
    if (name == "CaretOffset") {
        const auto caret = static_cast<std::int32_t>(contents.caret);
        return Property{"i", [caret](MessageWriter& out) { out.int32(caret); }};
    }
    return {};
}

} // namespace platform::a11y
