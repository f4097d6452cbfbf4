// Which characters are controls, not text: one test for every place that keeps them out of a
// name, a title or a terminal's cells.
#pragma once

namespace platform {

// C0's controls and DEL. (In a code page's text the C1 controls are bytes the page assigns to
// letters, so they are not tested here.)
constexpr bool isControlCharacter(char32_t character) {
    return character < 0x20 || character == 0x7F;
}

// Ctrl with a letter key types that letter's control character: Ctrl+A is U+0001.
constexpr bool isLetterKey(int virtualKey) {
    return virtualKey >= 'A' && virtualKey <= 'Z';
}
constexpr char controlCodeOfLetter(int letterKey) {
    return static_cast<char>(letterKey - 'A' + 1);
}

} // namespace platform
