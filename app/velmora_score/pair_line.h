// The rules for one line of `velmora-score -` input: NAME, a tab, PARTNER. Kept apart from
// the reading loop so that the rules can be tested as a table.
#pragma once

#include <string_view>

// tooLong comes from the reader, which cannot hold such a line whole.
enum class LineProblem { none, empty, noTab, extraTab, notUtf8, tooLong };

struct LineScore {
    LineProblem problem;
    int score; // meaningful only when problem is none
};

// line is one line without its '\n'; a '\r' at its end (CR LF line ends) is ignored.
LineScore scorePairLine(std::string_view line);

// The message for a problem, as it follows "line N: " on standard error.
std::string_view describeLineProblem(LineProblem problem);
