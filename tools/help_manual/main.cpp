// velmora-help-manual HELP_TEXT OUTPUT.1 COMMAND SUMMARY VERSION DATE: writes the manual page
// of a command from the very text that its --help prints, so that the two cannot drift apart.
// The help text's shape is the format: the "Usage:" lines become the synopsis, the paragraph
// that starts with "Exit status:" the exit status section, and every other paragraph, with
// its "  - " list items, the description.
#include "help_to_manual.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argumentCount, char** arguments) {
    if (argumentCount != 7) {
        std::cerr << "usage: velmora-help-manual HELP_TEXT OUTPUT.1 COMMAND SUMMARY VERSION "
                     "DATE\n";
        return 2;
    }
    std::ifstream input(arguments[1], std::ios::binary);
    const std::string help((std::istreambuf_iterator<char>(input)),
                           std::istreambuf_iterator<char>());
    if (!input || help.empty()) {
        std::cerr << "velmora-help-manual: cannot read " << arguments[1] << '\n';
        return 1;
    }
    const tools::ManualTitle title{arguments[3], arguments[4], arguments[5], arguments[6]};
    std::ofstream output(arguments[2], std::ios::binary | std::ios::trunc);
    output << tools::helpToManual(help, title);
    output.close();
    if (output) return 0;
    std::cerr << "velmora-help-manual: cannot write " << arguments[2] << '\n';
    return 1;
}
