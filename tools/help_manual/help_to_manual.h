// Turns a command's --help text into a manual page in the man macros: the synopsis from its
// "Usage:" lines, the description from its paragraphs and "  - " list items, the exit status
// from its "Exit status:" paragraph; a line of capitals ("SEE ALSO") opens a section of that
// name, and lines indented by four spaces are examples, shown as written. Every word of the
// help text reaches the page unchanged.
#pragma once

#include <string>
#include <string_view>

namespace tools {

struct ManualTitle {
    std::string_view command; // "velmora-score"
    std::string_view summary; // the one line after the name in NAME
    std::string_view version; // "2.0.0.0"
    std::string_view date;    // "2026-12-13"
};

std::string helpToManual(std::string_view help, const ManualTitle& title);

} // namespace tools
