// See terminal_charset.h.
#include "terminal_charset.h"

#include "text/locale_name.h"
#include "text/utf8.h"

#include <cerrno>
#include <clocale>
#include <langinfo.h>

namespace platform::terminal {
namespace {

bool isUtf8Name(std::string_view codeset) {
    return codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
}

// The ASCII that stands for the form's drawing characters where the set has no such glyphs;
// 0 for anything else.
char asciiStandIn(char32_t glyph) {
    if (glyph == U'\u2500') return '-';
    if (glyph == U'\u2502') return '|';
    if (glyph >= U'\u2500' && glyph <= U'\u257F') return '+'; // corners
    if (glyph == U'\u2665') return '*';                       // the heart
    // The bar's blocks: the full one, and the left eighths from one (U+258F) to seven.
    if (glyph == U'\u2588') return '#';
    if (glyph >= U'\u2589' && glyph <= U'\u258F') return 0x2590 - glyph >= 4 ? '#' : ' ';
    return 0;
}

// Converts as much as iconv takes; answers whether all of `in` was used. A character the
// other side cannot hold, or a byte that starts none, is replaced by '?' and skipped.
bool convert(iconv_t converter, std::string_view in, std::string& out, std::size_t unitSize,
             bool keepCutEnd, std::string* leftover) {
    char* input = const_cast<char*>(in.data());
    std::size_t inputLeft = in.size();
    char buffer[256];
    while (inputLeft > 0) {
        char* output = buffer;
        std::size_t outputLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &input, &inputLeft, &output, &outputLeft);
        out.append(buffer, static_cast<std::size_t>(output - buffer));
        if (result != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (errno == EINVAL && keepCutEnd) {
            leftover->assign(input, inputLeft);
            return false;
        }
        out += '?';
        const std::size_t skipped = std::min(unitSize, inputLeft);
        input += skipped;
        inputLeft -= skipped;
    }
    return true;
}

} // namespace

TerminalCharset::TerminalCharset(std::string_view codeset) {
    if (isUtf8Name(codeset)) return;
    const std::string name(codeset);
    toTerminal_ = iconv_open(name.c_str(), "UTF-8");
    fromTerminal_ = iconv_open("UTF-8", name.c_str());
    // A set iconv does not know is taken for ASCII, the smallest every terminal shows.
    if (toTerminal_ == reinterpret_cast<iconv_t>(-1)) toTerminal_ = iconv_open("ASCII", "UTF-8");
    if (fromTerminal_ == reinterpret_cast<iconv_t>(-1))
        fromTerminal_ = iconv_open("UTF-8", "ASCII");
}

TerminalCharset::~TerminalCharset() {
    if (toTerminal_) iconv_close(toTerminal_);
    if (fromTerminal_) iconv_close(fromTerminal_);
}

void TerminalCharset::append(std::string& out, char32_t glyph) {
    if (isUtf8() || glyph < 0x80) {
        utf8::append(out, glyph);
        return;
    }
    if (const char standIn = asciiStandIn(glyph)) {
        out += standIn;
        return;
    }
    auto found = encoded_.find(glyph);
    if (found == encoded_.end()) {
        found = encoded_.emplace(glyph, fromUtf8(utf8::encode(glyph))).first;
    }
    out += found->second;
}

std::string TerminalCharset::fromUtf8(std::string_view utf8) {
    if (isUtf8()) return std::string(utf8);
    std::string out;
    iconv(toTerminal_, nullptr, nullptr, nullptr, nullptr);
    // A character it cannot hold is one '?' however many UTF-8 bytes it took.
    while (!utf8.empty()) {
        const std::size_t length = utf8::decodeFirst(utf8).length;
        convert(toTerminal_, utf8.substr(0, length), out, length, false, nullptr);
        utf8.remove_prefix(length);
    }
    return out;
}

std::string TerminalCharset::toUtf8(std::string_view bytes) {
    if (isUtf8()) return std::string(bytes);
    std::string input = pending_ + std::string(bytes);
    pending_.clear();
    std::string out;
    convert(fromTerminal_, input, out, 1, true, &pending_);
    return out;
}

std::string localeCodeset() {
    // Read once at start, before any window: LC_CTYPE is the only category the layer sets.
    if (std::setlocale(LC_CTYPE, "")) return nl_langinfo(CODESET);
    // A locale named but not installed: the set its name spells out, as the code page follows
    // its language, rather than the C locale's ASCII, which would turn every letter the code
    // page holds into '?'.
    const std::string name = locale::ofEnvironment();
    const std::string_view named = locale::codesetOf(name);
    return named.empty() ? "ASCII" : std::string(named);
}

} // namespace platform::terminal
