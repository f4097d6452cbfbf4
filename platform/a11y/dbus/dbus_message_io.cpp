// The basic values of message bodies, through libdbus's iterators.
#include "dbus_message_io.h"

namespace platform::a11y {

MessageWriter::MessageWriter(const DBusLibrary& library, DBusMessage* message) : dbus_(library) {
    dbus_.message_iter_init_append(message, &iter_);
}

void MessageWriter::basic(int type, const void* value) {
    dbus_.message_iter_append_basic(&iter_, type, value);
}

void MessageWriter::string(const std::string& text) {
    const char* data = text.c_str();
    basic(DBUS_TYPE_STRING, &data);
}

void MessageWriter::objectPath(const std::string& path) {
    const char* data = path.c_str();
    basic(DBUS_TYPE_OBJECT_PATH, &data);
}

void MessageWriter::int32(std::int32_t value) {
    const dbus_int32_t wire = value;
    basic(DBUS_TYPE_INT32, &wire);
}

void MessageWriter::uint32(std::uint32_t value) {
    const dbus_uint32_t wire = value;
    basic(DBUS_TYPE_UINT32, &wire);
}

void MessageWriter::boolean(bool value) {
    const dbus_bool_t wire = value ? TRUE : FALSE;
    basic(DBUS_TYPE_BOOLEAN, &wire);
}

void MessageWriter::float64(double value) {
    basic(DBUS_TYPE_DOUBLE, &value);
}

void MessageWriter::reference(const ObjectReference& object) {
    structure([&](MessageWriter& pair) {
        pair.string(object.busName);
        pair.objectPath(object.path);
    });
}

MessageReader::MessageReader(const DBusLibrary& library, DBusMessage* message) : dbus_(library) {
    more_ = dbus_.message_iter_init(message, &iter_);
}

bool MessageReader::next(int type, void* value) {
    if (!more_ || dbus_.message_iter_get_arg_type(&iter_) != type) return false;
    dbus_.message_iter_get_basic(&iter_, value);
    more_ = dbus_.message_iter_next(&iter_);
    return true;
}

std::optional<std::int32_t> MessageReader::int32() {
    dbus_int32_t value = 0;
    if (!next(DBUS_TYPE_INT32, &value)) return {};
    return value;
}

std::optional<std::uint32_t> MessageReader::uint32() {
    dbus_uint32_t value = 0;
    if (!next(DBUS_TYPE_UINT32, &value)) return {};
    return value;
}

std::optional<std::string> MessageReader::string() {
    const char* value = nullptr;
    if (!next(DBUS_TYPE_STRING, &value)) return {};
    return std::string(value);
}

bool MessageReader::enterVariant() {
    if (!more_ || dbus_.message_iter_get_arg_type(&iter_) != DBUS_TYPE_VARIANT) return false;
    DBusMessageIter inner;
    dbus_.message_iter_recurse(&iter_, &inner);
    iter_ = inner;
    more_ = dbus_.message_iter_get_arg_type(&iter_) != DBUS_TYPE_INVALID;
    return true;
}

} // namespace platform::a11y
