// String-named calls (D-Bus members) dispatch through a table of small handlers, as X events
// do through theirs: each interface lists its members once, beside the code that answers them.
#pragma once

#include <span>
#include <string_view>

namespace platform::a11y {

template <typename Context>
struct Method {
    std::string_view member;
    void (*answer)(Context&);
};

// Answers the call with the member's handler; false for a member the table does not hold.
template <typename Context>
bool answerFrom(std::span<const Method<Context>> table, std::string_view member, Context& context) {
    for (const Method<Context>& method : table)
        if (method.member == member) {
            method.answer(context);
            return true;
        }
    return false;
}

} // namespace platform::a11y
