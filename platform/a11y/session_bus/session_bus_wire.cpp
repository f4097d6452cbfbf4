// Writes values at the offsets the wire format aligns them to, and reads them back from one
// message with every read checked against its end.
#include "session_bus_wire.h"

#include <cstddef>

namespace platform::a11y::wire {
namespace {

enum class HeaderField : unsigned char {
    Path = 1,
    Interface = 2,
    Member = 3,
    ReplySerial = 5,
    Destination = 6,
    Signature = 8
};

// ---- writing -------------------------------------------------------------------------------

class Writer {
public:
    Bytes bytes;

    void align(std::size_t boundary) {
        while (bytes.size() % boundary)
            bytes.push_back(0);
    }
    void byte(unsigned char value) { bytes.push_back(value); }
    void uint32(std::uint32_t value) {
        align(4);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
    void patch32(std::size_t at, std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes[at + static_cast<std::size_t>(shift / 8)] =
                static_cast<unsigned char>(value >> shift);
    }
    void string(std::string_view text) { // also an object path
        uint32(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    void signature(std::string_view text) {
        byte(static_cast<unsigned char>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    void field(HeaderField code, char type, std::string_view value) {
        align(8);
        byte(static_cast<unsigned char>(code));
        signature(std::string_view(&type, 1));
        if (type == 'g')
            signature(value);
        else
            string(value);
    }
};

} // namespace

Bytes encode(const Call& call, std::uint32_t serial) {
    Writer body;
    for (std::string_view argument : call.stringArguments)
        body.string(argument);
    Writer message;
    message.byte('l');
    message.byte(static_cast<unsigned char>(MessageType::MethodCall));
    message.byte(call.flags);
    message.byte(1); // protocol version
    message.uint32(static_cast<std::uint32_t>(body.bytes.size()));
    message.uint32(serial);
    const std::size_t fieldsLength = message.bytes.size();
    message.uint32(0);
    const std::size_t fieldsStart = message.bytes.size();
    message.field(HeaderField::Path, 'o', call.path);
    message.field(HeaderField::Interface, 's', call.interface);
    message.field(HeaderField::Member, 's', call.member);
    message.field(HeaderField::Destination, 's', call.destination);
    if (!call.stringArguments.empty())
        message.field(HeaderField::Signature, 'g', std::string(call.stringArguments.size(), 's'));
    message.patch32(fieldsLength, static_cast<std::uint32_t>(message.bytes.size() - fieldsStart));
    message.align(8);
    message.bytes.insert(message.bytes.end(), body.bytes.begin(), body.bytes.end());
    return message.bytes;
}

namespace {

// ---- reading -------------------------------------------------------------------------------

// Reads values at aligned offsets of one message; any read past the end fails from then on.
class Reader {
public:
    explicit Reader(const Bytes& message, std::size_t start = 0) : bytes_(message), at_(start) {}

    bool ok() const { return good_; }
    void seek(std::size_t offset) { at_ = offset; }
    std::size_t offset() const { return at_; }
    void align(std::size_t boundary) { at_ = (at_ + boundary - 1) / boundary * boundary; }
    unsigned char byte() {
        if (!has(1)) return 0;
        return bytes_[at_++];
    }
    std::uint32_t uint32() {
        align(4);
        if (!has(4)) return 0;
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | bytes_[at_ + static_cast<std::size_t>(i)];
        at_ += 4;
        return value;
    }
    std::string string() {
        const std::uint32_t length = uint32();
        if (!has(std::size_t{length} + 1)) return {};
        std::string text(reinterpret_cast<const char*>(&bytes_[at_]), length);
        at_ += length + 1;
        return text;
    }
    std::string signature() {
        const unsigned char length = byte();
        if (!has(std::size_t{length} + 1)) return {};
        std::string text(reinterpret_cast<const char*>(&bytes_[at_]), length);
        at_ += std::size_t{length} + 1;
        return text;
    }
    // Steps over one value of a basic type, as header fields hold them.
    void skip(char type) {
        switch (type) {
        case 'y': byte(); break;
        case 'u':
        case 'i':
        case 'b': uint32(); break;
        case 's':
        case 'o': string(); break;
        case 'g': signature(); break;
        default: good_ = false;
        }
    }

private:
    bool has(std::size_t count) {
        if (good_ && at_ + count <= bytes_.size()) return true;
        good_ = false;
        return false;
    }

    const Bytes& bytes_;
    std::size_t at_ = 0;
    bool good_ = true;
};

} // namespace

std::optional<std::size_t> messageLength(const std::array<unsigned char, fixedLength>& fixed) {
    const Bytes bytes(fixed.begin(), fixed.end());
    Reader header(bytes);
    if (header.byte() != 'l') return {}; // the bus answers in its own order: ours on Linux
    header.seek(4);
    const std::uint32_t bodyLength = header.uint32();
    header.uint32();
    const std::uint32_t fieldsLength = header.uint32();
    if (bodyLength > largestMessage || fieldsLength > largestMessage) return {};
    return (fixedLength + std::size_t{fieldsLength} + 7) / 8 * 8 + bodyLength;
}

std::optional<Reply> readReply(Bytes message) {
    Reply reply;
    Reader header(message);
    if (message.size() < fixedLength || header.byte() != 'l') return {};
    reply.type = static_cast<MessageType>(header.byte());
    header.seek(4);
    const std::uint32_t bodyLength = header.uint32();
    header.uint32();
    const std::size_t fieldsEnd = fixedLength + header.uint32();
    reply.bodyStart = (fieldsEnd + 7) / 8 * 8;
    if (reply.bodyStart + bodyLength != message.size()) return {};
    Reader fields(message, fixedLength);
    while (fields.ok() && fields.offset() < fieldsEnd) {
        fields.align(8);
        const auto code = static_cast<HeaderField>(fields.byte());
        const std::string type = fields.signature();
        if (type.size() != 1) return {};
        if (code == HeaderField::ReplySerial && type == "u")
            reply.replySerial = fields.uint32();
        else
            fields.skip(type[0]);
    }
    if (!fields.ok()) return {};
    reply.message = std::move(message);
    return reply;
}

std::optional<bool> booleanVariantBody(const Reply& reply) {
    Reader value(reply.message, reply.bodyStart);
    if (value.signature() != "b") return {};
    const std::uint32_t on = value.uint32();
    if (!value.ok()) return {};
    return on != 0;
}

std::optional<std::string> stringBody(const Reply& reply) {
    Reader body(reply.message, reply.bodyStart);
    std::string text = body.string();
    if (!body.ok()) return {};
    return text;
}

} // namespace platform::a11y::wire
