// BufferedOutput over write(2): partial writes are continued, EINTR retried and a
// non-blocking descriptor waited on; any other error, or a write that makes no progress, is
// kept and ends the output.
#include "buffered_output.h"

#include "wait_for_descriptor.h"

#include <cerrno>
#include <charconv>
#include <unistd.h>

BufferedOutput::BufferedOutput(int fileDescriptor) : fileDescriptor_(fileDescriptor) {
    buffer_.reserve(capacity);
}

void BufferedOutput::append(std::string_view text) {
    if (buffer_.size() + text.size() > capacity) flush();
    buffer_.insert(buffer_.end(), text.begin(), text.end());
}

void BufferedOutput::appendLine(int number) {
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits - 1, number).ptr;
    *end = '\n';
    append(std::string_view(digits, end + 1 - digits));
}

bool BufferedOutput::flush() {
    std::size_t written = 0;
    while (errorNumber_ == 0 && written < buffer_.size()) {
        const ssize_t count =
            ::write(fileDescriptor_, buffer_.data() + written, buffer_.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
        } else if (count == 0) {
            errorNumber_ = EIO; // no progress would otherwise loop forever
        } else if (isWouldBlock(errno)) {
            if (!waitForDescriptor(fileDescriptor_, Direction::writable)) errorNumber_ = errno;
        } else if (errno != EINTR) {
            errorNumber_ = errno;
        }
    }
    buffer_.clear();
    return errorNumber_ == 0;
}
