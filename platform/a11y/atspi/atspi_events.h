// Turns the layer's accessible changes into AT-SPI event signals: focus moving (and the frame
// it is in becoming active), text inserted and removed, the caret moving, a value or a name
// changing. It remembers what each edit box held, to tell what a change inserted or removed.
#pragma once

#include "a11y/dbus/bus_outbox.h"
#include "a11y/dbus/dbus_library.h"
#include "core/accessibility_events.h"

#include <map>
#include <string>

namespace platform::a11y {

class EventAnnouncer {
public:
    // The signals go out through the outbox, never waiting for the bus.
    EventAnnouncer(const DBusLibrary& library, BusOutbox& outbox);

    void changed(AccessibleChange change, HWND window);

private:
    struct EditMemory {
        std::string text;
        std::size_t caret = 0;
        std::size_t selectionStart = 0;
        std::size_t selectionEnd = 0;
    };

    void focusMoved(HWND window);
    void textChanged(HWND window);
    void caretMoved(HWND window);
    void valueChanged(HWND window);
    void nameChanged(HWND window);
    void rememberEditBoxes(HWND parent);

    // One signal of org.a11y.atspi.Event.<category>, from the window's object (signature
    // siiva{sv}); any_data is an integer 0, a string or a number.
    void emit(const char* category, const char* member, HWND source, const std::string& detail,
              int detail1, int detail2);
    void emit(const char* category, const char* member, HWND source, const std::string& detail,
              int detail1, int detail2, const std::string& anyData);
    void emit(const char* category, const char* member, HWND source, const std::string& detail,
              int detail1, int detail2, double anyData);
    template <typename WriteData>
    void emitWith(const char* category, const char* member, HWND source, const std::string& detail,
                  int detail1, int detail2, const char* dataSignature, WriteData&& writeData);

    const DBusLibrary& dbus_;
    BusOutbox& outbox_;
    HWND focus_ = nullptr;
    std::map<HWND, EditMemory> editBoxes_;
};

} // namespace platform::a11y
