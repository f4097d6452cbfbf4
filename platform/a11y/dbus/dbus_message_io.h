// Writing and reading D-Bus message bodies through the loaded libdbus: basic values,
// references to accessible objects, and containers filled by a callback.
#pragma once

#include "dbus_library.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::a11y {

// An object on the bus: the connection's name and the object's path, signature (so).
struct ObjectReference {
    std::string busName;
    std::string path;
};

class MessageWriter {
public:
    // Appends to the end of the message's body.
    MessageWriter(const DBusLibrary& library, DBusMessage* message);

    void string(const std::string& text);
    void objectPath(const std::string& path);
    void int32(std::int32_t value);
    void uint32(std::uint32_t value);
    void boolean(bool value);
    void float64(double value);
    void reference(const ObjectReference& object);

    template <typename Fill>
    void array(const char* elementSignature, Fill&& fill) {
        container(DBUS_TYPE_ARRAY, elementSignature, fill);
    }
    template <typename Fill>
    void structure(Fill&& fill) {
        container(DBUS_TYPE_STRUCT, nullptr, fill);
    }
    template <typename Fill>
    void dictEntry(Fill&& fill) {
        container(DBUS_TYPE_DICT_ENTRY, nullptr, fill);
    }
    template <typename Fill>
    void variant(const char* signature, Fill&& fill) {
        container(DBUS_TYPE_VARIANT, signature, fill);
    }

private:
    explicit MessageWriter(const DBusLibrary& library) : dbus_(library) {}

    template <typename Fill>
    void container(int type, const char* signature, Fill& fill) {
        MessageWriter inner(dbus_);
        dbus_.message_iter_open_container(&iter_, type, signature, &inner.iter_);
        fill(inner);
        dbus_.message_iter_close_container(&iter_, &inner.iter_);
    }
    void basic(int type, const void* value);

    const DBusLibrary& dbus_;
    DBusMessageIter iter_{};
};

// Reads the arguments of a call in order; each answers nothing when the next argument is
// missing or of another type.
class MessageReader {
public:
    MessageReader(const DBusLibrary& library, DBusMessage* message);

    std::optional<std::int32_t> int32();
    std::optional<std::uint32_t> uint32();
    std::optional<std::string> string();
    // Steps into a variant argument, so the next read takes its value.
    bool enterVariant();

private:
    bool next(int type, void* value);

    const DBusLibrary& dbus_;
    DBusMessageIter iter_{};
    bool more_ = false;
};

} // namespace platform::a11y
