// A push button's one action and a progress bar's value. The action posts BM_CLICK, so the
// click reaches the program through its own queue and the same BN_CLICKED as a mouse click,
// after the client has its answer.
#include "accessible_tree.h"
#include "atspi_call.h"

#include <commctrl.h>

namespace platform::a11y {
namespace {

constexpr const char* clickAction = "click";

} // namespace

bool answerAction(Call& call) {
    const std::string_view member = call.member();
    if (member == "GetActions") {
        call.reply().array("(sss)", [](MessageWriter& list) {
            list.structure([](MessageWriter& action) {
                action.string(clickAction);
                action.string("");
                action.string("");
            });
        });
        return true;
    }
    const auto index = call.arguments().int32();
    const bool known = index == 0;
    if (member == "GetName" || member == "GetLocalizedName") {
        call.reply().string(known ? clickAction : "");
    } else if (member == "GetDescription" || member == "GetKeyBinding") {
        call.reply().string("");
    } else if (member == "DoAction") {
        const HWND button = call.target.window;
        const bool done = known && IsWindowEnabled(button) && PostMessageA(button, BM_CLICK, 0, 0);
        call.reply().boolean(done);
    } else {
        return false;
    }
    return true;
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
