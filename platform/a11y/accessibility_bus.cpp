// Joining the accessibility bus. Whether to join is decided as Qt decides it: the bus
// launcher on the session bus (org.a11y.Bus) says its Status is IsEnabled or
// ScreenReaderEnabled; GNOME ties these to its toolkit-accessibility and screen-reader
// settings, and Orca turns them on. The launcher is asked without starting it, so a desktop
// that runs none costs nothing. Then: GetAddress, connect, Embed our root in the registry's,
// and serve calls whenever the bus's socket is readable in the program's poll(2) wait.
#include "accessibility.h"

#include "atspi_call.h"
#include "atspi_events.h"
#include "atspi_server.h"
#include "core/first_idle.h"
#include "display/watched_files.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::a11y {
namespace {

constexpr const char* launcherName = "org.a11y.Bus";
constexpr const char* launcherPath = "/org/a11y/bus";
// The launcher answers at once; one that has hung must not hold the program for long.
constexpr int launcherTimeoutMilliseconds = 1000;

struct Connected {
    const DBusLibrary* dbus = nullptr;
    DBusConnection* connection = nullptr;
    std::string busName;
    std::unique_ptr<EventAnnouncer> announcer;
};

// The one accessibility connection; it lives as long as the process, or the bus.
Connected* connected = nullptr;

// The session bus's address, without libdbus's fall-back of launching one.
std::optional<std::string> sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat status {};
    if (stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode) ||
        status.st_uid != getuid())
        return {};
    return "unix:path=" + socket;
}

// A private connection to a bus that has said hello, or null.
DBusConnection* connectTo(const DBusLibrary& dbus, const std::string& address) {
    DBusError error;
    dbus.error_init(&error);
    DBusConnection* connection = dbus.connection_open_private(address.c_str(), &error);
    if (connection && !dbus.bus_register(connection, &error)) {
        dbus.connection_close(connection);
        dbus.connection_unref(connection);
        connection = nullptr;
    }
    dbus.error_free(&error);
    return connection;
}

void disconnect(const DBusLibrary& dbus, DBusConnection* connection) {
    dbus.connection_close(connection);
    dbus.connection_unref(connection);
}

// Calls a method of the launcher without starting it; the reply, or null.
DBusMessage* askLauncher(const DBusLibrary& dbus, DBusConnection* session, const char* interface,
                         const char* member, const char* property = nullptr) {
    DBusMessage* call = dbus.message_new_method_call(launcherName, launcherPath, interface, member);
    if (!call) return nullptr;
    dbus.message_set_auto_start(call, FALSE);
    if (property) {
        MessageWriter arguments(dbus, call);
        arguments.string("org.a11y.Status");
        arguments.string(property);
    }
    DBusError error;
    dbus.error_init(&error);
    DBusMessage* reply = dbus.connection_send_with_reply_and_block(
        session, call, launcherTimeoutMilliseconds, &error);
    dbus.error_free(&error);
    dbus.message_unref(call);
    return reply;
}

bool launcherSays(const DBusLibrary& dbus, DBusConnection* session, const char* property) {
    DBusMessage* reply =
        askLauncher(dbus, session, "org.freedesktop.DBus.Properties", "Get", property);
    if (!reply) return false;
    MessageReader value(dbus, reply);
    bool on = false;
    if (value.enterVariant()) on = value.boolean().value_or(false);
    dbus.message_unref(reply);
    return on;
}

std::optional<std::string> accessibilityBusAddress(const DBusLibrary& dbus) {
    const auto sessionAddress = sessionBusAddress();
    if (!sessionAddress) return {};
    DBusConnection* session = connectTo(dbus, *sessionAddress);
    if (!session) return {};
    std::optional<std::string> address;
    if (launcherSays(dbus, session, "IsEnabled") ||
        launcherSays(dbus, session, "ScreenReaderEnabled")) {
        if (DBusMessage* reply = askLauncher(dbus, session, launcherName, "GetAddress")) {
            address = MessageReader(dbus, reply).string();
            dbus.message_unref(reply);
        }
    }
    disconnect(dbus, session);
    return address;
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

void leaveBus() {
    setAccessibilityObserver(nullptr);
    int file = -1;
    if (connected->dbus->connection_get_unix_fd(connected->connection, &file))
        stopWatchingFile(file);
    disconnect(*connected->dbus, connected->connection);
    delete std::exchange(connected, nullptr);
}

// The socket is readable: take in what came, answer every call, send the answers.
void serveBus() {
    const DBusLibrary& dbus = *connected->dbus;
    if (!dbus.connection_read_write(connected->connection, 0)) return leaveBus();
    while (dbus.connection_dispatch(connected->connection) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    dbus.connection_flush(connected->connection);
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
    dbus.connection_flush(connected->connection);
}

void joinIfWanted() {
    const DBusLibrary* dbus = loadDBusLibrary();
    if (!dbus) return;
    const auto address = accessibilityBusAddress(*dbus);
    if (!address) return;
    DBusConnection* connection = connectTo(*dbus, *address);
    if (!connection) return;
    int file = -1;
    const char* name = dbus->bus_get_unique_name(connection);
    if (!name || !dbus->connection_get_unix_fd(connection, &file) ||
        !dbus->connection_add_filter(connection, onMessage, nullptr, nullptr)) {
        disconnect(*dbus, connection);
        return;
    }
    connected =
        new Connected{dbus, connection, name, std::make_unique<EventAnnouncer>(*dbus, connection)};
    setAccessibilityObserver(onAccessibleChange);
    watchFile(file, serveBus);
    embedInRegistry();
}

} // namespace

void offerAccessibility() {
    runAtFirstIdle(joinIfWanted);
}

} // namespace platform::a11y
