// The ANSI code page as the platform chooses it: from the system locale's language, the
// single-byte Windows code page of that language. On Linux the locale is the one that
// governs characters (LC_ALL, else LC_CTYPE, else LANG); VELMORA_CODE_PAGE overrides it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::codepage {

// The code page of a POSIX locale name such as "pl_PL.UTF-8", "sr_RS@latin" or "C":
//   1250  cs hu pl ro sk sl hr bs sq, and sr with @latin
//   1251  ru uk be bg mk sr kk ky mn tt tg ba, and uz with @cyrillic
//   1253  el
//   1254  tr az, and uz
//   1257  et lv lt
//   1252  every other language, and C/POSIX. Hebrew, Arabic, Persian, Urdu, Thai, Vietnamese,
//         Chinese, Japanese and Korean get it too: their own code pages (1255, 1256, 874,
//         1258, 932-950) need right-to-left order, combining marks or double-byte characters,
//         which the edit box and the drawing do not handle; with 1252 their letters become '?',
//         a defined result, rather than bytes cut or drawn in the wrong order.
unsigned codePageOfLocale(std::string_view locale);

// "1251" -> 1251 when it names a known code page; nothing for anything else.
std::optional<unsigned> parseCodePage(std::string_view text);

struct CodePageChoice {
    unsigned codePage = 1252;
    std::string problem; // not empty: VELMORA_CODE_PAGE names no known code page
};

// VELMORA_CODE_PAGE when set and not empty, else the environment's locale.
CodePageChoice codePageOfEnvironment();

} // namespace platform::codepage
