// The display's choice from a table, on displays of the test's own: the order they are tried
// in, which of them give way to the next, and what a named one does.
#include "display/headless_display.h"
#include "runtime/display_choice.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using platform::DisplayBackend;
using platform::DisplayChoice;

// How a display of the table opens.
enum class Opens { Yes, Fails, Silent };

struct Displays {
    std::array<bool, 3> present{};
    std::array<Opens, 3> opens{};
    std::vector<std::string> tried; // the ones opened, in order
};
Displays displays;

constexpr const char* names[] = {"first", "second", "third"};

template <int Index>
bool present() {
    return displays.present[Index];
}

template <int Index>
std::unique_ptr<DisplayBackend> open(std::string& error, bool& tryNext) {
    displays.tried.push_back(names[Index]);
    switch (displays.opens[Index]) {
    case Opens::Yes: return std::make_unique<platform::HeadlessDisplay>();
    case Opens::Fails: error = std::string(names[Index]) + " failed"; return nullptr;
    case Opens::Silent:
        error = std::string(names[Index]) + " did not answer";
        tryNext = true;
        return nullptr;
    }
    return nullptr;
}

constexpr DisplayChoice table[] = {
    {"first", present<0>, open<0>},
    {"second", present<1>, open<1>, "it is not there"},
    {"third", present<2>, open<2>},
};

constexpr Opens Y = Opens::Yes;
constexpr Opens F = Opens::Fails;
constexpr Opens S = Opens::Silent;

struct ChoiceCase {
    const char* named;
    std::array<bool, 3> present;
    std::array<Opens, 3> opens;
    std::vector<std::string> tried;
    bool opened;
    std::string error; // when none opened
};

TEST(DisplayChoice, TriesTheTableInOrderAndOpensANamedDisplayWhateverIsThere) {
    const ChoiceCase cases[] = {
        // None named: the first there that answers.
        {nullptr, {true, true, true}, {Y, Y, Y}, {"first"}, true, ""},
        {"", {true, true, true}, {Y, Y, Y}, {"first"}, true, ""},
        {nullptr, {false, true, true}, {Y, Y, Y}, {"second"}, true, ""},
        {nullptr, {true, true, true}, {S, Y, Y}, {"first", "second"}, true, ""},
        {nullptr, {true, false, true}, {S, Y, Y}, {"first", "third"}, true, ""},
        {nullptr, {true, true, true}, {F, Y, Y}, {"first"}, false, "first failed"},
        {nullptr, {false, true, true}, {Y, F, Y}, {"second"}, false, "second failed"},
        {nullptr, {true, true, true}, {S, S, S}, {"first", "second", "third"}, false, "none"},
        {nullptr, {false, false, false}, {Y, Y, Y}, {}, false, "none"},
        // Named: that one, there or not, unless it says it cannot open while it is not.
        {"second", {true, true, true}, {Y, Y, Y}, {"second"}, true, ""},
        {"third", {true, true, false}, {Y, Y, Y}, {"third"}, true, ""},
        {"first", {true, true, true}, {S, Y, Y}, {"first"}, false, "first did not answer"},
        {"second",
         {true, false, true},
         {Y, Y, Y},
         {},
         false,
         "VELMORA_DISPLAY is second, but it is not there"},
        {"fourth",
         {true, true, true},
         {Y, Y, Y},
         {},
         false,
         "VELMORA_DISPLAY is \"fourth\"; it must be first, second or third"},
    };
    for (const ChoiceCase& each : cases) {
        SCOPED_TRACE(std::string(each.named ? each.named : "none named") + ", " +
                     std::to_string(&each - cases));
        displays = {each.present, each.opens, {}};
        std::string error;
        const auto chosen = platform::chooseDisplay(table, each.named, "none", error);
        EXPECT_EQ(displays.tried, each.tried);
        EXPECT_EQ(chosen != nullptr, each.opened);
        if (!each.opened) {
            EXPECT_EQ(error, each.error);
        }
    }
}

} // namespace
