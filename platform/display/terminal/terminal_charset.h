// The terminal's character set, as the locale says (nl_langinfo(CODESET)). Under UTF-8 every
// glyph goes out as it is; under any other set (LANG=C's ASCII, an ISO 8859 locale) the
// frames, the bar and the heart go out in ASCII, text through iconv in that set, and what the
// set cannot show as '?'; what the terminal sends comes back to UTF-8 the same way.
#pragma once

#include <iconv.h>
#include <map>
#include <string>
#include <string_view>

namespace platform::terminal {

class TerminalCharset {
public:
    explicit TerminalCharset(std::string_view codeset = "UTF-8");
    ~TerminalCharset();
    TerminalCharset(const TerminalCharset&) = delete;
    TerminalCharset& operator=(const TerminalCharset&) = delete;

    bool isUtf8() const { return !toTerminal_; }

    // One cell's glyph, in the terminal's bytes.
    void append(std::string& out, char32_t glyph);
    // Text for the terminal (the title): UTF-8 in, the terminal's bytes out.
    std::string fromUtf8(std::string_view utf8);
    // What the terminal sent, as UTF-8. A character cut at the end of `bytes` waits for the
    // next call; a byte the set does not know becomes '?'.
    std::string toUtf8(std::string_view bytes);

private:
    iconv_t toTerminal_ = nullptr;
    iconv_t fromTerminal_ = nullptr;
    std::map<char32_t, std::string> encoded_;
    std::string pending_;
};

// The character set of the locale in the environment (LC_ALL, LC_CTYPE, LANG); for a locale
// that is not installed, the one its name spells out ("de_DE.ISO-8859-1"), else ASCII.
std::string localeCodeset();

} // namespace platform::terminal
