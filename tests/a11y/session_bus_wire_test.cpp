// The session-bus questions' own wire reader and writer: a call's bytes as the bus expects
// them, replies the bus sends read right, and every malformed message read as nothing.
#include "a11y/session_bus/session_bus_wire.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::a11y::wire;

// Takes the left side by value, so appending never changes the caller's bytes; every message below
// is built by joining pieces this way.
Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Least significant byte first, the order the 'l' in the fixed part declares: le32(12) gives {12,
// 0, 0, 0}.
Bytes le32(std::uint32_t value) {
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

// The fixed part of a little-endian message of serial 7.
Bytes fixedPart(MessageType type, std::uint32_t bodyLength, std::uint32_t fieldsLength) {
    // Endianness, message type, flags 0 and protocol version 1, then body length, serial and
    // header-fields length: 16 bytes in all.
    return Bytes{'l', static_cast<unsigned char>(type), 0, 1} + le32(bodyLength) + le32(7) +
           le32(fieldsLength);
}

// Header fields: REPLY_SERIAL = 1, then SIGNATURE = "s" (15 bytes, one of padding after).
const Bytes answersOne = {5, 1, 'u', 0, 1, 0, 0, 0};
// 8 bytes of REPLY_SERIAL plus 7 of SIGNATURE make 15; the padding byte in addressReply brings the
// header to 16 + 15 + 1 = 32, the 8-byte boundary where the body begins.
const Bytes answersOneWithString = answersOne + Bytes{8, 1, 'g', 0, 1, 's', 0};
// A 4-byte length of 12, then 12 characters and their terminating zero: 17 bytes, the body length
// addressReply declares.
const Bytes addressBody =
    le32(12) + Bytes{'u', 'n', 'i', 'x', ':', 'p', 'a', 't', 'h', '=', '/', 'a', 0};
// 16 + 15 + 1 + 17 = 49 bytes, which messageLength must report from the fixed part alone.
const Bytes addressReply =
    fixedPart(MessageType::MethodReturn, 17, 15) + answersOneWithString + Bytes{0} + addressBody;
// A variant body: signature "b", padding to 4, the value.
Bytes booleanBody(std::uint32_t value) {
    // 8 bytes, the body length booleanReply declares.
    return Bytes{1, 'b', 0, 0} + le32(value);
}
Bytes booleanReply(std::uint32_t value) {
    // The fields are answersOne alone, 8 bytes, so the header ends at 24, already on an 8-byte
    // boundary, and no padding comes before the body.
    return fixedPart(MessageType::MethodReturn, 8, 8) + answersOne + booleanBody(value);
}

// The declared fields length of 71 is four 16-byte fields plus the 7 bytes of SIGNATURE; the
// trailing padding byte is not counted and brings the header to 88, a multiple of 8. The body
// length 6 is the string's 4-byte length, 'x' and its zero.
TEST(SessionBusWire, ACallIsWrittenAsTheBusReadsIt) {
    const Bytes expected =
        Bytes{'l', 1, noAutoStart, 1} + le32(6) + le32(3) + le32(71) +
        Bytes{1, 1, 'o', 0, 2, 0, 0, 0, '/', 'p', 0, 0, 0, 0, 0, 0} + // PATH "/p", padding
        Bytes{2, 1, 's', 0, 1, 0, 0, 0, 'i', 0, 0, 0, 0, 0, 0, 0} +   // INTERFACE "i"
        Bytes{3, 1, 's', 0, 1, 0, 0, 0, 'm', 0, 0, 0, 0, 0, 0, 0} +   // MEMBER "m"
        Bytes{6, 1, 's', 0, 1, 0, 0, 0, 'd', 0, 0, 0, 0, 0, 0, 0} +   // DESTINATION "d"
        Bytes{8, 1, 'g', 0, 1, 's', 0, 0} +                           // SIGNATURE "s", padding
        le32(1) + Bytes{'x', 0};                                      // the body: "x"
    // The serial given, 3, lands in bytes 8 to 11, and noAutoStart in the flags byte.
    EXPECT_EQ(encode({"d", "/p", "i", "m", {"x"}, noAutoStart}, 3), expected);
}

TEST(SessionBusWire, GoodRepliesAreRead) {
    struct Case {
        const char* name;
        Bytes message;
        MessageType type;
        std::uint32_t replySerial;
        std::optional<std::string> text;
        std::optional<bool> boolean;
    };
    // The signal's fields length 11 stops at the path's terminating zero, and five bytes of
    // padding follow. With no REPLY_SERIAL field, the serial reads as 0. The unknown field of code
    // 9 is 8 bytes of type 'u', stepped over so that the REPLY_SERIAL after it is still found.
    const Case cases[] = {
        {"an address", addressReply, MessageType::MethodReturn, 1, "unix:path=/a", {}},
        {"a property that is on", booleanReply(1), MessageType::MethodReturn, 1, {}, true},
        {"a property that is off", booleanReply(0), MessageType::MethodReturn, 1, {}, false},
        {"an error",
         fixedPart(MessageType::Error, 0, 8) + answersOne,
         MessageType::Error,
         1,
         {},
         {}},
        {"a signal, which answers nothing",
         fixedPart(MessageType::Signal, 0, 11) +
             Bytes{1, 1, 'o', 0, 2, 0, 0, 0, '/', 'a', 0, 0, 0, 0, 0, 0},
         MessageType::Signal,
         0,
         {},
         {}},
        {"a field we do not know, stepped over",
         fixedPart(MessageType::MethodReturn, 0, 16) + Bytes{9, 1, 'u', 0} + le32(4) + answersOne,
         MessageType::MethodReturn,
         1,
         {},
         {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::array<unsigned char, fixedLength> fixed{};
        std::copy_n(each.message.begin(), fixedLength, fixed.begin());
        // A reader with only the fixed part must already know how many bytes to wait for.
        EXPECT_EQ(messageLength(fixed), each.message.size());
        const auto reply = readReply(each.message);
        // Stops this case before the reply is dereferenced.
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->type, each.type);
        EXPECT_EQ(reply->replySerial, each.replySerial);
        // Only cases that give a text or a boolean check the body.
        if (each.text) {
            EXPECT_EQ(stringBody(*reply), each.text);
        }
        if (each.boolean) {
            EXPECT_EQ(booleanVariantBody(*reply), each.boolean);
        }
    }
}

TEST(SessionBusWire, MessagesWeCannotMeasureAreRefused) {
    struct Case {
        const char* name;
        Bytes fixed;
    };
    // Each case is refused from the fixed part alone, before any more bytes are read.
    const Case cases[] = {
        {"big-endian", Bytes{'B', 2, 0, 1} + le32(0) + le32(7) + le32(0)},
        {"a body over 1 MiB", fixedPart(MessageType::MethodReturn, largestMessage + 1, 8)},
        {"header fields over 1 MiB", fixedPart(MessageType::MethodReturn, 0, largestMessage + 1)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::array<unsigned char, fixedLength> fixed{};
        std::copy_n(each.fixed.begin(), fixedLength, fixed.begin());
        EXPECT_EQ(messageLength(fixed), std::nullopt);
    }
}

TEST(SessionBusWire, MalformedRepliesReadAsNothing) {
    // Dropping the last byte leaves the body one byte shorter than the 17 the header declares.
    Bytes shortBody = addressReply;
    shortBody.pop_back();
    struct Case {
        const char* name;
        Bytes message;
    };
    // The header-fields case declares 64 bytes but carries 8. The no-type case gives a signature
    // of length 0. The last two cases give a string length of 1000 and a signature length of 200,
    // both past the message's end.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the fixed part", Bytes{'l', 2, 0, 1, 0, 0, 0, 0}},
        {"big-endian", Bytes{'B'} + Bytes(addressReply.begin() + 1, addressReply.end())},
        {"a body shorter than it says", shortBody},
        {"a body longer than it says", addressReply + Bytes{0}},
        {"header fields past the end", fixedPart(MessageType::MethodReturn, 0, 64) + answersOne},
        {"a field of two types",
         fixedPart(MessageType::MethodReturn, 0, 8) + Bytes{5, 2, 'u', 'u', 0, 0, 0, 0}},
        {"a field with no type",
         fixedPart(MessageType::MethodReturn, 0, 3) + Bytes{5, 0, 0, 0, 0, 0, 0, 0}},
        {"a field of a container type",
         fixedPart(MessageType::MethodReturn, 0, 8) + Bytes{5, 1, 'v', 0, 0, 0, 0, 0}},
        {"a field's string running out of the message",
         fixedPart(MessageType::MethodReturn, 0, 8) + Bytes{1, 1, 'o', 0} + le32(1000)},
        {"a field's signature running out of the message",
         fixedPart(MessageType::MethodReturn, 0, 8) + Bytes{8, 1, 'g', 0, 200, 's', 0, 0}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(readReply(each.message), std::nullopt);
    }
}

TEST(SessionBusWire, BodiesOfTheWrongShapeReadAsNothing) {
    struct Case {
        const char* name;
        Bytes body;
        bool readsAsString;
    };
    const Case cases[] = {
        {"a variant of a string, not a boolean", Bytes{1, 's', 0, 0} + le32(0) + Bytes{0}, false},
        {"a variant whose boolean is missing", Bytes{1, 'b', 0}, false},
        {"no body at all", {}, false},
        {"a string longer than the body", le32(40) + Bytes{'a', 0}, true},
        {"a string without its terminating zero", le32(1) + Bytes{'a'}, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const auto size = static_cast<std::uint32_t>(each.body.size());
        // The body length is taken from each body, so the header is well formed and only the
        // body's shape is wrong; readReply succeeds, and the body readers alone refuse.
        const auto reply =
            readReply(fixedPart(MessageType::MethodReturn, size, 8) + answersOne + each.body);
        ASSERT_TRUE(reply.has_value());
        if (each.readsAsString)
            EXPECT_EQ(stringBody(*reply), std::nullopt);
        else
            EXPECT_EQ(booleanVariantBody(*reply), std::nullopt);
    }
}

} // namespace
