// One method call on one of our accessible objects, as each AT-SPI interface's code answers
// it: the object it names, its arguments, and the reply or error it gets.
#pragma once

#include "dbus_message_io.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <windows.h>

namespace platform::a11y {

// What an object path names: the application, or one window.
struct Target {
    bool application = false;
    HWND window = nullptr;
};

inline constexpr const char* applicationPath = "/org/a11y/atspi/accessible/root";
inline constexpr const char* nullPath = "/org/a11y/atspi/null";
inline constexpr const char* registryName = "org.a11y.atspi.Registry";
// The error a client gets for an argument it should not have sent.
inline constexpr const char* invalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";

std::string pathOf(HWND window); // the application's for null
// Nothing for a path that names none of our objects, or a window since destroyed.
std::optional<Target> targetOf(std::string_view path);

class Call {
public:
    Call(const DBusLibrary& library, DBusMessage* call, std::string ourBusName, Target called);
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    ~Call();

    const DBusLibrary& dbus;
    const Target target;

    std::string_view member() const { return member_; }
    MessageReader arguments() const { return MessageReader(dbus, message_); }
    // Starts the successful reply and answers a writer for its body.
    MessageWriter reply();
    // Makes the error reply; answers true, for "the call has its answer".
    bool fail(const char* errorName, const std::string& text);
    // The reply or error made, for the caller to send; null when none was made.
    DBusMessage* takeReply();

    ObjectReference reference(HWND window) const; // the application's for null
    ObjectReference nullReference() const { return {"", nullPath}; }

private:
    DBusMessage* message_;
    std::string busName_;
    std::string_view member_;
    DBusMessage* answer_ = nullptr;
};

// A property of an interface: its D-Bus signature and how to write its value.
struct Property {
    const char* signature;
    std::function<void(MessageWriter&)> write;
};

// Each interface's code: the methods it answers (false for a member it does not know) and
// its properties (nothing for a name it does not know).
bool answerText(Call& call);
std::optional<Property> textProperty(const Target& target, std::string_view name);
bool answerAction(Call& call);
std::optional<Property> actionProperty(const Target& target, std::string_view name);
std::optional<Property> valueProperty(const Target& target, std::string_view name);

} // namespace platform::a11y
