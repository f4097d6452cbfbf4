// The answers to AT-SPI method calls, message in and reply out, on the headless display: a
// form like the program's (two framed edit boxes, a button, a bar) and the calls a client can
// get wrong: a child index out of range, a text range past the end, a control destroyed since,
// an argument missing or of the wrong type, an interface the object does not have.
#include "a11y/atspi/atspi_call.h"
#include "a11y/atspi/atspi_server.h"
#include "a11y/dbus/dbus_library.h"
#include "a11y/dbus/dbus_message_io.h"
#include "a11y/tree/accessible_tree.h"

#include <gtest/gtest.h>
#include <win32_testing.h>

#include <climits>
#include <commctrl.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace platform::a11y;

// The bus name the server answers as; every reference to one of the form's windows carries it.
constexpr const char* ourName = ":1.7";
constexpr const char* accessible = "org.a11y.atspi.Accessible";
constexpr const char* text = "org.a11y.atspi.Text";
constexpr const char* properties = "org.freedesktop.DBus.Properties";
// The heart button's control id, which formProc watches for click notifications.
constexpr int heartId = 1000;

// libdbus counts references to messages, so each built message and reply drops its own when the
// Message goes.
struct MessageRelease {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageRelease>;

// Empty when the reply is not an error, so a successful call compares equal to "".
std::string errorOf(const Message& reply) {
    const char* name = dbus_message_get_error_name(reply.get());
    return name ? name : "";
}

// A property's value as text: a string as it is, a number in decimal, a reference as "bus path".
std::string textOf(DBusMessageIter* value) {
    // Object paths are read like strings, and a struct's fields are joined by spaces, which is how
    // a (so) reference prints as "bus path".
    switch (dbus_message_iter_get_arg_type(value)) {
    case DBUS_TYPE_STRING:
    case DBUS_TYPE_OBJECT_PATH: {
        const char* string = nullptr;
        dbus_message_iter_get_basic(value, &string);
        return string;
    }
    case DBUS_TYPE_INT32: {
        dbus_int32_t number = 0;
        dbus_message_iter_get_basic(value, &number);
        return std::to_string(number);
    }
    case DBUS_TYPE_DOUBLE: {
        double number = 0;
        dbus_message_iter_get_basic(value, &number);
        std::ostringstream decimal;
        decimal << number;
        return decimal.str();
    }
    case DBUS_TYPE_STRUCT: {
        DBusMessageIter field;
        dbus_message_iter_recurse(value, &field);
        std::string fields = textOf(&field);
        while (dbus_message_iter_next(&field))
            fields += " " + textOf(&field);
        return fields;
    }
    // Any other type prints its D-Bus type code, so an unexpected type shows up in the failed
    // expectation.
    default: return "a value of type " + std::to_string(dbus_message_iter_get_arg_type(value));
    }
}

// A property as "Name signature value", from the name and the variant that holds its value.
std::string propertyText(const std::string& name, DBusMessageIter* variant) {
    DBusMessageIter value;
    dbus_message_iter_recurse(variant, &value);
    // The signature is part of the text so that each expectation also checks the property's D-Bus
    // type; libdbus allocates it, hence dbus_free.
    char* signature = dbus_message_iter_get_signature(&value);
    const std::string described = name + " " + signature + " " + textOf(&value);
    dbus_free(signature);
    return described;
}

// Counts the heart's clicks as the form sees them; it outlives each test, so SetUp sets it back to
// 0.
int clicks = 0;

// Only BN_CLICKED from the heart is counted; every message still goes to DefWindowProcA.
LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == heartId && HIWORD(wParam) == BN_CLICKED)
        ++clicks;
    return DefWindowProcA(window, message, wParam, lParam);
}

class AtspiServer : public testing::Test {
protected:
    void SetUp() override {
        // Every call below goes through the loaded library, so without it the test stops here.
        dbus = loadDBusLibrary();
        ASSERT_NE(dbus, nullptr) << "libdbus-1.so.3 is needed";
        // The reset comes before RegisterClassExA, which every test calls with the same class name
        // and expects to succeed.
        win32testing::reset();
        clicks = 0;
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = formProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "AccessibleForm";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        form = CreateWindowExA(0, "AccessibleForm", "Velmora", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                               0, 485, 125, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        // The edit box at 16,24 lies inside the group box's rectangle, which is what the tests
        // expect to make the frame its parent and label.
        group = add("Button", "Your Name", BS_GROUPBOX, 7, 5, 200, 50);
        edit = add("Edit", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 16, 24, 180, 20);
        heart = add("Button", "", WS_TABSTOP, 217, 12, 42, 42, heartId);
        bar = add(PROGRESS_CLASSA, nullptr, 0, 7, 65, 461, 20);
        // Focus starts in the edit box; the states test reads it from there.
        SetFocus(edit);
    }

    HWND add(const char* className, const char* caption, DWORD style, int x, int y, int width,
             int height, int id = 0) {
        // A child window's id is passed in the HMENU argument.
        return CreateWindowExA(0, className, caption, WS_CHILD | WS_VISIBLE | style, x, y, width,
                               height, form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               nullptr, nullptr);
    }

    // One call on the object at path, its arguments written by `arguments`.
    Message call(const std::string& path, const char* interface, const char* member,
                 const std::function<void(MessageWriter&)>& arguments = {}) {
        // A method call addressed to ourName, answered directly by answerMethodCall with no bus in
        // between.
        const Message message(
            dbus_message_new_method_call(ourName, path.c_str(), interface, member));
        // As the bus numbers a message it carries; a reply names that number.
        dbus_message_set_serial(message.get(), 1);
        // Without a writer the call carries no arguments, which the error cases use to test
        // missing ones.
        if (arguments) {
            MessageWriter writer(*dbus, message.get());
            arguments(writer);
        }
        // The reply is owned by the returned Message.
        return Message(answerMethodCall(*dbus, message.get(), ourName));
    }
    // Properties.Get on a window's path; the value in the reply is still wrapped in its variant.
    Message property(HWND window, const char* interface, const char* name) {
        return call(pathOf(window), properties, "Get", [&](MessageWriter& out) {
            out.string(interface);
            out.string(name);
        });
    }
    // Get of one property, as propertyText writes it; the error's name when it fails.
    std::string getProperty(const std::string& path, const char* interface,
                            const std::string& name) {
        const Message reply = call(path, properties, "Get", [&](MessageWriter& out) {
            out.string(interface);
            out.string(name);
        });
        DBusMessageIter iter;
        // A reply that does not start with a variant is taken as an error, so its name is returned
        // and compares against expected property texts or error names alike.
        if (!dbus_message_iter_init(reply.get(), &iter) ||
            dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_VARIANT)
            return errorOf(reply);
        return propertyText(name, &iter);
    }
    // GetAll of one interface, each property as propertyText writes it, in the order given.
    std::vector<std::string> allProperties(const std::string& path, const char* interface) {
        const Message reply =
            call(path, properties, "GetAll", [&](MessageWriter& out) { out.string(interface); });
        DBusMessageIter iter, all;
        if (!dbus_message_iter_init(reply.get(), &iter) ||
            dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY)
            return {"no dictionary but " + errorOf(reply)};
        std::vector<std::string> found;
        // Walks the a{sv} dictionary: in each entry the key string, then the variant after it.
        for (dbus_message_iter_recurse(&iter, &all);
             dbus_message_iter_get_arg_type(&all) == DBUS_TYPE_DICT_ENTRY;
             dbus_message_iter_next(&all)) {
            DBusMessageIter entry;
            dbus_message_iter_recurse(&all, &entry);
            const char* name = nullptr;
            dbus_message_iter_get_basic(&entry, &name);
            dbus_message_iter_next(&entry);
            found.push_back(propertyText(name, &entry));
        }
        return found;
    }
    // The (so) reference a reply starts with, as "bus path".
    static std::string referenceIn(const Message& reply) {
        DBusMessageIter iter, pair;
        dbus_message_iter_init(reply.get(), &iter);
        // Any other reply, an error included, gives a text that no reference equals.
        if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRUCT) return "not a reference";
        dbus_message_iter_recurse(&iter, &pair);
        const char* bus = nullptr;
        const char* path = nullptr;
        dbus_message_iter_get_basic(&pair, &bus);
        dbus_message_iter_next(&pair);
        dbus_message_iter_get_basic(&pair, &path);
        return std::string(bus) + " " + path;
    }
    // Reads the reply's arguments in order through the library's reader.
    MessageReader read(const Message& reply) const { return MessageReader(*dbus, reply.get()); }
    // The "bus path" text referenceIn gives for this window.
    std::string windowReference(HWND window) const {
        return std::string(ourName) + " " + pathOf(window);
    }

    const DBusLibrary* dbus = nullptr;
    // Set in SetUp: form is the top-level window, the rest its children.
    HWND form = nullptr, group = nullptr, edit = nullptr, heart = nullptr, bar = nullptr;
};

TEST_F(AtspiServer, TheTreeGroupsTheEditBoxInItsFrameAndNamesItByTheCaption) {
    EXPECT_EQ(accessibleChildren(nullptr), std::vector<HWND>{form});
    // The edit box is missing here: it is reached through the group box that frames it.
    EXPECT_EQ(accessibleChildren(form), (std::vector<HWND>{group, heart, bar}));
    EXPECT_EQ(accessibleChildren(group), std::vector<HWND>{edit});
    EXPECT_EQ(accessibleParent(edit), group);
    // The frame labels the box both ways, and the box takes the frame's caption as its name.
    EXPECT_EQ(labelOf(edit), group);
    EXPECT_EQ(labelledBy(group), std::vector<HWND>{edit});
    EXPECT_EQ(nameOf(edit), "Your Name");
    EXPECT_EQ(roleOf(edit), Role::Entry);
    EXPECT_EQ(roleOf(group), Role::Panel);
    EXPECT_EQ(roleOf(heart), Role::PushButton);
    EXPECT_EQ(roleOf(bar), Role::ProgressBar);
    EXPECT_EQ(roleOf(form), Role::Frame);
    // Moved out of its frame, the box is the form's again and has no label.
    MoveWindow(edit, 16, 60, 180, 20, FALSE);
    EXPECT_EQ(accessibleParent(edit), form);
    EXPECT_EQ(labelOf(edit), nullptr);
    EXPECT_EQ(nameOf(edit), "");
}

TEST_F(AtspiServer, TheInnermostGroupBoxHoldsAControlAndNoGroupBoxHoldsItsTwin) {
    // outer frames inner and twin, which share one rectangle; box lies inside all three.
    const HWND outer = add("Button", "Outer", BS_GROUPBOX, 0, 100, 300, 100);
    const HWND inner = add("Button", "Inner", BS_GROUPBOX, 10, 110, 200, 80);
    const HWND twin = add("Button", "Twin", BS_GROUPBOX, 10, 110, 200, 80);
    const HWND box = add("Edit", "", 0, 20, 130, 100, 20);
    EXPECT_EQ(accessibleParent(inner), outer);
    EXPECT_EQ(accessibleParent(twin), outer);
    // Of two frames of one size, the first found is the label.
    EXPECT_EQ(accessibleParent(box), inner);
    // box is not among outer's children: it belongs to its innermost frame.
    EXPECT_EQ(accessibleChildren(outer), (std::vector<HWND>{inner, twin}));
}

TEST_F(AtspiServer, StatesFollowStyleFocusAndEnabling) {
    // statesOf gives a bit set indexed by State.
    const auto has = [](HWND window, State state) {
        return statesOf(window).test(static_cast<unsigned>(state));
    };
    EXPECT_TRUE(has(edit, State::Focused));
    EXPECT_TRUE(has(edit, State::Editable));
    EXPECT_TRUE(has(edit, State::SingleLine));
    // The heart, created with WS_TABSTOP, is focusable; the bar and the group box, created without
    // it, are not.
    EXPECT_TRUE(has(heart, State::Focusable));
    EXPECT_FALSE(has(heart, State::Focused));
    EXPECT_FALSE(has(bar, State::Focusable));
    EXPECT_FALSE(has(group, State::Focusable));
    EXPECT_TRUE(has(form, State::Active));
    SetFocus(heart);
    EXPECT_FALSE(has(edit, State::Focused));
    EXPECT_TRUE(has(heart, State::Focused));
    EnableWindow(heart, FALSE);
    EXPECT_FALSE(has(heart, State::Enabled));
    EXPECT_FALSE(has(heart, State::Sensitive));
    // ES_READONLY set after creation is read from the current style.
    SetWindowLongA(edit, GWL_STYLE, GetWindowLongA(edit, GWL_STYLE) | ES_READONLY);
    EXPECT_FALSE(has(edit, State::Editable));
    ShowWindow(bar, SW_HIDE);
    EXPECT_FALSE(has(bar, State::Visible));
    EXPECT_FALSE(has(bar, State::Showing));
    // Hiding the form leaves the heart's own visibility unchanged, but with a hidden ancestor it
    // no longer shows.
    ShowWindow(form, SW_HIDE);
    EXPECT_TRUE(has(heart, State::Visible));
    EXPECT_FALSE(has(heart, State::Showing));
}

// Indexes below zero and at or past the count of 3, int's extremes included, get the null
// reference instead of an error.
TEST_F(AtspiServer, AChildIndexOutOfRangeGetsTheNullReference) {
    const struct {
        int index;
        std::string expected;
    } cases[] = {{0, windowReference(group)},        {2, windowReference(bar)},
                 {3, " /org/a11y/atspi/null"},       {-1, " /org/a11y/atspi/null"},
                 {INT_MAX, " /org/a11y/atspi/null"}, {INT_MIN, " /org/a11y/atspi/null"}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.index);
        // The null reference has an empty bus name, hence the leading space in its expected text.
        const Message reply = call(pathOf(form), accessible, "GetChildAtIndex",
                                   [&](MessageWriter& out) { out.int32(each.index); });
        EXPECT_EQ(referenceIn(reply), each.expected);
    }
    // The application's root object has the form as child 0.
    const Message application = call("/org/a11y/atspi/accessible/root", accessible,
                                     "GetChildAtIndex", [](MessageWriter& out) { out.int32(0); });
    EXPECT_EQ(referenceIn(application), windowReference(form));
}

TEST_F(AtspiServer, ADestroyedOrMadeUpObjectGetsTheUnknownObjectError) {
    // The path is taken while the box exists, to be asked again after it is destroyed.
    const std::string editPath = pathOf(edit);
    // Answered without error before the destroy, so the errors after it are due to the destroy.
    EXPECT_EQ(errorOf(call(editPath, accessible, "GetRole")), "");
    DestroyWindow(edit);
    // Besides the destroyed box, paths of the same shape that no live window answers to, and the
    // bare root.
    for (const std::string& path :
         {editPath, std::string("/org/a11y/atspi/accessible/w1"),
          std::string("/org/a11y/atspi/accessible/wzz"),
          std::string("/org/a11y/atspi/accessible/w"),
          std::string("/org/a11y/atspi/accessible/w1x"), std::string("/")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(errorOf(call(path, accessible, "GetRole")),
                  "org.freedesktop.DBus.Error.UnknownObject");
        // The Text interface gives the same error as Accessible for an object that is not there.
        EXPECT_EQ(errorOf(call(path, text, "GetText",
                               [](MessageWriter& out) {
                                   out.int32(0);
                                   out.int32(-1);
                               })),
                  "org.freedesktop.DBus.Error.UnknownObject");
    }
    // The group box that labelled it now has nothing to label.
    EXPECT_TRUE(labelledBy(group).empty());
}

TEST_F(AtspiServer, TextRangesPastTheEndAreCutToTheText) {
    SetWindowTextA(edit, "Zo\xEB"); // Zoë in code page 1252
    // Offsets count characters, not bytes: the third character sits at offset 2 but is two bytes
    // in the UTF-8 reply.
    const struct {
        int start, end;
        std::string expected; // UTF-8
    } cases[] = {
        {0, -1, "Zo\xC3\xAB"}, {1, 1000, "o\xC3\xAB"},    {7, 9, ""}, {2, 1, ""}, {-5, 2, "Zo"},
        {2, 3, "\xC3\xAB"},    {0, INT_MAX, "Zo\xC3\xAB"}};
    // An end of -1 reads to the end, a start past the end or after the end gives nothing, and a
    // negative start counts from 0.
    for (const auto& each : cases) {
        SCOPED_TRACE(std::to_string(each.start) + ".." + std::to_string(each.end));
        const Message reply = call(pathOf(edit), text, "GetText", [&](MessageWriter& out) {
            out.int32(each.start);
            out.int32(each.end);
        });
        EXPECT_EQ(read(reply).string(), each.expected);
    }
    const struct {
        int offset;
        std::int32_t character;
    } characters[] = {{2, 0xEB}, {0, 'Z'}, {3, 0}, {-1, 0}, {INT_MAX, 0}};
    // Offsets outside 0 to 2 give character 0 rather than an error.
    for (const auto& each : characters) {
        SCOPED_TRACE(each.offset);
        const Message reply = call(pathOf(edit), text, "GetCharacterAtOffset",
                                   [&](MessageWriter& out) { out.int32(each.offset); });
        EXPECT_EQ(read(reply).int32(), each.character);
    }
    // A character boundary past the end is the empty piece at the end.
    const Message piece = call(pathOf(edit), text, "GetTextAtOffset", [](MessageWriter& out) {
        out.int32(50);
        out.uint32(0);
    });
    MessageReader answer = read(piece);
    EXPECT_EQ(answer.string(), "");
    // The piece's start and end are both the text's length, 3.
    EXPECT_EQ(answer.int32(), 3);
    EXPECT_EQ(answer.int32(), 3);
}

TEST_F(AtspiServer, CaretAndSelectionAreReadAndSetThroughTheEditBox) {
    SetWindowTextA(edit, "Alice Bob");
    // Selects "Bob", characters 6 to 9; the caret sits at the selection's end.
    SendMessageA(edit, EM_SETSEL, 6, 9);
    const Message caret = property(edit, text, "CaretOffset");
    MessageReader caretValue = read(caret);
    // A Get reply holds its value inside a variant, which is entered before reading.
    ASSERT_TRUE(caretValue.enterVariant());
    EXPECT_EQ(caretValue.int32(), 9);
    const Message selection =
        call(pathOf(edit), text, "GetSelection", [](MessageWriter& out) { out.int32(0); });
    MessageReader range = read(selection);
    EXPECT_EQ(range.int32(), 6);
    EXPECT_EQ(range.int32(), 9);
    // A selection past the end is cut to the text.
    call(pathOf(edit), text, "SetSelection", [](MessageWriter& out) {
        out.int32(0);
        out.int32(2);
        out.int32(500);
    });
    DWORD start = 0, end = 0;
    // Read from the edit box itself, to check the server set the selection there.
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 9u);
    // Offset 2 lies inside "Alice", so the whole word comes back without the space after it.
    const Message word = call(pathOf(edit), text, "GetStringAtOffset", [](MessageWriter& out) {
        out.int32(2);
        out.uint32(1); // a word
    });
    EXPECT_EQ(read(word).string(), "Alice");
}

// Each case names the window, the interface, the member, its arguments and the bus error expected.
TEST_F(AtspiServer, MissingOrWrongArgumentsAndAbsentInterfacesGetTheBusErrors) {
    const struct {
        HWND window;
        const char* interface;
        const char* member;
        std::function<void(MessageWriter&)> arguments;
        std::string error;
    } cases[] = {
        {form, accessible, "GetChildAtIndex", {}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {form, accessible, "GetChildAtIndex", [](MessageWriter& out) { out.string("0"); },
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {edit, text, "GetText", [](MessageWriter& out) { out.int32(0); },
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {heart, text, "GetText", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {edit, "org.a11y.atspi.Action", "DoAction", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {edit, accessible, "NoSuchMethod", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {edit,
         "org.a11y.atspi.NoSuchInterface",
         "GetRole",
         {},
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {bar, properties, "Get",
         [](MessageWriter& out) {
             // The bar has no Text interface, so even a real Text property is unknown on it.
             out.string(text);
             out.string("CaretOffset");
         },
         "org.freedesktop.DBus.Error.UnknownProperty"},
        {bar, properties, "Set",
         [](MessageWriter& out) {
             // The bar's value cannot be set over the bus; the position check after the loop
             // confirms the refused call changed nothing.
             out.string("org.a11y.atspi.Value");
             out.string("CurrentValue");
             out.variant("d", [](MessageWriter& value) { value.float64(50); });
         },
         "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {bar, properties, "Get", {}, "org.freedesktop.DBus.Error.UnknownProperty"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.interface) + "." + each.member);
        EXPECT_EQ(errorOf(call(pathOf(each.window), each.interface, each.member, each.arguments)),
                  each.error);
    }
    // The bar's position is still 0 after the refused Set.
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
}

TEST_F(AtspiServer, TheBarsValueIsItsPositionInItsRange) {
    // The bar keeps its default range of 0 to 100, so only the position is set.
    SendMessageA(bar, PBM_SETPOS, 42, 0);
    const struct {
        const char* name;
        double expected;
    } cases[] = {{"MinimumValue", 0}, {"MaximumValue", 100}, {"CurrentValue", 42}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const Message reply = property(bar, "org.a11y.atspi.Value", each.name);
        // The reply's first argument is the variant, and the double is read from inside it.
        DBusMessageIter iter, variant;
        dbus_message_iter_init(reply.get(), &iter);
        dbus_message_iter_recurse(&iter, &variant);
        // -1 lies outside the bar's range, so a value never written fails the expectation.
        double value = -1;
        dbus_message_iter_get_basic(&variant, &value);
        EXPECT_EQ(value, each.expected);
    }
}

TEST_F(AtspiServer, GetAllListsEveryPropertyOfTheInterfaceAndGetAnswersEachAlike) {
    // A caret, a selection and a bar range other than the defaults, so every property checked
    // below differs from its default.
    SetWindowTextA(edit, "Alice Bob");
    // The caret lands at 5, the end of the selection 2 to 5.
    SendMessageA(edit, EM_SETSEL, 2, 5);
    SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 200));
    SendMessageA(bar, PBM_SETPOS, 42, 0);
    // The path of the application's root object.
    const std::string application = "/org/a11y/atspi/accessible/root";
    // The registry numbers the application: the one property a client may set.
    EXPECT_EQ(errorOf(call(application, properties, "Set",
                           [](MessageWriter& out) {
                               out.string("org.a11y.atspi.Application");
                               out.string("Id");
                               out.variant("i", [](MessageWriter& value) { value.int32(7); });
                           })),
              "");
    // References to our own objects start with our bus name and a space.
    const std::string ours = std::string(ourName) + " ";
    // Each list is GetAll's answer in the order the server sends it; an empty list covers an
    // interface the object has without properties, or lacks.
    const struct {
        std::string path;
        const char* interface;
        std::vector<std::string> expected;
    } cases[] = {
        {application,
         accessible,
         {"Name s atspi_server_test", "Description s ",
          "Parent (so) org.a11y.atspi.Registry /org/a11y/atspi/accessible/root", "ChildCount i 1",
          "Locale s ", "AccessibleId s ", "HelpText s "}},
        {application,
         "org.a11y.atspi.Application",
         {"ToolkitName s Velmora Win32 layer", std::string("Version s ") + VELMORA_VERSION,
          "AtspiVersion s 2.1", "Id i 7"}},
        {pathOf(form),
         accessible,
         {"Name s Velmora", "Description s ", "Parent (so) " + ours + application, "ChildCount i 3",
          "Locale s ", "AccessibleId s ", "HelpText s "}},
        {pathOf(edit),
         accessible,
         {"Name s Your Name", "Description s ", "Parent (so) " + ours + pathOf(group),
          "ChildCount i 0", "Locale s ", "AccessibleId s ", "HelpText s "}},
        {pathOf(edit), text, {"CharacterCount i 9", "CaretOffset i 5"}},
        {pathOf(heart), "org.a11y.atspi.Action", {"NActions i 1"}},
        {pathOf(bar),
         "org.a11y.atspi.Value",
         {"MinimumValue d 10", "MaximumValue d 200", "MinimumIncrement d 1", "CurrentValue d 42",
          "Text s "}},
        // An interface the object has without properties, or does not have at all.
        {pathOf(edit), "org.a11y.atspi.Component", {}},
        {pathOf(bar), text, {}},
        {pathOf(form), "org.a11y.atspi.Application", {}},
        {application, "org.a11y.atspi.Component", {}},
        {pathOf(edit), properties, {}},
        {pathOf(edit), "org.a11y.atspi.NoSuchInterface", {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.path + " " + each.interface);
        EXPECT_EQ(allProperties(each.path, each.interface), each.expected);
        // Each listed property is asked for again by name, the text before its first space, and
        // must read the same as in GetAll.
        for (const std::string& property : each.expected)
            EXPECT_EQ(
                getProperty(each.path, each.interface, property.substr(0, property.find(' '))),
                property);
    }
    // A property of another interface, asked on the same object, is unknown.
    EXPECT_EQ(getProperty(pathOf(edit), accessible, "CaretOffset"),
              "org.freedesktop.DBus.Error.UnknownProperty");
    // Name belongs to Accessible, so asking for it on the Action interface is unknown too.
    EXPECT_EQ(getProperty(pathOf(heart), "org.a11y.atspi.Action", "Name"),
              "org.freedesktop.DBus.Error.UnknownProperty");
}

TEST_F(AtspiServer, TheButtonsActionClicksItThroughTheQueueOnlyWhenItCan) {
    // DoAction's boolean reply tells whether the action was taken.
    const auto doAction = [&](int index) {
        const Message reply = call(pathOf(heart), "org.a11y.atspi.Action", "DoAction",
                                   [index](MessageWriter& out) { out.int32(index); });
        dbus_bool_t done = FALSE;
        // An error reply has no boolean, so done stays FALSE.
        dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_BOOLEAN, &done, DBUS_TYPE_INVALID);
        return done != FALSE;
    };
    // The heart has one action, so only index 0 is taken.
    EXPECT_FALSE(doAction(1));
    EXPECT_FALSE(doAction(-1));
    EXPECT_TRUE(doAction(0));
    // Posted: the click comes when the program's loop takes it, after the client's answer.
    EXPECT_EQ(clicks, 0);
    // Pumping the headless queue delivers the posted click.
    win32testing::pump();
    EXPECT_EQ(clicks, 1);
    // A disabled button refuses the action and posts nothing, so the count stays at 1.
    EnableWindow(heart, FALSE);
    EXPECT_FALSE(doAction(0));
    win32testing::pump();
    EXPECT_EQ(clicks, 1);
}

TEST_F(AtspiServer, BoundsAreInTheCoordinatesAsked) {
    // Reads the four int32 fields of the reply's box in order: x, y, width, height.
    const auto extents = [&](HWND window, std::uint32_t coordinates) {
        const Message reply = call(pathOf(window), "org.a11y.atspi.Component", "GetExtents",
                                   [coordinates](MessageWriter& out) { out.uint32(coordinates); });
        DBusMessageIter iter, box;
        dbus_message_iter_init(reply.get(), &iter);
        dbus_message_iter_recurse(&iter, &box);
        std::vector<int> values;
        for (int i = 0; i < 4; ++i, dbus_message_iter_next(&box)) {
            dbus_int32_t value = 0;
            dbus_message_iter_get_basic(&box, &value);
            values.push_back(value);
        }
        return values;
    };
    // The headless screen puts the client area at 0,0.
    EXPECT_EQ(extents(edit, 0), (std::vector<int>{16, 24, 180, 20}));
    EXPECT_EQ(extents(edit, 1), (std::vector<int>{16, 24, 180, 20}));
    // 16 - 7 and 24 - 5: the box's offset from its group box at 7,5.
    EXPECT_EQ(extents(edit, 2), (std::vector<int>{9, 19, 180, 20})); // inside its group box
    // The form's extents start at 0,0 with its client area and are 469 by 86, smaller than the 485
    // by 125 it was created at.
    EXPECT_EQ(extents(form, 0), (std::vector<int>{0, 0, 469, 86}));
    // Point 20,30 lies inside the edit box, which spans 16 to 196 across and 24 to 44 down, so the
    // box is the object found there rather than its frame or the form.
    const Message hit = call(pathOf(form), "org.a11y.atspi.Component", "GetAccessibleAtPoint",
                             [](MessageWriter& out) {
                                 out.int32(20);
                                 out.int32(30);
                                 out.uint32(0);
                             });
    EXPECT_EQ(referenceIn(hit), windowReference(edit));
}

} // namespace
