// One input line to one score. A name cannot contain a tab here, because the tab is the
// separator; a tab inside a name can still be passed as a command-line argument.
#include "pair_line.h"

#include "app/compatibility_score.h"
#include "code_page_name.h"
#include "line_reader.h"

#include <string>

LineScore scorePairLine(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) return {LineProblem::empty, 0};
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos) return {LineProblem::noTab, 0};
    if (line.find('\t', tab + 1) != std::string_view::npos) return {LineProblem::extraTab, 0};

    std::string firstStorage;
    std::string partnerStorage;
    const auto firstName = codePageName(line.substr(0, tab), firstStorage);
    const auto partnerName = codePageName(line.substr(tab + 1), partnerStorage);
    if (!firstName || !partnerName) return {LineProblem::notUtf8, 0};
    return {LineProblem::none, compatibilityScore(*firstName, *partnerName)};
}

std::string_view describeLineProblem(LineProblem problem) {
    static_assert(LineReader::maximumLineBytes == 1 << 20, "the tooLong message names the limit");
    switch (problem) {
    case LineProblem::none: return "no problem";
    case LineProblem::empty: return "empty line, expected NAME<TAB>PARTNER";
    case LineProblem::noTab: return "no tab between the two names";
    case LineProblem::extraTab: return "more than one tab";
    case LineProblem::notUtf8: return "not valid UTF-8";
    case LineProblem::tooLong: return "longer than 1 MiB";
    }
    return "unknown problem";
}
