// velmora-score: the compatibility score for scripts, without a window. Start here: run()
// takes the options and tells the ways to call it apart; the scoring itself is compatibilityScore,
// and the standard-input mode is pair_stream.
#include "app/compatibility_score.h"
#include "code_page_name.h"
#include "diagnostics.h"
#include "help_text.h"
#include "pair_stream.h"
#include "text/code_page.h"
#include "text/locale_code_page.h"

#include <csignal>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view usage =
    "usage: velmora-score [--code-page N] [--] NAME PARTNER | - | --help | --version";

ExitCode print(std::string_view text) {
    BufferedOutput output(STDOUT_FILENO);
    output.append(text);
    return finishOutput(output, exitSuccess);
}

std::string_view helpText() {
    const std::span<const std::uint8_t> bytes = velmoraScoreHelpText();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

ExitCode usageError(std::string_view problem) {
    reportProblem(std::string(problem) + "; " + std::string(usage));
    return exitBadUsageOrInput;
}

ExitCode scoreArguments(std::string_view firstUtf8, std::string_view partnerUtf8) {
    std::string firstStorage;
    std::string partnerStorage;
    const auto firstName = codePageName(firstUtf8, firstStorage);
    const auto partnerName = codePageName(partnerUtf8, partnerStorage);
    if (!firstName || !partnerName) {
        reportProblem(firstName ? "PARTNER is not valid UTF-8" : "NAME is not valid UTF-8");
        return exitBadUsageOrInput;
    }
    BufferedOutput output(STDOUT_FILENO);
    output.appendLine(compatibilityScore(*firstName, *partnerName));
    return finishOutput(output, exitSuccess);
}

// The names and the mode, after the options that come first.
ExitCode runOperands(std::span<char*> operands) {
    if (operands.size() == 2) return scoreArguments(operands[0], operands[1]);
    if (operands.empty()) return usageError("missing NAME and PARTNER");
    if (operands.size() > 2) return usageError("too many arguments");
    if (std::string_view(operands[0]) == "-") return scorePairStream(STDIN_FILENO, STDOUT_FILENO);
    return usageError("missing PARTNER");
}

// Answers whether the code page was taken; reports the problem when not.
bool useCodePage(std::string_view number) {
    const auto codePage = platform::codepage::parseCodePage(number);
    if (codePage) platform::codepage::useCodePage(*codePage);
    return codePage.has_value();
}

ExitCode run(std::span<char*> arguments) {
    constexpr std::string_view codePageOption = "--code-page";
    while (!arguments.empty()) {
        const std::string_view option = arguments[0];
        std::string_view number;
        if (option == codePageOption && arguments.size() > 1) {
            number = arguments[1];
            arguments = arguments.subspan(2);
        } else if (option.starts_with(std::string(codePageOption) + "=")) {
            number = option.substr(codePageOption.size() + 1);
            arguments = arguments.subspan(1);
        } else {
            break;
        }
        if (!useCodePage(number))
            return usageError("code page " + std::string(number) + " is not one of " +
                              platform::codepage::knownCodePageList());
    }
    if (!arguments.empty() && std::string_view(arguments[0]) == "--")
        return runOperands(arguments.subspan(1));
    // Two arguments are two names, even one that looks like an option.
    if (arguments.size() != 1) return runOperands(arguments);
    const std::string_view only = arguments[0];
    if (only == "--help" || only == "-h") return print(helpText());
    if (only == "--version") return print("velmora-score " VELMORA_VERSION "\n");
    if (only == codePageOption) return usageError("--code-page needs a number");
    if (only.starts_with('-') && only != "-")
        return usageError("unknown option " + std::string(only));
    return runOperands(arguments);
}

} // namespace

int main(int argc, char** argv) {
    // A closed output pipe is an output failure like any other: exit 1 with a message, as the
    // help says, rather than a silent death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // argv[0] is the program's name, when the caller gave one at all.
    const std::span<char*> all(argv, static_cast<std::size_t>(argc));
    // The window's default: VELMORA_CODE_PAGE, else the locale's; --code-page replaces it.
    const auto codePage = platform::codepage::codePageOfEnvironment();
    if (!codePage.problem.empty()) {
        reportProblem(codePage.problem);
        return exitBadUsageOrInput;
    }
    platform::codepage::useCodePage(codePage.codePage);
    return run(all.empty() ? all : all.subspan(1));
}
