// libFuzzer target for the session-bus questions' reply reader: any bytes as a message, then
// the same bytes with their lengths made to agree, so that most inputs reach the header
// fields and the body. Checks what the reader promises, not only that nothing crashes.
#include "a11y/session_bus/session_bus_wire.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace platform::a11y::wire;

void read(const Bytes& message) {
    const auto reply = readReply(message);
    if (!reply) return;
    // A message read is one whose fixed part measures it exactly.
    std::array<unsigned char, fixedLength> fixed{};
    std::copy_n(message.begin(), fixedLength, fixed.begin());
    if (messageLength(fixed) != message.size()) std::abort();
    if (reply->bodyStart > message.size() || reply->bodyStart % 8 != 0) std::abort();
    if (const auto text = stringBody(*reply); text && text->size() >= message.size()) std::abort();
    booleanVariantBody(*reply);
}

void put32(Bytes& message, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        message[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes message(data, data + size);
    read(message);
    if (size < fixedLength) return 0;
    message[0] = 'l';
    const std::size_t fieldsLength = (message[12] | message[13] << 8) % (size - fixedLength + 1);
    const std::size_t bodyStart = (fixedLength + fieldsLength + 7) / 8 * 8;
    if (bodyStart > size) return 0;
    put32(message, 4, static_cast<std::uint32_t>(size - bodyStart));
    put32(message, 12, static_cast<std::uint32_t>(fieldsLength));
    read(message);
    return 0;
}
