// Object paths of our windows and the reply of one call.
#include "atspi_call.h"

#include "core/window.h"

#include <charconv>
#include <cstdint>
#include <utility>

namespace platform::a11y {
namespace {

constexpr std::string_view windowPathPrefix = "/org/a11y/atspi/accessible/w";

} // namespace

// A null handle names the application's root; any other handle becomes the prefix followed by its
// value in lower-case hexadecimal with no leading zeros, so a handle of 0x1a2b gives
// ".../accessible/w1a2b".
std::string pathOf(HWND window) {
    if (!window) return applicationPath;
    // Sixteen hex digits cover a 64-bit value, with one character to spare; to_chars writes no
    // terminator, so the string is built from the range it filled.
    char digits[17];
    const auto value = reinterpret_cast<std::uintptr_t>(window);
    const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    return std::string(windowPathPrefix) + std::string(digits, end);
}

// This is the reverse of pathOf: the root path gives the application target, and any other path
// must be the window prefix followed by hex digits that use up the whole rest of it.
std::optional<Target> targetOf(std::string_view path) {
    if (path == applicationPath) return Target{.application = true};
    if (!path.starts_with(windowPathPrefix)) return {};
    const std::string_view digits = path.substr(windowPathPrefix.size());
    std::uintptr_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // This rejects a path with no digits, with text after them (such as "w1a2bx"), or with a value
    // too large for uintptr_t; from_chars also accepts upper-case digits, so "w1A2B" names the
    // same window.
    if (error != std::errc{} || end != digits.data() + digits.size()) return {};
    // Handles carry a generation: one kept after its window went finds nothing.
    const auto window = reinterpret_cast<HWND>(value);
    if (!findWindow(window)) return {};
    return Target{.window = window};
}

// member_ is a view into the string libdbus returned for the message, and it is empty when the
// message names no member.
Call::Call(const DBusLibrary& library, DBusMessage* call, std::string ourBusName, Target called)
    : dbus(library), target(called), message_(call), busName_(std::move(ourBusName)) {
    const char* name = dbus.message_get_member(message_);
    member_ = name ? name : "";
}

Call::~Call() {
    if (answer_) dbus.message_unref(answer_);
}

// Each call to reply or fail drops whatever answer was made before, so the last one made is the
// one takeReply gives.
MessageWriter Call::reply() {
    if (answer_) dbus.message_unref(answer_);
    answer_ = dbus.message_new_method_return(message_);
    return MessageWriter(dbus, answer_);
}

// It answers true so that an interface's answer function can return the result of fail directly.
bool Call::fail(const char* errorName, const std::string& text) {
    if (answer_) dbus.message_unref(answer_);
    answer_ = dbus.message_new_error(message_, errorName, text.c_str());
    return true;
}

// Ownership of the reply passes to the caller, and the destructor then has nothing left to
// release.
DBusMessage* Call::takeReply() {
    return std::exchange(answer_, nullptr);
}

ObjectReference Call::reference(HWND window) const {
    return {busName_, pathOf(window)};
}

} // namespace platform::a11y
