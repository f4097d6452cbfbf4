// Finds each libdbus function once, through dlopen; all of them or none.
#include "dbus_library.h"

#include <dlfcn.h>
#include <optional>

namespace platform::a11y {
namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::optional<DBusLibrary> load() {
    void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!library) return {};
    DBusLibrary d{};
    const bool complete =
        resolve(library, "dbus_error_init", d.error_init) &&
        resolve(library, "dbus_error_free", d.error_free) &&
        resolve(library, "dbus_connection_open_private", d.connection_open_private) &&
        resolve(library, "dbus_connection_close", d.connection_close) &&
        resolve(library, "dbus_connection_unref", d.connection_unref) &&
        resolve(library, "dbus_connection_get_unix_fd", d.connection_get_unix_fd) &&
        resolve(library, "dbus_connection_read_write", d.connection_read_write) &&
        resolve(library, "dbus_connection_get_is_connected", d.connection_get_is_connected) &&
        resolve(library, "dbus_connection_dispatch", d.connection_dispatch) &&
        resolve(library, "dbus_connection_send", d.connection_send) &&
        resolve(library, "dbus_connection_has_messages_to_send",
                d.connection_has_messages_to_send) &&
        resolve(library, "dbus_connection_add_filter", d.connection_add_filter) &&
        resolve(library, "dbus_bus_register", d.bus_register) &&
        resolve(library, "dbus_bus_get_unique_name", d.bus_get_unique_name) &&
        resolve(library, "dbus_message_new_method_call", d.message_new_method_call) &&
        resolve(library, "dbus_message_new_method_return", d.message_new_method_return) &&
        resolve(library, "dbus_message_new_error", d.message_new_error) &&
        resolve(library, "dbus_message_new_signal", d.message_new_signal) &&
        resolve(library, "dbus_message_ref", d.message_ref) &&
        resolve(library, "dbus_message_unref", d.message_unref) &&
        resolve(library, "dbus_message_get_type", d.message_get_type) &&
        resolve(library, "dbus_message_get_interface", d.message_get_interface) &&
        resolve(library, "dbus_message_get_member", d.message_get_member) &&
        resolve(library, "dbus_message_get_path", d.message_get_path) &&
        resolve(library, "dbus_message_get_no_reply", d.message_get_no_reply) &&
        resolve(library, "dbus_message_iter_init", d.message_iter_init) &&
        resolve(library, "dbus_message_iter_init_append", d.message_iter_init_append) &&
        resolve(library, "dbus_message_iter_get_arg_type", d.message_iter_get_arg_type) &&
        resolve(library, "dbus_message_iter_get_basic", d.message_iter_get_basic) &&
        resolve(library, "dbus_message_iter_next", d.message_iter_next) &&
        resolve(library, "dbus_message_iter_recurse", d.message_iter_recurse) &&
        resolve(library, "dbus_message_iter_append_basic", d.message_iter_append_basic) &&
        resolve(library, "dbus_message_iter_open_container", d.message_iter_open_container) &&
        resolve(library, "dbus_message_iter_close_container", d.message_iter_close_container);
    if (!complete) {
        dlclose(library);
        return {};
    }
    return d;
}

} // namespace

const DBusLibrary* loadDBusLibrary() {
    static const std::optional<DBusLibrary> library = load();
    return library ? &*library : nullptr;
}

} // namespace platform::a11y
