// Line splitting over read(2): large reads into one buffer; a partial line at the end of
// the buffer is moved to its front before the next read.
#include "line_reader.h"

#include "wait_for_descriptor.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Room for the longest line and its CR: only once the '\n' is there can a CR be told apart
// from a line's last character.
constexpr std::size_t longestLineWithCarriageReturn = LineReader::maximumLineBytes + 1;

bool isTooLong(std::string_view line) {
    const std::size_t ending = line.ends_with('\r') ? 1 : 0;
    return line.size() - ending > LineReader::maximumLineBytes;
}

} // namespace

LineReader::LineReader(int fileDescriptor)
    : fileDescriptor_(fileDescriptor), buffer_(longestLineWithCarriageReturn + 1) {}

LineReader::Status LineReader::next(std::string_view& line) {
    for (;;) {
        const char* pending = buffer_.data() + start_;
        const auto* newline = static_cast<const char*>(std::memchr(pending, '\n', end_ - start_));
        if (newline || (atEndOfInput_ && start_ < end_)) {
            const std::size_t length = newline ? newline - pending : end_ - start_;
            line = std::string_view(pending, length);
            start_ += newline ? length + 1 : length;
            if (skippingLongLine_) {
                skippingLongLine_ = false;
                continue;
            }
            return isTooLong(line) ? Status::tooLong : Status::line;
        }
        if (atEndOfInput_) return Status::end;
        if (end_ - start_ > longestLineWithCarriageReturn) {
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
        if (count < 0 && isWouldBlock(errno)) {
            if (!waitForDescriptor(fileDescriptor_, Direction::readable)) return false;
            continue;
        }
        if (count < 0) return false;
        if (count == 0) atEndOfInput_ = true;
        end_ += static_cast<std::size_t>(count);
        return true;
    }
}
