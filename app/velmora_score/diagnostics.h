// How velmora-score reports trouble: one line on standard error, and an exit code that
// tells a script what kind of trouble it was.
#pragma once

#include "buffered_output.h"

#include <string_view>

enum ExitCode : int {
    exitSuccess = 0,
    exitInputOutputFailure = 1, // standard input or output could not be read or written
    exitBadUsageOrInput = 2,    // wrong arguments, or a name or line that could not be scored
};

// Writes "velmora-score: " and the message as one line, in one write so that it cannot be
// split by other output to the same place.
void reportProblem(std::string_view message);

// Flushes the output; answers outcome, or, when any of the output could not be written,
// reports why and answers exitInputOutputFailure.
ExitCode finishOutput(BufferedOutput& output, ExitCode outcome);
