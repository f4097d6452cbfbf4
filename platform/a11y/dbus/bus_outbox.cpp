// The accessibility bus's outgoing events; see bus_outbox.h.
#include "bus_outbox.h"

namespace platform::a11y {

BusOutbox::BusOutbox(const DBusLibrary& library, DBusConnection* bus)
    : dbus_(library), connection_(bus) {}

BusOutbox::~BusOutbox() {
    for (DBusMessage* event : waiting_)
        dbus_.message_unref(event);
}

void BusOutbox::sendEvent(DBusMessage* event) {
    dbus_.message_ref(event);
    waiting_.push_back(event);
    if (waiting_.size() > mostWaitingEvents) {
        dbus_.message_unref(waiting_.front());
        waiting_.pop_front();
        ++dropped_;
    }
    handOver();
}

// libdbus's send writes what the (non-blocking) socket takes at once and queues the rest;
// it reads nothing, so calls that came in still wake the program's wait.
void BusOutbox::handOver() {
    while (!waiting_.empty() && !dbus_.connection_has_messages_to_send(connection_)) {
        dbus_.connection_send(connection_, waiting_.front(), nullptr);
        dbus_.message_unref(waiting_.front());
        waiting_.pop_front();
    }
}

bool BusOutbox::wantsToWrite() const {
    return !waiting_.empty() || dbus_.connection_has_messages_to_send(connection_);
}

} // namespace platform::a11y
