// ISO 8859-1, the encoding of X's STRING type (WM_NAME, the clipboard's plain-text target),
// to and from the ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace platform::x11 {

// A character that Latin-1 cannot hold (the euro sign, say) becomes '?'.
std::string latin1FromCodePage(std::string_view codePageText);
std::string codePageFromLatin1(std::string_view latin1Text);

} // namespace platform::x11
