// compatibilityScore: the pure function the program exists for. It folds two names, as
// 8-bit code page text, into one number from -99 to 99 that the form's bar shows.
// Used by the button's handler and by the velmora-score command.
#pragma once

#include <cstddef>
#include <string_view>

// The window asks each edit box for its text with a 255-byte buffer, so a name counts with
// at most this many bytes.
inline constexpr std::size_t maximumNameBytes = 254;

// Takes names of any length but reads only the first maximumNameBytes of each, as the
// window does; that bound also keeps the sum and the product well inside 32 bits.
int compatibilityScore(std::string_view firstName, std::string_view partnerName);
