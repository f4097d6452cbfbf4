// The method calls' dispatch, and the interfaces every object has: Accessible, Component,
// the properties, and on the application's root Application. The Text, Action and Value
// interfaces live in files of their own.
#include "atspi_server.h"

#include "a11y/tree/accessible_tree.h"
#include "atspi_call.h"
#include "core/window.h"
#include "display/display.h"
#include "member_table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform::a11y {
namespace {

// These are the standard D-Bus error names put into error replies.
constexpr const char* unknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
constexpr const char* unknownObject = "org.freedesktop.DBus.Error.UnknownObject";
constexpr const char* unknownProperty = "org.freedesktop.DBus.Error.UnknownProperty";
constexpr const char* propertyReadOnly = "org.freedesktop.DBus.Error.PropertyReadOnly";

constexpr const char* propertiesInterfaceName = "org.freedesktop.DBus.Properties";
// Cache calls arrive on a path of their own that targetOf would reject, so answerMethodCall checks
// for them before looking up the target.
constexpr const char* cacheInterfaceName = "org.a11y.atspi.Cache";
constexpr const char* cachePath = "/org/a11y/atspi/cache";

// AT-SPI's coordinate types and layers.
constexpr std::uint32_t screenCoordinates = 0;
// Screen coordinates, value 0, need no origin in boundsIn; any value other than window or parent
// coordinates is treated as screen coordinates too.
constexpr std::uint32_t windowCoordinates = 1;
constexpr std::uint32_t parentCoordinates = 2;
constexpr std::uint32_t widgetLayer = 3;
// GetLayer gives the window layer to frames and the widget layer to everything else.
constexpr std::uint32_t windowLayer = 7;

// The application's own answers; Id is the registry's to set.
std::int32_t applicationId = 0;

// program_invocation_short_name is the GNU C library's name of the program as invoked, without its
// directory; it serves as the application's Name.
std::string programName() {
    return program_invocation_short_name;
}

// The interfaces an object has (GetInterfaces lists them), found from its kind below.
std::vector<const Interface*> interfacesOf(const Target& target);

// The application's children are the top-level windows, that is, accessibleChildren of the null
// parent.
std::vector<HWND> childrenOf(const Target& target) {
    return accessibleChildren(target.application ? nullptr : target.window);
}

// ---- Accessible ----------------------------------------------------------------------------

void writeRelations(Call& call, MessageWriter& out) {
    // AT-SPI's relation types.
    constexpr std::uint32_t labelForRelation = 1;
    constexpr std::uint32_t labelledByRelation = 2;
    const auto relation = [&](MessageWriter& set, std::uint32_t type,
                              const std::vector<HWND>& targets) {
        if (targets.empty()) return;
        set.structure([&](MessageWriter& entry) {
            entry.uint32(type);
            entry.array("(so)", [&](MessageWriter& list) {
                for (HWND each : targets)
                    list.reference(call.reference(each));
            });
        });
    };
    // Each window lists "labelled by" for its one label, if it has one, and "label for" for every
    // window it labels. A relation with no targets is left out, and the application has no
    // relations at all.
    out.array("(ua(so))", [&](MessageWriter& set) {
        if (call.target.application) return;
        if (HWND label = labelOf(call.target.window)) relation(set, labelledByRelation, {label});
        relation(set, labelForRelation, labelledBy(call.target.window));
    });
}

// The 64-bit state set goes out as AT-SPI's array of two 32-bit words, low word first, so state
// bit 33 becomes bit 1 of the second word. The application has every state clear.
void writeStates(const Target& target, MessageWriter& out) {
    const StateSet states = target.application ? StateSet{} : statesOf(target.window);
    out.array("u", [&](MessageWriter& words) {
        words.uint32(static_cast<std::uint32_t>(states.to_ullong() & 0xFFFFFFFFu));
        words.uint32(static_cast<std::uint32_t>(states.to_ullong() >> 32));
    });
}

Role roleOfTarget(const Target& target) {
    return target.application ? Role::Application : roleOf(target.window);
}

// GetRole sends the enum's numeric value itself; this name is only its text, which
// GetLocalizedRoleName reuses.
std::string roleName(Role role) {
    switch (role) {
    case Role::Frame: return "frame";
    case Role::Panel: return "panel";
    case Role::ProgressBar: return "progress bar";
    case Role::PushButton: return "push button";
    case Role::Application: return "application";
    case Role::Entry: return "entry";
    case Role::Invalid: return "invalid";
    }
    return "invalid";
}

// The index is found by searching the parent's child list; it is -1 for the application, or for a
// window missing from that list.
int indexInParent(const Target& target) {
    if (target.application) return -1;
    const std::vector<HWND> siblings = accessibleChildren(accessibleParent(target.window));
    const auto found = std::ranges::find(siblings, target.window);
    return found == siblings.end() ? -1 : static_cast<int>(found - siblings.begin());
}

// Out of range gets the null reference, as toolkits answer.
void getChildAtIndex(Call& call) {
    // A missing argument, or one that is not an int32, gets InvalidArgs. With three children,
    // index 3 or index -1 gets the null reference.
    const auto index = call.arguments().int32();
    if (!index) return void(call.fail(invalidArgs, "an index is needed"));
    const std::vector<HWND> children = childrenOf(call.target);
    const bool inRange = *index >= 0 && static_cast<std::size_t>(*index) < children.size();
    call.reply().reference(inRange ? call.reference(children[static_cast<std::size_t>(*index)])
                                   : call.nullReference());
}

void getChildren(Call& call) {
    const std::vector<HWND> children = childrenOf(call.target);
    call.reply().array("(so)", [&](MessageWriter& list) {
        for (HWND child : children)
            list.reference(call.reference(child));
    });
}

void getRoleName(Call& call) {
    call.reply().string(roleName(roleOfTarget(call.target)));
}

void getInterfaces(Call& call) {
    call.reply().array("s", [&](MessageWriter& list) {
        for (const Interface* each : interfacesOf(call.target))
            list.string(each->name);
    });
}

// What a method answers that has nothing to say: an empty string, an empty attribute set.
void replyEmptyString(Call& call) {
    call.reply().string("");
}
void replyNoAttributes(Call& call) {
    call.reply().array("{ss}", [](MessageWriter&) {});
}

constexpr Method<Call> accessibleMethods[] = {
    {"GetChildAtIndex", getChildAtIndex},
    {"GetChildren", getChildren},
    {"GetIndexInParent", [](Call& call) { call.reply().int32(indexInParent(call.target)); }},
    {"GetRelationSet",
     [](Call& call) {
         // The reply has to be started before the relations are written into its body; GetState
         // does the same.
         MessageWriter out = call.reply();
         writeRelations(call, out);
     }},
    {"GetRole",
     [](Call& call) {
         call.reply().uint32(static_cast<std::uint32_t>(roleOfTarget(call.target)));
     }},
    {"GetRoleName", getRoleName},
    {"GetLocalizedRoleName", getRoleName},
    {"GetState",
     [](Call& call) {
         MessageWriter out = call.reply();
         writeStates(call.target, out);
     }},
    {"GetAttributes", replyNoAttributes},
    {"GetApplication", [](Call& call) { call.reply().reference(call.reference(nullptr)); }},
    {"GetInterfaces", getInterfaces},
};

void writeEmptyString(const Call&, MessageWriter& out) {
    out.string("");
}

constexpr Property accessibleProperties[] = {
    {"Name", "s",
     [](const Call& call, MessageWriter& out) {
         // The application's name is the program's name; a window's name comes from nameOf.
         out.string(call.target.application ? programName() : nameOf(call.target.window));
     }},
    {"Description", "s", writeEmptyString},
    {"Parent", "(so)",
     [](const Call& call, MessageWriter& out) {
         // The application's parent is the registry's root, the registry's bus name paired with
         // the same root path that embedInRegistry names.
         out.reference(call.target.application
                           ? ObjectReference{registryName, applicationPath}
                           : call.reference(accessibleParent(call.target.window)));
     }},
    {"ChildCount", "i",
     [](const Call& call, MessageWriter& out) {
         out.int32(static_cast<std::int32_t>(childrenOf(call.target).size()));
     }},
    {"Locale", "s", writeEmptyString},
    {"AccessibleId", "s", writeEmptyString},
    {"HelpText", "s", writeEmptyString},
};

constexpr Interface accessibleInterface{"org.a11y.atspi.Accessible",
                                        answerFromTable<accessibleMethods>, accessibleProperties};

// ---- Application ---------------------------------------------------------------------------

// No private connection (GetApplicationBusAddress): clients keep to the accessibility bus.
constexpr Method<Call> applicationMethods[] = {
    {"GetLocale", replyEmptyString},
    {"GetApplicationBusAddress", replyEmptyString},
};

// Id reports whatever the registry last set through Set, and 0 before that.
constexpr Property applicationProperties[] = {
    {"ToolkitName", "s",
     [](const Call&, MessageWriter& out) { out.string("Velmora Win32 layer"); }},
    {"Version", "s", [](const Call&, MessageWriter& out) { out.string(VELMORA_VERSION); }},
    {"AtspiVersion", "s", [](const Call&, MessageWriter& out) { out.string("2.1"); }},
    {"Id", "i", [](const Call&, MessageWriter& out) { out.int32(applicationId); }},
};

constexpr Interface applicationInterface{
    "org.a11y.atspi.Application", answerFromTable<applicationMethods>, applicationProperties};

// ---- Component -----------------------------------------------------------------------------

// The window's bounds in the coordinates a client asked for.
Rect boundsIn(HWND window, std::uint32_t coordinates) {
    const Rect screen = boundsOnScreen(window);
    Point origin;
    // For window coordinates the origin is the frame's top-left corner, so a window at (120, 80)
    // in a frame at (100, 50) is at (20, 30). For parent coordinates it is the parent's corner, or
    // the screen's when the window has no accessible parent.
    if (coordinates == windowCoordinates) {
        const Rect frame = boundsOnScreen(topLevelOf(*findWindow(window))->handle);
        origin = {frame.left, frame.top};
    } else if (coordinates == parentCoordinates && accessibleParent(window)) {
        const Rect parent = boundsOnScreen(accessibleParent(window));
        origin = {parent.left, parent.top};
    }
    return screen.offset(-origin.x, -origin.y);
}

// This adds back the difference between the screen bounds and the bounds in the requested
// coordinates, so with the frame at (100, 50), the point (5, 5) in window coordinates becomes
// (105, 55).
Point toScreen(HWND window, Point point, std::uint32_t coordinates) {
    const Rect in = boundsIn(window, coordinates);
    const Rect screen = boundsOnScreen(window);
    return {point.x + screen.left - in.left, point.y + screen.top - in.top};
}

void getExtents(Call& call) {
    const Rect bounds =
        boundsIn(call.target.window, call.arguments().uint32().value_or(screenCoordinates));
    call.reply().structure([&](MessageWriter& box) {
        box.int32(bounds.left);
        box.int32(bounds.top);
        box.int32(bounds.width());
        box.int32(bounds.height());
    });
}

void getPosition(Call& call) {
    const Rect bounds =
        boundsIn(call.target.window, call.arguments().uint32().value_or(screenCoordinates));
    MessageWriter out = call.reply();
    out.int32(bounds.left);
    out.int32(bounds.top);
}

void getSize(Call& call) {
    // The size is the same in every coordinate system, so the coordinate argument is not read.
    const Rect bounds = boundsOnScreen(call.target.window);
    MessageWriter out = call.reply();
    out.int32(bounds.width());
    out.int32(bounds.height());
}

// The point of Contains and GetAccessibleAtPoint, on the screen; nothing, with the error
// made, when the arguments are not x, y and a coordinate type.
std::optional<Point> pointArgument(Call& call) {
    MessageReader arguments = call.arguments();
    const auto x = arguments.int32();
    const auto y = arguments.int32();
    const auto coordinates = arguments.uint32();
    // The error has already been made here, so callers reply nothing further and the error is what
    // gets sent.
    if (!x || !y || !coordinates) {
        call.fail(invalidArgs, "x, y and a type");
        return {};
    }
    return toScreen(call.target.window, {*x, *y}, *coordinates);
}

void contains(Call& call) {
    if (const auto point = pointArgument(call))
        call.reply().boolean(boundsOnScreen(call.target.window).contains(*point));
}

void getAccessibleAtPoint(Call& call) {
    if (const auto point = pointArgument(call)) {
        // When no accessible object is at the point, the reply is the null reference.
        const HWND found = accessibleAt(call.target.window, *point);
        call.reply().reference(found ? call.reference(found) : call.nullReference());
    }
}

void grabFocus(Call& call) {
    const HWND window = call.target.window;
    // Success is reported only when the focus really landed on the window, which is checked with
    // GetFocus after SetFocus; a window that cannot take the focus is never given it.
    const bool focusable = statesOf(window).test(static_cast<unsigned>(State::Focusable));
    if (focusable) SetFocus(window);
    call.reply().boolean(focusable && GetFocus() == window);
}

constexpr Method<Call> componentMethods[] = {
    {"GetExtents", getExtents},
    {"GetPosition", getPosition},
    {"GetSize", getSize},
    {"Contains", contains},
    {"GetAccessibleAtPoint", getAccessibleAtPoint},
    {"GetLayer",
     [](Call& call) {
         call.reply().uint32(kindOf(call.target.window) == Kind::Frame ? windowLayer : widgetLayer);
     }},
    {"GetAlpha", [](Call& call) { call.reply().float64(1.0); }},
    {"GrabFocus", grabFocus},
};

// Component has no properties, so Get on it fails and GetAll on it lists nothing.
constexpr Interface componentInterface{
    "org.a11y.atspi.Component", answerFromTable<componentMethods>, {}};

// ---- Properties ----------------------------------------------------------------------------

// The object's interface of that name; null for one it does not have.
const Interface* interfaceOf(const Target& target, std::string_view name) {
    // Only the object's own interfaces are searched, so asking a progress bar for an Action
    // property gets UnknownProperty.
    for (const Interface* each : interfacesOf(target))
        if (name == each->name) return each;
    return nullptr;
}

// The properties of the object's interface of that name: none for an interface it lacks.
std::span<const Property> propertiesOf(const Target& target, std::string_view interface) {
    const Interface* found = interfaceOf(target, interface);
    return found ? found->properties : std::span<const Property>{};
}

void getProperty(Call& call) {
    MessageReader arguments = call.arguments();
    // Missing arguments become empty strings, which match no interface, so the call fails with
    // UnknownProperty.
    const std::string interface = arguments.string().value_or("");
    const std::string name = arguments.string().value_or("");
    const auto properties = propertiesOf(call.target, interface);
    // The projection compares each property's const char* name with the std::string as text, not
    // as pointers.
    const auto property = std::ranges::find(properties, name, &Property::name);
    if (property == properties.end())
        return void(call.fail(unknownProperty, interface + "." + name));
    call.reply().variant(property->signature,
                         [&](MessageWriter& value) { property->write(call, value); });
}

void getAllProperties(Call& call) {
    // An interface the object lacks gives an empty dictionary rather than an error.
    const std::string interface = call.arguments().string().value_or("");
    call.reply().array("{sv}", [&](MessageWriter& all) {
        for (const Property& property : propertiesOf(call.target, interface))
            all.dictEntry([&](MessageWriter& entry) {
                entry.string(property.name);
                entry.variant(property.signature,
                              [&](MessageWriter& value) { property.write(call, value); });
            });
    });
}

// The registry numbers the applications it knows; every other property is read-only.
void setProperty(Call& call) {
    MessageReader arguments = call.arguments();
    const std::string interface = arguments.string().value_or("");
    const std::string name = arguments.string().value_or("");
    // Only the Application interface's Id on the root can be written. A value that is not an int32
    // still gets the empty success reply and leaves Id as it was. Everything else, unknown
    // properties included, gets PropertyReadOnly.
    if (call.target.application && interface == applicationInterface.name && name == "Id" &&
        arguments.enterVariant()) {
        if (const auto id = arguments.int32()) applicationId = *id;
        call.reply();
    } else {
        call.fail(propertyReadOnly, interface + "." + name);
    }
}

// Reached on every object before any interface lookup, by answerInterface.
constexpr Method<Call> propertiesMethods[] = {
    {"Get", getProperty},
    {"GetAll", getAllProperties},
    {"Set", setProperty},
};

// ---- dispatch ------------------------------------------------------------------------------

std::vector<const Interface*> interfacesOf(const Target& target) {
    // GetInterfaces lists them in this order: Accessible first, then Application for the root, or
    // Component and at most one kind-specific interface for a window. The Properties interface is
    // not listed.
    if (target.application) return {&accessibleInterface, &applicationInterface};
    std::vector<const Interface*> interfaces{&accessibleInterface, &componentInterface};
    switch (kindOf(target.window)) {
    case Kind::EditBox: interfaces.push_back(&textInterface); break;
    case Kind::PushButton: interfaces.push_back(&actionInterface); break;
    case Kind::ProgressBar: interfaces.push_back(&valueInterface); break;
    default: break;
    }
    return interfaces;
}

// Every object answers the properties' interface; the others only on an object that has them.
bool answerInterface(Call& call, std::string_view interface) {
    if (interface == propertiesInterfaceName)
        return answerFrom<Call>(propertiesMethods, call.member(), call);
    const Interface* called = interfaceOf(call.target, interface);
    // An interface the object lacks, or a member its table does not know, gives false, which
    // becomes UnknownMethod.
    return called && called->answer(call);
}

DBusMessage* answerCacheCall(const DBusLibrary& dbus, DBusMessage* message) {
    const char* member = dbus.message_get_member(message);
    // Any member other than GetItems, or a message with no member, gets UnknownMethod.
    if (!member || std::strcmp(member, "GetItems") != 0) {
        return dbus.message_new_error(message, unknownMethod, "the cache has GetItems only");
    }
    // Clients ask every object themselves; there is nothing to hand out in advance.
    DBusMessage* reply = dbus.message_new_method_return(message);
    // An empty array with the signature that cache items carry.
    MessageWriter(dbus, reply).array("((so)(so)(so)iiassusau)", [](MessageWriter&) {});
    return reply;
}

} // namespace

DBusMessage* answerMethodCall(const DBusLibrary& dbus, DBusMessage* message,
                              const std::string& busName) {
    // Signals and replies, such as the registry's answer to Embed, give null, so onMessage leaves
    // them unhandled.
    if (dbus.message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return nullptr;
    const char* path = dbus.message_get_path(message);
    const char* interfaceName = dbus.message_get_interface(message);
    const std::string_view interface = interfaceName ? interfaceName : "";
    // The path is checked for null before strcmp reads it.
    if (path && interface == cacheInterfaceName && std::strcmp(path, cachePath) == 0)
        return answerCacheCall(dbus, message);
    const auto target = targetOf(path ? path : "");
    // The error text is the path that was asked for, or empty when there was none.
    if (!target) return dbus.message_new_error(message, unknownObject, path ? path : "");
    Call call(dbus, message, busName, *target);
    if (!answerInterface(call, interface)) {
        // The error text is the interface and member joined by a dot, such as
        // "org.a11y.atspi.Action.Foo".
        const std::string what = std::string(interface) + "." + std::string(call.member());
        call.fail(unknownMethod, what);
    }
    // A handler that answered true without making a reply or an error leaves this null, and
    // onMessage then reports the message as not handled.
    return call.takeReply();
}

} // namespace platform::a11y
