// Splits what arrives on a file descriptor into lines through one fixed buffer, so that
// reading millions of lines costs no allocation per line and no line can exhaust memory.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

class LineReader {
public:
    // The longest line that can be read whole, not counting its line ending (LF or CR LF).
    static constexpr std::size_t maximumLineBytes = 1 << 20;

    enum class Status { line, tooLong, end, readError };

    explicit LineReader(int fileDescriptor);

    // line: the next line without its '\n', valid until the next call; one '\r' before the
    // '\n' is kept for the caller to drop. A last line without '\n' is a line too. A line
    // longer than maximumLineBytes answers tooLong once and is skipped. A non-blocking
    // descriptor is waited on. readError leaves errno set.
    Status next(std::string_view& line);

private:
    bool refill();

    int fileDescriptor_;
    std::vector<char> buffer_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool atEndOfInput_ = false;
    bool skippingLongLine_ = false;
};
