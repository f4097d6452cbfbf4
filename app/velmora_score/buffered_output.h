// Output gathered in one large buffer and written with few system calls. The first failed
// write is remembered and stops all later output, so that no lost output passes as success.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

class BufferedOutput {
public:
    explicit BufferedOutput(int fileDescriptor);

    void append(std::string_view text);
    void appendLine(int number);

    // Writes out everything gathered; false if this or any earlier write failed.
    bool flush();

    bool failed() const { return errorNumber_ != 0; }

    // The errno of the failed write, once failed() is true.
    int errorNumber() const { return errorNumber_; }

private:
    static constexpr std::size_t capacity = 1 << 16;

    int fileDescriptor_;
    std::vector<char> buffer_;
    int errorNumber_ = 0;
};
