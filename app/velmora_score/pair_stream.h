// `velmora-score -`: NAME<TAB>PARTNER lines in, one score per line out, for scripts that
// score millions of pairs. The line rules are in pair_line.h.
#pragma once

#include "diagnostics.h"

// Reads lines from input until its end and writes their scores to output. A line that
// cannot be scored gets a message with its line number on standard error and no output
// line; the lines after it are still scored, and the answer is then exitBadUsageOrInput.
// A read or write failure ends the run with exitInputOutputFailure.
ExitCode scorePairStream(int input, int output);
