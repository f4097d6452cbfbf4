// velmora-score: the compatibility score for scripts, without a window. Start here: main()
// tells the four ways to call it apart; the scoring itself is compatibilityScore, and the
// standard-input mode is pair_stream.
#include "app/compatibility_score.h"
#include "code_page_name.h"
#include "diagnostics.h"
#include "help_text.h"
#include "pair_stream.h"

#include <csignal>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view usage = "usage: velmora-score NAME PARTNER | - | --help | --version";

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

ExitCode run(std::span<char*> arguments) {
    if (arguments.size() == 2) return scoreArguments(arguments[0], arguments[1]);
    if (arguments.empty()) return usageError("missing NAME and PARTNER");
    if (arguments.size() > 2) return usageError("too many arguments");
    const std::string_view only = arguments[0];
    if (only == "-") return scorePairStream(STDIN_FILENO, STDOUT_FILENO);
    if (only == "--help") return print(helpText());
    if (only == "--version") return print(VELMORA_VERSION "\n");
    if (only.starts_with('-')) return usageError("unknown option " + std::string(only));
    return usageError("missing PARTNER");
}

} // namespace

int main(int argc, char** argv) {
    // A closed output pipe is an output failure like any other: exit 1 with a message, as the
    // help says, rather than a silent death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // argv[0] is the program's name, when the caller gave one at all.
    const std::span<char*> all(argv, static_cast<std::size_t>(argc));
    return run(all.empty() ? all : all.subspan(1));
}
