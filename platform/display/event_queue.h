// The events a display has made and not yet handed out, and the way it hands them out: what
// is queued first; else what its connection has brought by now, read without blocking; and
// only then, when asked to wait, a sleep. The X11 and Wayland displays answer nextEvent with it.
#pragma once

#include "display.h"

#include <deque>

namespace platform {

class EventQueue {
public:
    void push(DisplayEvent event) { events_.push_back(std::move(event)); }
    bool empty() const { return events_.empty(); }

    // The next event, as DisplayBackend::nextEvent answers it. readAvailable() reads what has
    // arrived without blocking, pushing the events it makes, and answers whether it read
    // something (it is then asked again); sleep() waits for more and answers whether it
    // served a watched file instead, which ends the wait: the program then looks at its own
    // queue before sleeping again.
    template <typename ReadAvailable, typename Sleep>
    bool next(DisplayEvent& event, Wait wait, ReadAvailable readAvailable, Sleep sleep) {
        while (events_.empty()) {
            const bool read = readAvailable();
            if (!events_.empty()) break;
            if (read) continue;
            if (wait == Wait::No || sleep()) return false;
        }
        event = std::move(events_.front());
        events_.pop_front();
        return true;
    }

private:
    std::deque<DisplayEvent> events_;
};

} // namespace platform
