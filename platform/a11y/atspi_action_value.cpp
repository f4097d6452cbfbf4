// A push button's one action and a progress bar's value. The action posts BM_CLICK, so the
// click reaches the program through its own queue and the same BN_CLICKED as a mouse click,
// after the client has its answer.
#include "accessible_tree.h"
#include "atspi_call.h"
#include "member_table.h"

#include <commctrl.h>

namespace platform::a11y {
namespace {

constexpr const char* clickAction = "click";

void getActions(Call& call) {
    call.reply().array("(sss)", [](MessageWriter& list) {
        list.structure([](MessageWriter& action) {
            action.string(clickAction);
            action.string("");
            action.string("");
        });
    });
}

// The calls below name the action by its index; the one action is 0.
bool namesTheAction(const Call& call) {
    return call.arguments().int32() == 0;
}

void getName(Call& call) {
    call.reply().string(namesTheAction(call) ? clickAction : "");
}

void doAction(Call& call) {
    const HWND button = call.target.window;
    const bool done =
        namesTheAction(call) && IsWindowEnabled(button) && PostMessageA(button, BM_CLICK, 0, 0);
    call.reply().boolean(done);
}

constexpr Method<Call> actionMethods[] = {
    {"GetActions", getActions},
    {"GetName", getName},
    {"GetLocalizedName", getName},
    {"GetDescription", [](Call& call) { call.reply().string(""); }},
    {"GetKeyBinding", [](Call& call) { call.reply().string(""); }},
    {"DoAction", doAction},
};

} // namespace

bool answerAction(Call& call) {
    return answerFrom<Call>(actionMethods, call.member(), call);
}

std::optional<Property> actionProperty(const Target&, std::string_view name) {
    if (name == "NActions") return Property{"i", [](MessageWriter& out) { out.int32(1); }};
    return {};
}

std::optional<Property> valueProperty(const Target& target, std::string_view name) {
    const HWND bar = target.window;
    const auto number = [](double value) {
        return Property{"d", [value](MessageWriter& out) { out.float64(value); }};
    };
    if (name == "MinimumValue")
        return number(static_cast<double>(SendMessageA(bar, PBM_GETRANGE, TRUE, 0)));
    if (name == "MaximumValue")
        return number(static_cast<double>(SendMessageA(bar, PBM_GETRANGE, FALSE, 0)));
    if (name == "CurrentValue")
        return number(static_cast<double>(SendMessageA(bar, PBM_GETPOS, 0, 0)));
    if (name == "MinimumIncrement") return number(1.0);
    if (name == "Text") return Property{"s", [](MessageWriter& out) { out.string(""); }};
    return {};
}

} // namespace platform::a11y
