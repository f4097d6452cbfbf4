// The accessibility bus's outbox over a stand-in for libdbus (the library is a table of
// functions): events reach the bus in order and one at a time as it takes them, never more
// than the bound wait, and a bus that does not read loses the oldest.
#include "a11y/dbus/bus_outbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace platform::a11y {
namespace {

// What the stand-in bus saw; one at a time, so plain statics serve the plain functions.
struct StandIn {
    bool busy = false; // libdbus still has something to write
    std::vector<std::uintptr_t> sent;
    std::map<std::uintptr_t, int> references;
};
StandIn standIn;

DBusMessage* event(std::uintptr_t number) {
    return reinterpret_cast<DBusMessage*>(number);
}
std::uintptr_t numberOf(DBusMessage* message) {
    return reinterpret_cast<std::uintptr_t>(message);
}

DBusLibrary standInLibrary() {
    DBusLibrary library{};
    library.message_ref = [](DBusMessage* message) {
        ++standIn.references[numberOf(message)];
        return message;
    };
    library.message_unref = [](DBusMessage* message) { --standIn.references[numberOf(message)]; };
    library.connection_has_messages_to_send = [](DBusConnection*) -> dbus_bool_t {
        return standIn.busy;
    };
    library.connection_send = [](DBusConnection*, DBusMessage* message,
                                 dbus_uint32_t*) -> dbus_bool_t {
        standIn.sent.push_back(numberOf(message));
        // Written out at once: libdbus takes the next only when nothing is left to write.
        return TRUE;
    };
    return library;
}

TEST(BusOutbox, EventsGoOutInOrderAsTheBusTakesThemAndTheOldestGoWhenItDoesNot) {
    standIn = {};
    const DBusLibrary library = standInLibrary();
    {
        BusOutbox outbox(library, nullptr);
        outbox.sendEvent(event(1));
        EXPECT_EQ(standIn.sent, std::vector<std::uintptr_t>{1}) << "an idle bus takes it at once";
        EXPECT_FALSE(outbox.wantsToWrite());

        standIn.busy = true; // the bus stops reading
        const std::size_t offered = BusOutbox::mostWaitingEvents + 100;
        for (std::uintptr_t number = 2; number < 2 + offered; ++number)
            outbox.sendEvent(event(number));
        EXPECT_EQ(standIn.sent.size(), 1u) << "nothing more handed to libdbus";
        EXPECT_TRUE(outbox.wantsToWrite());
        EXPECT_EQ(outbox.dropped(), 100u);

        standIn.busy = false; // it reads again
        outbox.handOver();
        ASSERT_EQ(standIn.sent.size(), 1 + BusOutbox::mostWaitingEvents);
        EXPECT_EQ(standIn.sent[1], 2u + 100) << "the oldest were dropped";
        EXPECT_EQ(standIn.sent.back(), 1 + offered) << "the newest went out last";
        EXPECT_FALSE(outbox.wantsToWrite());

        standIn.busy = true;
        outbox.sendEvent(event(9999)); // still waiting when the outbox goes
    }
    for (const auto& [number, references] : standIn.references)
        EXPECT_EQ(references, 0) << "event " << number << ": every reference taken is given back";
}

} // namespace
} // namespace platform::a11y
