// A push button's one action and a progress bar's value. The action posts BM_CLICK, so the
// click reaches the program through its own queue and the same BN_CLICKED as a mouse click,
// after the client has its answer.
#include "a11y/tree/accessible_tree.h"
#include "atspi_call.h"
#include "member_table.h"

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

constexpr Property actionProperties[] = {
    {"NActions", "i", [](const Call&, MessageWriter& out) { out.int32(1); }},
};

// One of the bar's numbers, as it answers them itself.
template <int BarValue::*number>
void writeBarNumber(const Call& call, MessageWriter& out) {
    out.float64(barValueOf(call.target.window).*number);
}

constexpr Property valueProperties[] = {
    {"MinimumValue", "d", writeBarNumber<&BarValue::minimum>},
    {"MaximumValue", "d", writeBarNumber<&BarValue::maximum>},
    {"MinimumIncrement", "d", [](const Call&, MessageWriter& out) { out.float64(1.0); }},
    {"CurrentValue", "d", writeBarNumber<&BarValue::current>},
    {"Text", "s", [](const Call&, MessageWriter& out) { out.string(""); }},
};

} // namespace

constexpr Interface actionInterface{"org.a11y.atspi.Action", answerFromTable<actionMethods>,
                                    actionProperties};

// A bar's value is read only (the program moves it): the interface has properties and no
// methods.
constexpr Interface valueInterface{"org.a11y.atspi.Value", [](Call&) { return false; },
                                   valueProperties};

} // namespace platform::a11y
