// The score: every byte except the space, read as a signed 8-bit value with only A-Z
// folded to a-z, summed over both names; the sum times 53, remainder by 100.
#include "app/compatibility_score.h"

#include <cstdint>

namespace {

int foldedByteSum(std::string_view name) {
    int sum = 0;
    for (const char byte : name.substr(0, maximumNameBytes)) {
        if (byte == ' ') continue;
        // Signed whatever the signedness of char: bytes 0x80-0xFF must subtract.
        const int value = static_cast<std::int8_t>(byte);
        // Fixed ASCII folding, independent of any locale: accented capitals keep their value.
        sum += (value >= 'A' && value <= 'Z') ? value + ('a' - 'A') : value;
    }
    return sum;
}

} // namespace

int compatibilityScore(std::string_view firstName, std::string_view partnerName) {
    // C++ division truncates toward zero, so the remainder keeps the sign of the product.
    return (foldedByteSum(firstName) + foldedByteSum(partnerName)) * 53 % 100;
}
