// Joining the accessibility bus. Whether to join is decided as Qt decides it: the bus
// launcher on the session bus (org.a11y.Bus) says its Status is IsEnabled or
// ScreenReaderEnabled; GNOME ties these to its toolkit-accessibility and screen-reader
// settings, and Orca turns them on (session_bus_query.h asks). Then libdbus is loaded, the
// program connects, embeds its root in the registry's, and serves calls whenever the bus's
// socket is readable in the program's poll(2) wait, where it also writes what waits to be
// sent whenever the socket has room: nothing ever waits for the bus.
#include "accessibility.h"

#include "a11y/atspi/atspi_call.h"
#include "a11y/atspi/atspi_events.h"
#include "a11y/atspi/atspi_server.h"
#include "a11y/dbus/bus_outbox.h"
#include "a11y/session_bus/session_bus_query.h"
#include "core/first_idle.h"
#include "display/display.h"

#include <memory>
#include <string>
#include <utility>

namespace platform::a11y {
namespace {

// The launcher answers at once; one that has hung must not hold the program for long.
constexpr int launcherTimeoutMilliseconds = 1000;

struct Connected {
    const DBusLibrary* dbus = nullptr;
    DBusConnection* connection = nullptr;
    int file = -1; // its socket, watched in the display's wait
    std::string busName;
    std::unique_ptr<BusOutbox> outbox;
    std::unique_ptr<EventAnnouncer> announcer;
};

// The one accessibility connection; it lives as long as the process, or the bus.
Connected* connected = nullptr;

void disconnect(const DBusLibrary& dbus, DBusConnection* connection) {
    dbus.connection_close(connection);
    dbus.connection_unref(connection);
}

// A private connection to a bus that has said hello, or null.
DBusConnection* connectTo(const DBusLibrary& dbus, const std::string& address) {
    DBusError error;
    dbus.error_init(&error);
    DBusConnection* connection = dbus.connection_open_private(address.c_str(), &error);
    if (connection && !dbus.bus_register(connection, &error)) {
        disconnect(dbus, connection);
        connection = nullptr;
    }
    dbus.error_free(&error);
    return connection;
}

void onAccessibleChange(AccessibleChange change, HWND window) {
    if (connected) connected->announcer->changed(change, window);
}

DBusHandlerResult onMessage(DBusConnection* connection, DBusMessage* message, void*) {
    const DBusLibrary& dbus = *connected->dbus;
    DBusMessage* reply = answerMethodCall(dbus, message, connected->busName);
    if (!reply) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    if (!dbus.message_get_no_reply(message)) dbus.connection_send(connection, reply, nullptr);
    dbus.message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

// The bus went away: the program goes on as it would without one.
void leaveBus() {
    setAccessibilityObserver(nullptr);
    // libdbus has closed the socket by now; the number must leave the wait all the same.
    display().watchedFiles().stopWatching(connected->file);
    disconnect(*connected->dbus, connected->connection);
    delete std::exchange(connected, nullptr);
}

// The socket is readable, or has room for what waits: take in what came and write what
// fits (without waiting for either), answer every call, and hand over the next events.
void serveBus() {
    const DBusLibrary& dbus = *connected->dbus;
    dbus.connection_read_write(connected->connection, 0);
    while (dbus.connection_dispatch(connected->connection) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    if (!dbus.connection_get_is_connected(connected->connection)) return leaveBus();
    connected->outbox->handOver();
}

bool busWantsToWrite() {
    return connected && connected->outbox->wantsToWrite();
}

// Our root's place among the desktop's applications. The registry's answer is not needed,
// so nothing waits for it.
void embedInRegistry() {
    const DBusLibrary& dbus = *connected->dbus;
    DBusMessage* embed = dbus.message_new_method_call(registryName, applicationPath,
                                                      "org.a11y.atspi.Socket", "Embed");
    if (!embed) return;
    MessageWriter(dbus, embed).reference({connected->busName, applicationPath});
    dbus.connection_send(connected->connection, embed, nullptr);
    dbus.message_unref(embed);
}

void joinIfWanted() {
    const auto sessionAddress = sessionBusAddress();
    if (!sessionAddress) return;
    const auto address = enabledAccessibilityBus(*sessionAddress, launcherTimeoutMilliseconds);
    if (!address) return;
    // Only now, with accessibility on, is libdbus loaded.
    const DBusLibrary* dbus = loadDBusLibrary();
    if (!dbus) return;
    DBusConnection* connection = connectTo(*dbus, *address);
    if (!connection) return;
    int file = -1;
    const char* name = dbus->bus_get_unique_name(connection);
    if (!name || !dbus->connection_get_unix_fd(connection, &file) ||
        !dbus->connection_add_filter(connection, onMessage, nullptr, nullptr)) {
        disconnect(*dbus, connection);
        return;
    }
    connected = new Connected{
        dbus, connection, file, name, std::make_unique<BusOutbox>(*dbus, connection), nullptr};
    connected->announcer = std::make_unique<EventAnnouncer>(*dbus, *connected->outbox);
    setAccessibilityObserver(onAccessibleChange);
    display().watchedFiles().watch(file, serveBus, busWantsToWrite);
    embedInRegistry();
}

} // namespace

void offerAccessibility() {
    runAtFirstIdle(joinIfWanted);
}

} // namespace platform::a11y
