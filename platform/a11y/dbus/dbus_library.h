// libdbus, loaded only when the desktop's accessibility is wanted: a program that never
// speaks to a screen reader maps none of it (nor the libraries it pulls in) at start-up.
// The functions keep libdbus's names without the dbus_ prefix.
#pragma once

#include <dbus/dbus.h>

namespace platform::a11y {

struct DBusLibrary {
    decltype(&::dbus_error_init) error_init;
    decltype(&::dbus_error_free) error_free;
    decltype(&::dbus_connection_open_private) connection_open_private;
    decltype(&::dbus_connection_close) connection_close;
    decltype(&::dbus_connection_unref) connection_unref;
    decltype(&::dbus_connection_get_unix_fd) connection_get_unix_fd;
    decltype(&::dbus_connection_read_write) connection_read_write;
    decltype(&::dbus_connection_get_is_connected) connection_get_is_connected;
    decltype(&::dbus_connection_dispatch) connection_dispatch;
    decltype(&::dbus_connection_send) connection_send;
    decltype(&::dbus_connection_has_messages_to_send) connection_has_messages_to_send;
    decltype(&::dbus_connection_add_filter) connection_add_filter;
    decltype(&::dbus_bus_register) bus_register;
    decltype(&::dbus_bus_get_unique_name) bus_get_unique_name;
    decltype(&::dbus_message_new_method_call) message_new_method_call;
    decltype(&::dbus_message_new_method_return) message_new_method_return;
    decltype(&::dbus_message_new_error) message_new_error;
    decltype(&::dbus_message_new_signal) message_new_signal;
    decltype(&::dbus_message_ref) message_ref;
    decltype(&::dbus_message_unref) message_unref;
    decltype(&::dbus_message_get_type) message_get_type;
    decltype(&::dbus_message_get_interface) message_get_interface;
    decltype(&::dbus_message_get_member) message_get_member;
    decltype(&::dbus_message_get_path) message_get_path;
    decltype(&::dbus_message_get_no_reply) message_get_no_reply;
    decltype(&::dbus_message_iter_init) message_iter_init;
    decltype(&::dbus_message_iter_init_append) message_iter_init_append;
    decltype(&::dbus_message_iter_get_arg_type) message_iter_get_arg_type;
    decltype(&::dbus_message_iter_get_basic) message_iter_get_basic;
    decltype(&::dbus_message_iter_next) message_iter_next;
    decltype(&::dbus_message_iter_recurse) message_iter_recurse;
    decltype(&::dbus_message_iter_append_basic) message_iter_append_basic;
    decltype(&::dbus_message_iter_open_container) message_iter_open_container;
    decltype(&::dbus_message_iter_close_container) message_iter_close_container;
};

// Loads libdbus on first use; null when it is not installed.
const DBusLibrary* loadDBusLibrary();

} // namespace platform::a11y
