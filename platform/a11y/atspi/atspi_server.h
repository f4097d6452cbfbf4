// Answers the method calls that clients make on the accessibility bus: it finds the object a
// call names and the interface's code that answers it. Anything it cannot answer gets the
// bus's error, never a crash: an unknown object, interface or member, a wrong argument.
#pragma once

#include "a11y/dbus/dbus_library.h"

#include <string>

namespace platform::a11y {

// The reply for a method call on our objects, or null for a message that is not one; the
// caller sends and releases it.
DBusMessage* answerMethodCall(const DBusLibrary& dbus, DBusMessage* message,
                              const std::string& busName);

} // namespace platform::a11y
