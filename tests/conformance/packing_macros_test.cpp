// The packing macros a program builds messages, answers and names with, compiled against the
// platform's own headers under Wine and against ours on the layer: each part is cut to its
// width and goes in low part first, and the message types are reached through a DWORD, so a
// value is the same 32 bits whatever the width of the type.
#include "conformance_support.h"

#include <cstdint>
#include <type_traits>

namespace conformance {
namespace {

static_assert(std::is_same_v<decltype(LOBYTE(1)), BYTE>);
static_assert(std::is_same_v<decltype(HIBYTE(1)), BYTE>);
static_assert(std::is_same_v<decltype(MAKEWORD(1, 2)), WORD>);
static_assert(std::is_same_v<decltype(MAKELONG(1, 2)), LONG>);
static_assert(std::is_same_v<decltype(MAKEWPARAM(1, 2)), WPARAM>);
static_assert(std::is_same_v<decltype(MAKELPARAM(1, 2)), LPARAM>);
static_assert(std::is_same_v<decltype(MAKELRESULT(1, 2)), LRESULT>);
static_assert(std::is_same_v<decltype(MAKEINTRESOURCEA(1)), LPSTR>);
static_assert(std::is_same_v<decltype(MAKEINTRESOURCE(1)), LPSTR>);
static_assert(std::is_same_v<decltype(MAKEINTATOM(1)), LPSTR>);

TEST(PackingMacros, AWordIsTwoBytesLowFirst) {
    EXPECT_EQ(MAKEWORD(0x34, 0x12), 0x1234);
    EXPECT_EQ(MAKEWORD(0x1FF, 0x2FE), 0xFEFF) << "each part cut to a byte";
    EXPECT_EQ(MAKEWORD(-1, 0), 0x00FF) << "a negative low part stays in its byte";
    EXPECT_EQ(LOBYTE(MAKEWORD(0xAB, 0xCD)), 0xAB);
    EXPECT_EQ(HIBYTE(MAKEWORD(0xAB, 0xCD)), 0xCD);
    EXPECT_EQ(HIBYTE(0x12345), 0x23) << "the second byte, whatever lies above it";
}

TEST(PackingMacros, ALongIsTwoWordsLowFirst) {
    EXPECT_EQ(MAKELONG(0x5678, 0x1234), 0x12345678);
    EXPECT_EQ(MAKELONG(0x12345, 0x6789A), 0x789A2345) << "each part cut to a word";
    EXPECT_EQ(MAKELONG(-1, 0), 0xFFFF) << "a negative low part stays in its word";
    EXPECT_LT(MAKELONG(0, 0x8000), 0) << "a LONG, signed";
}

// A message's parameters and a window's answer: (low, high) in, the 32 bits it makes, and the
// low word read back as a signed coordinate, as a mouse position is.
struct PackingCase {
    int low;
    int high;
    DWORD bits;
    short signedLow;
};

constexpr PackingCase packingCases[] = {
    {1, 2, 0x00020001, 1},
    {0x7FFF, 0x8000, 0x80007FFF, 0x7FFF},
    {-5, -1, 0xFFFFFFFB, -5},
    {0x1FFFF, 0x10000, 0x0000FFFF, -1},
};

template <typename Packed>
void expectPacked(Packed packed, const PackingCase& row) {
    EXPECT_EQ(packed, static_cast<Packed>(row.bits)) << row.low << ", " << row.high;
    EXPECT_EQ(static_cast<short>(LOWORD(packed)), row.signedLow) << row.low << ", " << row.high;
    EXPECT_EQ(HIWORD(packed), static_cast<WORD>(row.high)) << row.low << ", " << row.high;
}

TEST(PackingMacros, MessageValuesAreTwoWordsThroughADoubleWord) {
    for (const PackingCase& row : packingCases) {
        expectPacked(MAKEWPARAM(row.low, row.high), row);
        expectPacked(MAKELPARAM(row.low, row.high), row);
        expectPacked(MAKELRESULT(row.low, row.high), row);
    }
}

TEST(PackingMacros, AnIntegerNameKeepsOnlyItsLowWord) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(MAKEINTRESOURCEA(0x10072)), 0x72U);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(MAKEINTATOM(0xC123)), 0xC123U);
    EXPECT_TRUE(IS_INTRESOURCE(MAKEINTRESOURCE(0xFFFF)));
    EXPECT_TRUE(IS_INTRESOURCE(MAKEINTATOM(0xC123)));
    EXPECT_FALSE(IS_INTRESOURCE("Edit"));
}

} // namespace
} // namespace conformance
