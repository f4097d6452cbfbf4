// Runs the built velmora-score as a real process, as a script would: arguments, standard
// input from a file, standard output and error captured, and the exit code.
#pragma once

#include <string>
#include <vector>

struct CommandRun {
    std::vector<std::string> arguments = {};
    std::string input = "";          // written to a file that becomes standard input
    std::string inputPath = "";      // when set, standard input is this file instead
    std::string outputPath = "";     // when set, standard output goes there and is not captured
    bool closeOutput = false;        // start with standard output closed
    bool errorsIntoOutput = false;   // standard error to the same file, as with 2>&1
    bool outputToClosedPipe = false; // standard output a pipe whose reader has gone
    // Standard input and output non-blocking pipes: the input arrives in two parts with a
    // pause between, and the output is read only after a pause, so both sides meet EAGAIN.
    bool nonBlockingPipes = false;
    // The environment's locale and code page: LANG, and VELMORA_CODE_PAGE when not empty.
    // LC_ALL and LC_CTYPE are always unset, so the test's own locale never decides.
    std::string locale = "C.UTF-8";
    std::string codePage = "";
};

struct CommandResult {
    int exitCode; // 128 + the signal's number when a signal ended it
    std::string output;
    std::string errors;
};

CommandResult runVelmoraScore(const CommandRun& run);
