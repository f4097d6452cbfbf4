// The method calls' dispatch, and the interfaces every object has: Accessible, Component,
// the properties, and on the application's root Application. The Text, Action and Value
// interfaces live in files of their own.
#include "atspi_server.h"

#include "accessible_tree.h"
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

constexpr const char* unknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
constexpr const char* unknownObject = "org.freedesktop.DBus.Error.UnknownObject";
constexpr const char* unknownProperty = "org.freedesktop.DBus.Error.UnknownProperty";
constexpr const char* propertyReadOnly = "org.freedesktop.DBus.Error.PropertyReadOnly";

constexpr const char* accessibleInterface = "org.a11y.atspi.Accessible";
constexpr const char* applicationInterface = "org.a11y.atspi.Application";
constexpr const char* componentInterface = "org.a11y.atspi.Component";
constexpr const char* textInterface = "org.a11y.atspi.Text";
constexpr const char* actionInterface = "org.a11y.atspi.Action";
constexpr const char* valueInterface = "org.a11y.atspi.Value";
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* cacheInterface = "org.a11y.atspi.Cache";
constexpr const char* cachePath = "/org/a11y/atspi/cache";

// AT-SPI's coordinate types and layers.
constexpr std::uint32_t screenCoordinates = 0;
constexpr std::uint32_t windowCoordinates = 1;
constexpr std::uint32_t parentCoordinates = 2;
constexpr std::uint32_t widgetLayer = 3;
constexpr std::uint32_t windowLayer = 7;

// The application's own answers; Id is the registry's to set.
std::int32_t applicationId = 0;

std::string programName() {
    return program_invocation_short_name;
}

std::vector<const char*> interfacesOf(const Target& target) {
    if (target.application) return {accessibleInterface, applicationInterface};
    std::vector<const char*> interfaces{accessibleInterface, componentInterface};
    switch (kindOf(target.window)) {
    case Kind::EditBox: interfaces.push_back(textInterface); break;
    case Kind::PushButton: interfaces.push_back(actionInterface); break;
    case Kind::ProgressBar: interfaces.push_back(valueInterface); break;
    default: break;
    }
    return interfaces;
}

bool hasInterface(const Target& target, std::string_view name) {
    const auto interfaces = interfacesOf(target);
    return std::ranges::any_of(interfaces, [name](const char* each) { return name == each; });
}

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
    out.array("(ua(so))", [&](MessageWriter& set) {
        if (call.target.application) return;
        if (HWND label = labelOf(call.target.window)) relation(set, labelledByRelation, {label});
        relation(set, labelForRelation, labelledBy(call.target.window));
    });
}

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

int indexInParent(const Target& target) {
    if (target.application) return -1;
    const std::vector<HWND> siblings = accessibleChildren(accessibleParent(target.window));
    const auto found = std::ranges::find(siblings, target.window);
    return found == siblings.end() ? -1 : static_cast<int>(found - siblings.begin());
}

// Out of range gets the null reference, as toolkits answer.
void getChildAtIndex(Call& call) {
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
        for (const char* name : interfacesOf(call.target))
            list.string(name);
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

std::optional<Property> accessibleProperty(Call& call, std::string_view name) {
    const Target target = call.target;
    if (name == "Name") {
        const std::string text = target.application ? programName() : nameOf(target.window);
        return Property{"s", [text](MessageWriter& out) { out.string(text); }};
    }
    if (name == "Description" || name == "Locale" || name == "AccessibleId" || name == "HelpText")
        return Property{"s", [](MessageWriter& out) { out.string(""); }};
    if (name == "Parent") {
        const ObjectReference parent = target.application
                                           ? ObjectReference{registryName, applicationPath}
                                           : call.reference(accessibleParent(target.window));
        return Property{"(so)", [parent](MessageWriter& out) { out.reference(parent); }};
    }
    if (name == "ChildCount") {
        const auto count = static_cast<std::int32_t>(childrenOf(target).size());
        return Property{"i", [count](MessageWriter& out) { out.int32(count); }};
    }
    return {};
}

// ---- Application ---------------------------------------------------------------------------

// No private connection (GetApplicationBusAddress): clients keep to the accessibility bus.
constexpr Method<Call> applicationMethods[] = {
    {"GetLocale", replyEmptyString},
    {"GetApplicationBusAddress", replyEmptyString},
};

std::optional<Property> applicationProperty(std::string_view name) {
    if (name == "ToolkitName")
        return Property{"s", [](MessageWriter& out) { out.string("Velmora Win32 layer"); }};
    if (name == "Version")
        return Property{"s", [](MessageWriter& out) { out.string(VELMORA_VERSION); }};
    if (name == "AtspiVersion") return Property{"s", [](MessageWriter& out) { out.string("2.1"); }};
    if (name == "Id") return Property{"i", [](MessageWriter& out) { out.int32(applicationId); }};
    return {};
}

// ---- Component -----------------------------------------------------------------------------

// The window's bounds in the coordinates a client asked for.
Rect boundsIn(HWND window, std::uint32_t coordinates) {
    const Rect screen = boundsOnScreen(window);
    Point origin;
    if (coordinates == windowCoordinates) {
        const Rect frame = boundsOnScreen(topLevelOf(*findWindow(window))->handle);
        origin = {frame.left, frame.top};
    } else if (coordinates == parentCoordinates && accessibleParent(window)) {
        const Rect parent = boundsOnScreen(accessibleParent(window));
        origin = {parent.left, parent.top};
    }
    return screen.offset(-origin.x, -origin.y);
}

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
        const HWND found = accessibleAt(call.target.window, *point);
        call.reply().reference(found ? call.reference(found) : call.nullReference());
    }
}

void grabFocus(Call& call) {
    const HWND window = call.target.window;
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

// ---- Properties ----------------------------------------------------------------------------

std::optional<Property> propertyOf(Call& call, std::string_view interface, std::string_view name) {
    if (!hasInterface(call.target, interface)) return {};
    if (interface == accessibleInterface) return accessibleProperty(call, name);
    if (interface == applicationInterface) return applicationProperty(name);
    if (interface == textInterface) return textProperty(call.target, name);
    if (interface == actionInterface) return actionProperty(call.target, name);
    if (interface == valueInterface) return valueProperty(call.target, name);
    return {};
}

const std::vector<const char*>& propertyNames(std::string_view interface) {
    static const std::vector<const char*> none;
    static const std::vector<const char*> accessible{"Name",       "Description", "Parent",
                                                     "ChildCount", "Locale",      "AccessibleId"};
    static const std::vector<const char*> application{"ToolkitName", "Version", "AtspiVersion",
                                                      "Id"};
    static const std::vector<const char*> text{"CharacterCount", "CaretOffset"};
    static const std::vector<const char*> action{"NActions"};
    static const std::vector<const char*> value{"MinimumValue", "MaximumValue", "MinimumIncrement",
                                                "CurrentValue", "Text"};
    if (interface == accessibleInterface) return accessible;
    if (interface == applicationInterface) return application;
    if (interface == textInterface) return text;
    if (interface == actionInterface) return action;
    if (interface == valueInterface) return value;
    return none;
}

void getProperty(Call& call) {
    MessageReader arguments = call.arguments();
    const std::string interface = arguments.string().value_or("");
    const std::string name = arguments.string().value_or("");
    const auto property = propertyOf(call, interface, name);
    if (!property) return void(call.fail(unknownProperty, interface + "." + name));
    call.reply().variant(property->signature, property->write);
}

void getAllProperties(Call& call) {
    const std::string interface = call.arguments().string().value_or("");
    call.reply().array("{sv}", [&](MessageWriter& all) {
        for (const char* name : propertyNames(interface)) {
            const auto property = propertyOf(call, interface, name);
            if (!property) continue;
            all.dictEntry([&](MessageWriter& entry) {
                entry.string(name);
                entry.variant(property->signature, property->write);
            });
        }
    });
}

// The registry numbers the applications it knows; every other property is read-only.
void setProperty(Call& call) {
    MessageReader arguments = call.arguments();
    const std::string interface = arguments.string().value_or("");
    const std::string name = arguments.string().value_or("");
    if (call.target.application && interface == applicationInterface && name == "Id" &&
        arguments.enterVariant()) {
        if (const auto id = arguments.int32()) applicationId = *id;
        call.reply();
    } else {
        call.fail(propertyReadOnly, interface + "." + name);
    }
}

constexpr Method<Call> propertiesMethods[] = {
    {"Get", getProperty},
    {"GetAll", getAllProperties},
    {"Set", setProperty},
};

// ---- dispatch ------------------------------------------------------------------------------

bool answerInterface(Call& call, std::string_view interface) {
    if (interface == propertiesInterface)
        return answerFrom<Call>(propertiesMethods, call.member(), call);
    if (!hasInterface(call.target, interface)) return false;
    if (interface == accessibleInterface)
        return answerFrom<Call>(accessibleMethods, call.member(), call);
    if (interface == applicationInterface)
        return answerFrom<Call>(applicationMethods, call.member(), call);
    if (interface == componentInterface)
        return answerFrom<Call>(componentMethods, call.member(), call);
    if (interface == textInterface) return answerText(call);
    if (interface == actionInterface) return answerAction(call);
    return false;
}

DBusMessage* answerCacheCall(const DBusLibrary& dbus, DBusMessage* message) {
    const char* member = dbus.message_get_member(message);
    if (!member || std::strcmp(member, "GetItems") != 0) {
        return dbus.message_new_error(message, unknownMethod, "the cache has GetItems only");
    }
    // Clients ask every object themselves; there is nothing to hand out in advance.
    DBusMessage* reply = dbus.message_new_method_return(message);
    MessageWriter(dbus, reply).array("((so)(so)(so)iiassusau)", [](MessageWriter&) {});
    return reply;
}

} // namespace

DBusMessage* answerMethodCall(const DBusLibrary& dbus, DBusMessage* message,
                              const std::string& busName) {
    if (dbus.message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return nullptr;
    const char* path = dbus.message_get_path(message);
    const char* interfaceName = dbus.message_get_interface(message);
    const std::string_view interface = interfaceName ? interfaceName : "";
    if (path && interface == cacheInterface && std::strcmp(path, cachePath) == 0)
        return answerCacheCall(dbus, message);
    const auto target = targetOf(path ? path : "");
    if (!target) return dbus.message_new_error(message, unknownObject, path ? path : "");
    Call call(dbus, message, busName, *target);
    if (!answerInterface(call, interface)) {
        const std::string what = std::string(interface) + "." + std::string(call.member());
        call.fail(unknownMethod, what);
    }
    return call.takeReply();
}

} // namespace platform::a11y
