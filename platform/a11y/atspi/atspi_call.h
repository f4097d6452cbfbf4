// One method call on one of our accessible objects, as each AT-SPI interface's code answers
// it: the object it names, its arguments, and the reply or error it gets.
#pragma once

#include "a11y/dbus/dbus_message_io.h"
#include "member_table.h"

#include <optional>
#include <span>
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

// A property of an interface: its name, its D-Bus signature, and how to write its value for
// the object called.
struct Property {
    const char* name;
    const char* signature;
    void (*write)(const Call& call, MessageWriter& out);
};

// An interface our objects answer: its D-Bus name, its methods (the answer is false for a
// member it does not know) and its properties, in the order GetAll lists them.
struct Interface {
    const char* name;
    bool (*answer)(Call& call);
    std::span<const Property> properties;
};

// An interface's answer when a table of Method<Call> holds all its methods.
template <const auto& methods>
bool answerFromTable(Call& call) {
    return answerFrom<Call>(methods, call.member(), call);
}

// The interfaces that live in files of their own.
extern const Interface textInterface;
extern const Interface actionInterface;
extern const Interface valueInterface;

} // namespace platform::a11y
