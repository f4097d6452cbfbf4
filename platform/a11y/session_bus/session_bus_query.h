// The two questions asked of the session bus before joining the accessibility bus: is the
// desktop's accessibility on, and where is its bus. A few blocking calls on a plain socket,
// written here rather than through libdbus, so that a desktop with accessibility off never
// loads libdbus and the seven libraries it pulls in (1.2 MB resident).
#pragma once

#include <optional>
#include <string>

namespace platform::a11y {

// The session bus's address, from DBUS_SESSION_BUS_ADDRESS or $XDG_RUNTIME_DIR/bus; nothing
// when there is no session bus (libdbus's fall-back of launching one is not wanted).
std::optional<std::string> sessionBusAddress();

// The accessibility bus's address when the bus launcher (org.a11y.Bus, not started for the
// question) says IsEnabled or ScreenReaderEnabled; nothing otherwise, or on any failure. The
// whole conversation waits at most timeoutMilliseconds.
std::optional<std::string> enabledAccessibilityBus(const std::string& sessionAddress,
                                                   int timeoutMilliseconds);

} // namespace platform::a11y
