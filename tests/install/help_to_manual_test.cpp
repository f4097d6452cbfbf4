// The manual page made from a --help text: each shape of the help text becomes the right roff,
// and text that roff would read as its own (a backslash, a leading dot, a minus, a quote) is
// printed as written.
#include "help_manual/help_to_manual.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const tools::ManualTitle title{"tool-x", "do a thing", "1.2.3.4", "2026-12-13"};

std::string manualBody(std::string_view help) {
    const std::string manual = tools::helpToManual(help, title);
    const std::size_t body = manual.find(".SH NAME\n");
    return body == std::string::npos ? manual : manual.substr(body);
}

TEST(HelpToManual, TitleAndNameComeFromTheCommand) {
    const std::string manual = tools::helpToManual("Usage: tool-x\n", title);
    EXPECT_NE(manual.find(".TH TOOL\\-X 1 2026-12-13 \"Velmora 1.2.3.4\" \"User Commands\"\n"),
              std::string::npos)
        << manual;
    EXPECT_NE(manual.find(".SH NAME\ntool\\-x \\- do a thing\n"), std::string::npos) << manual;
}

struct ShapeCase {
    const char* help;
    const char* body; // after the NAME line
};

TEST(HelpToManual, EachShapeOfTheHelpBecomesItsSection) {
    const std::string name = ".SH NAME\ntool\\-x \\- do a thing\n";
    const ShapeCase cases[] = {
        {"Usage: tool-x A\n       tool-x --help\n",
         ".SH SYNOPSIS\n.nf\ntool\\-x A\ntool\\-x \\-\\-help\n.fi\n"},
        {"One line\nand its next.\n\nSecond.\n",
         ".SH DESCRIPTION\n.PP\nOne line\nand its next.\n.PP\nSecond.\n"},
        {"Lines:\n  - first item\n    goes on;\n  - second.\n",
         ".SH DESCRIPTION\n.PP\nLines:\n.IP \\- 2\nfirst item\ngoes on;\n.IP \\- 2\nsecond.\n"},
        {"Exit status: 0 fine;\n1 not.\n", ".SH \"EXIT STATUS\"\n0 fine;\n1 not.\n"},
        {"SEE ALSO\ntool-y(1)\n", ".SH \"SEE ALSO\"\n.PP\ntool\\-y(1)\n"},
        {"Text.\n\nEXAMPLES\n    tool-x a\n    tool-x -\n\nLast.\n",
         ".SH DESCRIPTION\n.PP\nText.\n.SH \"EXAMPLES\"\n.PP\n.RS 4\n.nf\ntool\\-x a\ntool\\-x "
         "\\-\n"
         ".fi\n.RE\n.PP\nLast.\n"},
        {"OPTIONS\n  - -h: help.\n", ".SH \"OPTIONS\"\n.PP\n.IP \\- 2\n\\-h: help.\n"},
        {"Usage: tool-x\n\n\n\nText.\n\nExit status: 0 fine.\n",
         ".SH SYNOPSIS\n.nf\ntool\\-x\n.fi\n.SH DESCRIPTION\n.PP\nText.\n"
         ".SH \"EXIT STATUS\"\n0 fine.\n"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(manualBody(test.help), name + test.body) << test.help;
    }
}

TEST(HelpToManual, TextThatRoffWouldInterpretIsPrintedAsWritten) {
    const ShapeCase cases[] = {
        {".hidden request\n", "\\&.hidden request\n"},
        {"'quoted' at the start\n", "\\(aqquoted\\(aq at the start\n"},
        {"a \\fB backslash\n", "a \\efB backslash\n"},
        {"-99 to 99\n", "\\-99 to 99\n"},
    };
    for (const auto& test : cases) {
        const std::string body = manualBody(test.help);
        EXPECT_TRUE(body.ends_with(std::string(".PP\n") + test.body)) << body;
    }
}

} // namespace
