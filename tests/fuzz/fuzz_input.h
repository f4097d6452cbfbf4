// The fuzz targets' view of libFuzzer's bytes: a stream of small choices and values that
// reads as zeros once the bytes run out, so every input, however short, is a whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes(data, size) {}

    bool empty() const { return at >= bytes.size(); }
    std::uint8_t byte() { return empty() ? 0 : bytes[at++]; }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    std::uint32_t number() { return static_cast<std::uint32_t>(word() | word() << 16); }
    // One of count choices.
    std::size_t choose(std::size_t count) { return count == 0 ? 0 : byte() % count; }
    template <typename T, std::size_t N>
    const T& pick(const T (&table)[N]) {
        return table[choose(N)];
    }
    // Up to largest bytes, the length read first.
    std::string text(std::size_t largest) {
        const std::size_t length = word() % (largest + 1);
        std::string out;
        while (out.size() < length && !empty())
            out += static_cast<char>(byte());
        return out;
    }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};
