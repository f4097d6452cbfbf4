// velmora's options; the help text is help.txt, from which the manual page is made too.
#include "runtime/command_line.h"

#include "velmora_help_text.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {
namespace {

int printed(std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

int refused(std::string_view argument) {
    const std::string what = argument.starts_with('-') ? "unknown option" : "unexpected argument";
    std::fprintf(stderr,
                 "velmora: %s '%.*s'; velmora takes no arguments but --help and --version\n",
                 what.c_str(), static_cast<int>(argument.size()), argument.data());
    return 2;
}

} // namespace

std::optional<int> answerCommandLine(std::span<char* const> arguments) {
    for (const std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            const auto bytes = velmoraHelpText();
            return printed({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        }
        if (argument == "--version") return printed("velmora " VELMORA_VERSION "\n");
        return refused(argument);
    }
    return std::nullopt;
}

} // namespace platform
