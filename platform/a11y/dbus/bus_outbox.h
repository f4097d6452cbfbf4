// What the program sends on the accessibility bus waits here until the bus's socket takes
// it, so that a bus that does not read (its daemon stopped, a screen reader hung) never
// blocks the program. libdbus is handed the next event only when it has written everything
// before, so nothing grows inside it; the events not yet handed over wait in a bounded queue,
// and when that is full the oldest is dropped: a screen reader then misses those events, and
// reads the tree (which is always current) when it asks.
#pragma once

#include "dbus_library.h"

#include <cstddef>
#include <deque>

namespace platform::a11y {

class BusOutbox {
public:
    static constexpr std::size_t mostWaitingEvents = 512;

    BusOutbox(const DBusLibrary& library, DBusConnection* connection);
    ~BusOutbox();
    BusOutbox(const BusOutbox&) = delete;
    BusOutbox& operator=(const BusOutbox&) = delete;

    // Keeps its own reference to the event signal; sends it as soon as the bus takes it.
    void sendEvent(DBusMessage* event);
    // Hands libdbus the next events while it has written all it had; libdbus writes each
    // as far as the socket takes it, without waiting. The bus's socket had room: libdbus has
    // written more (dbus_connection_read_write), so this may hand over more.
    void handOver();
    // Something waits to be written: the program's wait watches the socket for room.
    bool wantsToWrite() const;
    std::size_t dropped() const { return dropped_; }

private:
    const DBusLibrary& dbus_;
    DBusConnection* connection_;
    std::deque<DBusMessage*> waiting_;
    std::size_t dropped_ = 0;
};

} // namespace platform::a11y
