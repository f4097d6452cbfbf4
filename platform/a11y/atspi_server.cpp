// The method calls' dispatch, and the interfaces every object has: Accessible, Component,
// the properties, and on the application's root Application. The Text, Action and Value
// interfaces live in files of their own.
#include "atspi_server.h"

#include "accessible_tree.h"
#include "atspi_call.h"
#include "core/window.h"
#include "display/display.h"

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

bool answerAccessible(Call& call) {
    const Target& target = call.target;
    const std::string_view member = call.member();
    if (member == "GetChildAtIndex") {
        const auto index = call.arguments().int32();
        if (!index) return call.fail(invalidArgs, "an index is needed");
        const std::vector<HWND> children = childrenOf(target);
        // Out of range gets the null reference, as toolkits answer.
        const bool inRange = *index >= 0 && static_cast<std::size_t>(*index) < children.size();
        call.reply().reference(inRange ? call.reference(children[static_cast<std::size_t>(*index)])
                                       : call.nullReference());
    } else if (member == "GetChildren") {
        const std::vector<HWND> children = childrenOf(target);
        call.reply().array("(so)", [&](MessageWriter& list) {
            for (HWND child : children)
                list.reference(call.reference(child));
        });
    } else if (member == "GetIndexInParent") {
        call.reply().int32(indexInParent(target));
    } else if (member == "GetRelationSet") {
        MessageWriter out = call.reply();
        writeRelations(call, out);
    } else if (member == "GetRole") {
        call.reply().uint32(static_cast<std::uint32_t>(roleOfTarget(target)));
    } else if (member == "GetRoleName" || member == "GetLocalizedRoleName") {
        call.reply().string(roleName(roleOfTarget(target)));
    } else if (member == "GetState") {
        MessageWriter out = call.reply();
        writeStates(target, out);
    } else if (member == "GetAttributes") {
        call.reply().array("{ss}", [](MessageWriter&) {});
    } else if (member == "GetApplication") {
        call.reply().reference(call.reference(nullptr));
    } else if (member == "GetInterfaces") {
        call.reply().array("s", [&](MessageWriter& list) {
            for (const char* name : interfacesOf(target))
                list.string(name);
        });
    } else {
        return false;
    }
    return true;
}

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

bool answerApplication(Call& call) {
    if (call.member() == "GetLocale") {
        call.reply().string("");
    } else if (call.member() == "GetApplicationBusAddress") {
        // No private connection: clients keep to the accessibility bus.
        call.reply().string("");
    } else {
        return false;
    }
    return true;
}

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

bool answerComponent(Call& call) {
    const HWND window = call.target.window;
    const std::string_view member = call.member();
    MessageReader arguments = call.arguments();
    if (member == "GetExtents") {
        const Rect bounds = boundsIn(window, arguments.uint32().value_or(screenCoordinates));
        call.reply().structure([&](MessageWriter& box) {
            box.int32(bounds.left);
            box.int32(bounds.top);
            box.int32(bounds.width());
            box.int32(bounds.height());
        });
    } else if (member == "GetPosition") {
        const Rect bounds = boundsIn(window, arguments.uint32().value_or(screenCoordinates));
        MessageWriter out = call.reply();
        out.int32(bounds.left);
        out.int32(bounds.top);
    } else if (member == "GetSize") {
        const Rect bounds = boundsOnScreen(window);
        MessageWriter out = call.reply();
        out.int32(bounds.width());
        out.int32(bounds.height());
    } else if (member == "Contains" || member == "GetAccessibleAtPoint") {
        const auto x = arguments.int32();
        const auto y = arguments.int32();
        const auto coordinates = arguments.uint32();
        if (!x || !y || !coordinates) return call.fail(invalidArgs, "x, y and a type");
        const Point point = toScreen(window, {*x, *y}, *coordinates);
        if (member == "Contains") {
            call.reply().boolean(boundsOnScreen(window).contains(point));
        } else {
            const HWND found = accessibleAt(window, point);
            call.reply().reference(found ? call.reference(found) : call.nullReference());
        }
    } else if (member == "GetLayer") {
        call.reply().uint32(kindOf(window) == Kind::Frame ? windowLayer : widgetLayer);
    } else if (member == "GetAlpha") {
        call.reply().float64(1.0);
    } else if (member == "GrabFocus") {
        const bool focusable = statesOf(window).test(static_cast<unsigned>(State::Focusable));
        if (focusable) SetFocus(window);
        call.reply().boolean(focusable && GetFocus() == window);
    } else {
        return false;
    }
    return true;
}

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

bool answerProperties(Call& call) {
    MessageReader arguments = call.arguments();
    const std::string interface = arguments.string().value_or("");
    if (call.member() == "Get") {
        const std::string name = arguments.string().value_or("");
        const auto property = propertyOf(call, interface, name);
        if (!property) return call.fail(unknownProperty, interface + "." + name);
        call.reply().variant(property->signature, property->write);
    } else if (call.member() == "GetAll") {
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
    } else if (call.member() == "Set") {
        const std::string name = arguments.string().value_or("");
        // The registry numbers the applications it knows.
        if (call.target.application && interface == applicationInterface && name == "Id" &&
            arguments.enterVariant()) {
            if (const auto id = arguments.int32()) applicationId = *id;
            call.reply();
        } else {
            call.fail(propertyReadOnly, interface + "." + name);
        }
    } else {
        return false;
    }
    return true;
}

// ---- dispatch ------------------------------------------------------------------------------

bool answerInterface(Call& call, std::string_view interface) {
    if (interface == propertiesInterface) return answerProperties(call);
    if (!hasInterface(call.target, interface)) return false;
    if (interface == accessibleInterface) return answerAccessible(call);
    if (interface == applicationInterface) return answerApplication(call);
    if (interface == componentInterface) return answerComponent(call);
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
