// libFuzzer target for the terminal input decoder: any bytes, in reads of any size, decode
// without a crash, a hang or unbounded growth, every key's text stays short, and nothing
// holds the input back once the wait for it is over.
#include "display/terminal/input_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using namespace platform::terminal;
    // The first byte picks the read size, so sequences split everywhere, and whether the
    // reads come too slowly for anything to wait between them.
    const std::size_t readSize = data[0] % 16 + 1;
    const bool slowReads = (data[0] & 0x10) != 0;
    InputDecoder decoder;
    std::vector<InputEvent> events;
    for (std::size_t at = 1; at < size; at += readSize) {
        const std::size_t length = std::min(readSize, size - at);
        decoder.feed({reinterpret_cast<const char*>(data + at), length}, events);
        if (slowReads) decoder.finishWaiting(events);
    }
    // Giving up on what waits lets go of all of it: at most a paste's kept-back end marker
    // starts something that waits again, and not a third time.
    decoder.finishWaiting(events);
    decoder.finishWaiting(events);
    if (decoder.waiting() != Waiting::Nothing) std::abort();
    for (const InputEvent& event : events) {
        if (event.kind == InputKind::Key && event.text.size() > InputDecoder::longestSequence)
            std::abort();
        if (event.kind == InputKind::Paste && event.text.size() > InputDecoder::longestPaste)
            std::abort();
        if (event.column < 0 || event.row < 0) std::abort();
    }
    return 0;
}
