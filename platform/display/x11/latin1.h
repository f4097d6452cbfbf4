// ISO 8859-1, the encoding of X's STRING type (WM_NAME, the clipboard's plain-text target),
// to and from code page 1252, which agrees with it everywhere but 0x80-0x9F.
#pragma once

#include <string>
#include <string_view>

namespace platform::x11 {

// A character that Latin-1 cannot hold (the euro sign, say) becomes '?'.
std::string latin1FromCodePage(std::string_view codePageText);
std::string codePageFromLatin1(std::string_view latin1Text);

} // namespace platform::x11
