// poll(2) on one descriptor; see wait_for_descriptor.h. A hang-up or error counts as ready:
// the read or write that follows reports it.
#include "wait_for_descriptor.h"

#include <cerrno>
#include <poll.h>

bool isWouldBlock(int errorNumber) {
    return errorNumber == EAGAIN || errorNumber == EWOULDBLOCK;
}

bool waitForDescriptor(int fileDescriptor, Direction direction) {
    pollfd waited{fileDescriptor,
                  static_cast<short>(direction == Direction::readable ? POLLIN : POLLOUT), 0};
    for (;;) {
        if (::poll(&waited, 1, -1) >= 0) return true;
        if (errno != EINTR) return false;
    }
}
