// The little-endian D-Bus wire format, as far as the session-bus questions need it: method
// calls with string arguments written, and the replies read: their type, the serial they
// answer, and a body of one boolean variant or one string. Any message we cannot read, or
// that is not little-endian, reads as nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::a11y::wire {

using Bytes = std::vector<unsigned char>;

enum class MessageType : unsigned char { MethodCall = 1, MethodReturn = 2, Error = 3, Signal = 4 };

inline constexpr unsigned char noAutoStart = 0x2;
// The fixed part of every message, which says how long the rest is.
inline constexpr std::size_t fixedLength = 16;
// A reply larger than this is not one of ours.
inline constexpr std::uint32_t largestMessage = 1 << 20;

struct Call {
    std::string_view destination;
    std::string_view path;
    std::string_view interface;
    std::string_view member;
    std::vector<std::string_view> stringArguments;
    unsigned char flags = 0;
};

Bytes encode(const Call& call, std::uint32_t serial);

// The whole message's length from its fixed part; nothing for a message not in our byte order
// or larger than largestMessage.
std::optional<std::size_t> messageLength(const std::array<unsigned char, fixedLength>& fixed);

struct Reply {
    MessageType type = MessageType::Error;
    std::uint32_t replySerial = 0; // 0: the message answers no call (a signal)
    Bytes message;
    std::size_t bodyStart = 0;
};

// A whole message, as messageLength measured it; nothing when its header fields cannot be read.
std::optional<Reply> readReply(Bytes message);
// The body of a property's Get: a variant holding a boolean; nothing for any other body.
std::optional<bool> booleanVariantBody(const Reply& reply);
// A body of one string; nothing for a body that is not one.
std::optional<std::string> stringBody(const Reply& reply);

} // namespace platform::a11y::wire
