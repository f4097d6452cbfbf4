// Line splitting over read(2): large reads into one buffer; a partial line at the end of
// the buffer is moved to its front before the next read.
#include "line_reader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

LineReader::LineReader(int fileDescriptor)
    : fileDescriptor_(fileDescriptor), buffer_(maximumLineBytes + 1) {}

LineReader::Status LineReader::next(std::string_view& line) {
    for (;;) {
        const char* pending = buffer_.data() + start_;
        const auto* newline = static_cast<const char*>(std::memchr(pending, '\n', end_ - start_));
        if (newline || (atEndOfInput_ && start_ < end_)) {
            const std::size_t length = newline ? newline - pending : end_ - start_;
            line = std::string_view(pending, length);
            start_ += newline ? length + 1 : length;
            if (!skippingLongLine_) return Status::line;
            skippingLongLine_ = false;
            continue;
        }
        if (atEndOfInput_) return Status::end;
        if (end_ - start_ > maximumLineBytes) {
            // Drop what has been read of the line; the rest goes up to the next '\n'.
            start_ = end_ = 0;
            if (!skippingLongLine_) {
                skippingLongLine_ = true;
                return Status::tooLong;
            }
        }
        if (!refill()) return Status::readError;
    }
}

bool LineReader::refill() {
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
    for (;;) {
        const ssize_t count = ::read(fileDescriptor_, buffer_.data() + end_, buffer_.size() - end_);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) atEndOfInput_ = true;
        end_ += static_cast<std::size_t>(count);
        return true;
    }
}
