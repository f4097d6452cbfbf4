// The event signals, as clients (libatspi, Orca) expect them: a focus change is a
// "focused" state change on the old and the new object plus a Focus event; a frame that gets
// or loses the focus says Activate or Deactivate; text changes name the offset, the length
// and the characters in UTF-8.
#include "atspi_events.h"

#include "a11y/tree/accessible_tree.h"
#include "atspi_call.h"
#include "controls/edit_contents.h"
#include "core/window.h"
#include "text/code_page.h"

#include <algorithm>

namespace platform::a11y {
namespace {

// These are the interface names of the signals, passed to emit as its category.
constexpr const char* objectEvents = "org.a11y.atspi.Event.Object";
constexpr const char* windowEvents = "org.a11y.atspi.Event.Window";
constexpr const char* focusEvents = "org.a11y.atspi.Event.Focus";

// Gives the top-level frame of a window, or null for a null or unknown window, so that focusMoved
// can compare the frames of both ends even when one end is missing.
HWND frameOf(HWND window) {
    Window* found = findWindow(window);
    return found ? topLevelOf(*found)->handle : nullptr;
}

} // namespace

// Starting from the focus at construction time means the first focus change reports leaving that
// window; remembering every edit box up front means the first text change is compared against what
// the box already held.
EventAnnouncer::EventAnnouncer(const DBusLibrary& library, BusOutbox& events)
    : dbus_(library), outbox_(events), focus_(GetFocus()) {
    rememberEditBoxes(nullptr);
}

// A depth-first walk from the application's children (the null parent) that records the contents,
// caret and selection of every edit box found.
void EventAnnouncer::rememberEditBoxes(HWND parent) {
    for (HWND child : accessibleChildren(parent)) {
        if (const auto contents = editContents(child))
            editBoxes_[child] = {contents->text, contents->caret, contents->selectionStart,
                                 contents->selectionEnd};
        rememberEditBoxes(child);
    }
}

void EventAnnouncer::changed(AccessibleChange change, HWND window) {
    switch (change) {
    case AccessibleChange::Focus: focusMoved(window); break;
    case AccessibleChange::Text: textChanged(window); break;
    case AccessibleChange::Caret: caretMoved(window); break;
    case AccessibleChange::Value: valueChanged(window); break;
    case AccessibleChange::Name: nameChanged(window); break;
    }
}

// A focus window that has since been destroyed counts as no previous focus; reporting the same
// window again sends nothing.
void EventAnnouncer::focusMoved(HWND window) {
    const HWND previous = IsWindow(focus_) ? focus_ : nullptr;
    focus_ = window;
    if (previous == window) return;
    const HWND oldFrame = frameOf(previous);
    const HWND newFrame = frameOf(window);
    // The signals go out in a set order: the old object loses "focused", the old frame loses
    // "active" and is deactivated, the new frame gains "active" and is activated, and finally the
    // new object gains "focused" and sends Focus.
    if (previous) emit(objectEvents, "StateChanged", previous, "focused", 0, 0);
    if (oldFrame != newFrame && oldFrame) {
        emit(objectEvents, "StateChanged", oldFrame, "active", 0, 0);
        emit(windowEvents, "Deactivate", oldFrame, "", 0, 0);
    }
    if (oldFrame != newFrame && newFrame) {
        emit(objectEvents, "StateChanged", newFrame, "active", 1, 0);
        emit(windowEvents, "Activate", newFrame, "", 0, 0);
    }
    // When the focus leaves every window, only the leaving signals are sent.
    if (!window) return;
    emit(objectEvents, "StateChanged", window, "focused", 1, 0);
    emit(focusEvents, "Focus", window, "", 0, 0);
}

// What changed is found by comparing with what the box held: the characters between the
// common beginning and the common end were removed, and others put in their place.
void EventAnnouncer::textChanged(HWND window) {
    const auto contents = editContents(window);
    if (!contents) return;
    // A box not seen before gets an empty record, so its whole text is reported as inserted.
    EditMemory& memory = editBoxes_[window];
    const std::string& before = memory.text;
    const std::string& after = contents->text;
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    // The suffix bound keeps the two matched ends from overlapping. For example, "cart" to "cast"
    // gives a prefix of 2 and a suffix of 1, so "r" is removed and "s" inserted at offset 2. For
    // "aa" to "aaa", the prefix is 2, the bound is 0, and one "a" is inserted at 2.
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string removed = before.substr(prefix, before.size() - suffix - prefix);
    const std::string inserted = after.substr(prefix, after.size() - suffix - prefix);
    memory.text = after;
    // The offset and lengths count the chars of the stored string as the box holds them, before
    // the conversion to UTF-8.
    const int offset = static_cast<int>(prefix);
    // A replacement goes out as two signals at the same offset, the delete first and the insert
    // second.
    if (!removed.empty())
        emit(objectEvents, "TextChanged", window, "delete", offset,
             static_cast<int>(removed.size()), codepage::toUtf8(removed));
    if (!inserted.empty())
        emit(objectEvents, "TextChanged", window, "insert", offset,
             static_cast<int>(inserted.size()), codepage::toUtf8(inserted));
}

void EventAnnouncer::caretMoved(HWND window) {
    const auto contents = editContents(window);
    if (!contents) return;
    EditMemory& memory = editBoxes_[window];
    // The caret and the selection are checked and remembered separately. A caret move carries the
    // new position in detail1, while a selection change carries no numbers.
    if (contents->caret != memory.caret) {
        memory.caret = contents->caret;
        emit(objectEvents, "TextCaretMoved", window, "", static_cast<int>(contents->caret), 0);
    }
    if (contents->selectionStart != memory.selectionStart ||
        contents->selectionEnd != memory.selectionEnd) {
        memory.selectionStart = contents->selectionStart;
        memory.selectionEnd = contents->selectionEnd;
        emit(objectEvents, "TextSelectionChanged", window, "", 0, 0);
    }
}

void EventAnnouncer::valueChanged(HWND window) {
    // any_data is the bar's current value as a double; nameChanged sends the new name as a string
    // in the same way.
    emit(objectEvents, "PropertyChange", window, "accessible-value", 0, 0,
         static_cast<double>(barValueOf(window).current));
}

void EventAnnouncer::nameChanged(HWND window) {
    emit(objectEvents, "PropertyChange", window, "accessible-name", 0, 0, nameOf(window));
}

// ---- signals -------------------------------------------------------------------------------

template <typename WriteData>
void EventAnnouncer::emitWith(const char* category, const char* member, HWND source,
                              const std::string& detail, int detail1, int detail2,
                              const char* dataSignature, WriteData&& writeData) {
    // The signal comes from the source's object path; a null source would give the application's
    // root path.
    DBusMessage* signal = dbus_.message_new_signal(pathOf(source).c_str(), category, member);
    if (!signal) return;
    MessageWriter body(dbus_, signal);
    body.string(detail);
    body.int32(detail1);
    body.int32(detail2);
    // After detail and the two integers come any_data as a variant and an always-empty a{sv} of
    // properties, which completes siiva{sv}.
    body.variant(dataSignature, writeData);
    body.array("{sv}", [](MessageWriter&) {});
    // The outbox is given the signal before this function drops its own reference to it.
    outbox_.sendEvent(signal);
    dbus_.message_unref(signal);
}

void EventAnnouncer::emit(const char* category, const char* member, HWND source,
                          const std::string& detail, int detail1, int detail2) {
    // An event with nothing to carry sends an int32 0 as any_data.
    emitWith(category, member, source, detail, detail1, detail2, "i",
             [](MessageWriter& data) { data.int32(0); });
}

void EventAnnouncer::emit(const char* category, const char* member, HWND source,
                          const std::string& detail, int detail1, int detail2,
                          const std::string& anyData) {
    emitWith(category, member, source, detail, detail1, detail2, "s",
             [&anyData](MessageWriter& data) { data.string(anyData); });
}

void EventAnnouncer::emit(const char* category, const char* member, HWND source,
                          const std::string& detail, int detail1, int detail2, double anyData) {
    emitWith(category, member, source, detail, detail1, detail2, "d",
             [anyData](MessageWriter& data) { data.float64(anyData); });
}

} // namespace platform::a11y
