// The built velmora-score, run as a process: it agrees with the score table, reads pairs
// from standard input by the documented line rules, and fails loudly on bad usage, bad
// input and output that cannot be written.
#include "code_page_names.h"
#include "run_command.h"
#include "score_examples.h"
#include "text/code_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace {

const std::string usage =
    "; usage: velmora-score [--code-page N] [--] NAME PARTNER | - | --help | --version\n";

TEST(VelmoraScoreCommand, AgreesWithTheScoreTableForUtf8Arguments) {
    for (const auto& example : scoreExamples()) {
        const auto result = runVelmoraScore({.arguments = {
                                                 platform::codepage::toUtf8(example.firstName),
                                                 platform::codepage::toUtf8(example.partnerName),
                                             }});
        EXPECT_EQ(result.output, std::to_string(example.score) + "\n") << example.why;
        EXPECT_EQ(result.errors, "") << example.why;
        EXPECT_EQ(result.exitCode, 0) << example.why;
    }
}

TEST(VelmoraScoreCommand, ScoresCharactersTheCodePageCannotHoldAsQuestionMarks) {
    // U+674E counts as '?' (63): 63 + a n n a (414) = 477, times 53 is 25,281.
    const auto result = runVelmoraScore({.arguments = {"\xE6\x9D\x8E", "Anna"}});
    EXPECT_EQ(result.output, "81\n");
    EXPECT_EQ(result.exitCode, 0);
}

struct StreamCase {
    const char* why;
    std::string input;
    std::string output;
    std::string errors;
    int exitCode;
};

TEST(VelmoraScoreCommand, ScoresStandardInputLineByLine) {
    const std::string tooLong = std::string(2 << 20, 'a') + "\tb\n";
    // Exactly 1 MiB of line, and one byte more, each with either line ending.
    const std::string longest = std::string((1 << 20) - 2, 'a') + "\tb";
    const std::string longestPlusOne = longest + "c";
    // Several megabytes, so that lines straddle the ends of the input and output buffers.
    std::string manyLines;
    std::string manyScores;
    for (int i = 0; i < 300000; ++i) {
        manyLines += i % 2 ? "Alice\tBob\n" : "Romeo\tJuliet\n";
        manyScores += i % 2 ? "1\n" : "47\n";
    }
    const StreamCase cases[] = {
        {"several lines, UTF-8 included",
         "Alice\tBob\nRomeo\tJuliet\nZo\xC3\xAB\tAnna\n\xC3\x89\xC3\x89\t\n", "1\n47\n78\n-30\n",
         "", 0},
        {"CR LF line ends", "Alice\tBob\r\nJohn Smith\tJane Doe\r\n", "1\n18\n", "", 0},
        {"a last line without LF", "Alice\tBob\nRomeo\tJuliet", "1\n47\n", "", 0},
        {"no input at all", "", "", "", 0},
        {"two empty names", "\t\n", "0\n", "", 0},
        {"invalid UTF-8 on line 3; the lines after it are still scored",
         "Alice\tBob\nRomeo\tJuliet\nZo\xEB\tAnna\nJohn Smith\tJane Doe\n", "1\n47\n\n18\n",
         "velmora-score: line 3: not valid UTF-8\n", 2},
        {"every kind of bad line, each reported", "\nAlice Bob\na\tb\tc\r\nAlice\tBob\n",
         "\n\n\n1\n",
         "velmora-score: line 1: empty line, expected NAME<TAB>PARTNER\n"
         "velmora-score: line 2: no tab between the two names\n"
         "velmora-score: line 3: more than one tab\n",
         2},
        {"many lines", manyLines, manyScores, "", 0},
        {"a line too long to hold is skipped up to its LF", tooLong + "Alice\tBob\n", "\n1\n",
         "velmora-score: line 1: longer than 1 MiB\n", 2},
        {"a line of exactly 1 MiB, with LF and with CR LF", longest + "\n" + longest + "\r\n",
         "8\n8\n", "", 0},
        {"a line of exactly 1 MiB as the last line, with a CR", longest + "\r", "8\n", "", 0},
        {"a line of 1 MiB and one byte, with LF and with CR LF",
         longestPlusOne + "\n" + longestPlusOne + "\r\nAlice\tBob\n", "\n\n1\n",
         "velmora-score: line 1: longer than 1 MiB\nvelmora-score: line 2: longer than 1 MiB\n", 2},
    };
    for (const auto& test : cases) {
        const auto result = runVelmoraScore({.arguments = {"-"}, .input = test.input});
        EXPECT_EQ(result.output, test.output) << test.why;
        EXPECT_EQ(result.errors, test.errors) << test.why;
        EXPECT_EQ(result.exitCode, test.exitCode) << test.why;
    }
}

TEST(VelmoraScoreCommand, PutsEachLineMessageAfterTheScoresOfTheLinesBeforeIt) {
    const auto result = runVelmoraScore({.arguments = {"-"},
                                         .input = "Alice\tBob\nAlice Bob\nRomeo\tJuliet\n",
                                         .errorsIntoOutput = true});
    EXPECT_EQ(result.output, "1\n\nvelmora-score: line 2: no tab between the two names\n47\n");
    EXPECT_EQ(result.exitCode, 2);
}

struct UsageCase {
    std::vector<std::string> arguments;
    std::string errors;
};

TEST(VelmoraScoreCommand, RejectsWrongUsageAndInvalidArgumentsWithExitCode2) {
    const UsageCase cases[] = {
        {{}, "velmora-score: missing NAME and PARTNER" + usage},
        {{"Alice"}, "velmora-score: missing PARTNER" + usage},
        {{"Alice", "Bob", "Carol"}, "velmora-score: too many arguments" + usage},
        {{"-x"}, "velmora-score: unknown option -x" + usage},
        {{"--code-page"}, "velmora-score: --code-page needs a number" + usage},
        {{"--code-page", "874", "a", "b"},
         "velmora-score: code page 874 is not one of 1250, 1251, 1252, 1253, 1254, 1257" + usage},
        {{"--code-page=x", "a", "b"},
         "velmora-score: code page x is not one of 1250, 1251, 1252, 1253, 1254, 1257" + usage},
        {{"--", "Alice"}, "velmora-score: missing PARTNER" + usage},
        {{"--", "a", "b", "c"}, "velmora-score: too many arguments" + usage},
        {{"Zo\xEB", "Anna"}, "velmora-score: NAME is not valid UTF-8\n"},
        {{"Anna", "\xC3"}, "velmora-score: PARTNER is not valid UTF-8\n"},
    };
    for (const auto& test : cases) {
        const auto result = runVelmoraScore({.arguments = test.arguments});
        EXPECT_EQ(result.output, "") << test.errors;
        EXPECT_EQ(result.errors, test.errors);
        EXPECT_EQ(result.exitCode, 2) << test.errors;
    }
}

TEST(VelmoraScoreCommand, AnswersHelpAndVersionOnStandardOutput) {
    const auto help = runVelmoraScore({.arguments = {"--help"}});
    EXPECT_TRUE(help.output.starts_with("Usage: velmora-score [--code-page N] [--] NAME PARTNER\n"))
        << help.output;
    EXPECT_EQ(runVelmoraScore({.arguments = {"-h"}}).output, help.output);
    // Exactly the file that velmora-score(1) is made from.
    std::ifstream helpFile(VELMORA_SCORE_HELP_FILE, std::ios::binary);
    EXPECT_EQ(help.output, std::string(std::istreambuf_iterator<char>(helpFile), {}));
    EXPECT_EQ(help.errors, "");
    EXPECT_EQ(help.exitCode, 0);

    const auto version = runVelmoraScore({.arguments = {"--version"}});
    EXPECT_EQ(version.output, "velmora-score " VELMORA_VERSION "\n");
    EXPECT_EQ(version.exitCode, 0);
}

struct OptionCase {
    const char* why;
    std::vector<std::string> arguments;
    std::string output;
};

TEST(VelmoraScoreCommand, TakesOptionsBeforeTheNames) {
    const OptionCase cases[] = {
        {"-- ends the options", {"--", "Alice", "Bob"}, "1\n"},
        {"after --, a name may look like an option", {"--", "--help", "Bob"}, "66\n"},
        {"two arguments are names even without --", {"--help", "Bob"}, "66\n"},
        {"--code-page, then --", {"--code-page", "1250", "--", "\xC5\x81ukasz", "Anna"}, "87\n"},
        {"--code-page=N", {"--code-page=1250", "\xC5\x81ukasz", "Anna"}, "87\n"},
        {"the last --code-page counts",
         {"--code-page", "1251", "--code-page", "1250", "\xC5\x81ukasz", "Anna"},
         "87\n"},
        {"--code-page with the input lines", {"--code-page", "1250", "-"}, "87\n"},
    };
    for (const auto& test : cases) {
        const auto result =
            runVelmoraScore({.arguments = test.arguments, .input = "\xC5\x81ukasz\tAnna\n"});
        EXPECT_EQ(result.output, test.output) << test.why;
        EXPECT_EQ(result.errors, "") << test.why;
        EXPECT_EQ(result.exitCode, 0) << test.why;
    }
}

// Each name scored as the bytes of its code page, whichever way that code page is chosen; in
// 1252, which cannot hold these letters, they count as '?'.
TEST(VelmoraScoreCommand, ScoresNamesInTheCodePageOfTheLocaleOrTheOneAskedFor) {
    const std::map<unsigned, std::string> locales = {{1250, "pl_PL.UTF-8"},
                                                     {1251, "ru_RU.UTF-8"},
                                                     {1253, "el_GR.UTF-8"},
                                                     {1254, "tr_TR.UTF-8"},
                                                     {1257, "lt_LT.UTF-8"}};
    for (const auto& name : codePageNames()) {
        const std::string expected = std::to_string(expectedScore(name.bytes, "Anna")) + "\n";
        const std::string number = std::to_string(name.codePage);
        const CommandRun runs[] = {
            {.arguments = {name.utf8, "Anna"}, .locale = locales.at(name.codePage)},
            {.arguments = {"--code-page", number, name.utf8, "Anna"}},
            {.arguments = {name.utf8, "Anna"}, .codePage = number},
            {.arguments = {"-"},
             .input = std::string(name.utf8) + "\tAnna\n",
             .locale = locales.at(name.codePage)},
        };
        for (const auto& run : runs) {
            const auto result = runVelmoraScore(run);
            EXPECT_EQ(result.output, expected) << name.utf8 << " in " << number;
            EXPECT_EQ(result.exitCode, 0) << name.utf8;
        }
        const auto western = runVelmoraScore({.arguments = {name.utf8, "Anna"}, .locale = "C"});
        EXPECT_NE(western.output, expected) << name.utf8 << " in 1252";
    }
}

TEST(VelmoraScoreCommand, RefusesACodePageVariableThatNamesNone) {
    const auto result = runVelmoraScore({.arguments = {"Alice", "Bob"}, .codePage = "1255"});
    EXPECT_EQ(result.errors, "velmora-score: VELMORA_CODE_PAGE is \"1255\"; it must be one of "
                             "1250, 1251, 1252, 1253, 1254, 1257\n");
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exitCode, 2);
}

// Input that comes in pieces and output that is read late, on non-blocking descriptors: the
// command waits for them instead of failing with EAGAIN.
TEST(VelmoraScoreCommand, ReadsAndWritesNonBlockingPipes) {
    std::string manyLines;
    std::string manyScores;
    for (int i = 0; i < 100000; ++i) {
        manyLines += "Romeo\tJuliet\n";
        manyScores += "47\n";
    }
    const auto result =
        runVelmoraScore({.arguments = {"-"}, .input = manyLines, .nonBlockingPipes = true});
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.output == manyScores) << result.output.size() << " bytes of scores";
}

struct FailedStreamCase {
    const char* why;
    CommandRun run;
    std::string errors;
};

TEST(VelmoraScoreCommand, ReportsInputAndOutputFailuresWithExitCode1) {
    std::string manyLines;
    for (int i = 0; i < 100000; ++i)
        manyLines += "Alice\tBob\n";
    const FailedStreamCase cases[] = {
        {"a score to a full device",
         {.arguments = {"Alice", "Bob"}, .outputPath = "/dev/full"},
         "velmora-score: cannot write standard output: No space left on device\n"},
        {"many scores to a full device",
         {.arguments = {"-"}, .input = manyLines, .outputPath = "/dev/full"},
         "velmora-score: cannot write standard output: No space left on device\n"},
        {"the version to a closed output",
         {.arguments = {"--version"}, .closeOutput = true},
         "velmora-score: cannot write standard output: Bad file descriptor\n"},
        {"input that cannot be read",
         {.arguments = {"-"}, .inputPath = "/"},
         "velmora-score: cannot read standard input: Is a directory\n"},
        {"a score to a pipe nobody reads",
         {.arguments = {"Alice", "Bob"}, .outputToClosedPipe = true},
         "velmora-score: cannot write standard output: Broken pipe\n"},
        {"many scores to a pipe nobody reads",
         {.arguments = {"-"}, .input = manyLines, .outputToClosedPipe = true},
         "velmora-score: cannot write standard output: Broken pipe\n"},
    };
    for (const auto& test : cases) {
        const auto result = runVelmoraScore(test.run);
        EXPECT_EQ(result.errors, test.errors) << test.why;
        EXPECT_EQ(result.exitCode, 1) << test.why;
    }
}

} // namespace
