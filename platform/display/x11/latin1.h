// ISO 8859-1, the encoding of X's STRING type (WM_NAME, the clipboard's plain-text target),
// to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform::x11 {

// A character that Latin-1 cannot hold (the euro sign, say), or a malformed sequence, becomes
// '?'.
std::string latin1FromUtf8(std::string_view utf8);
std::string utf8FromLatin1(std::string_view latin1Text);

} // namespace platform::x11
