// Messages on standard error. Failing to write one cannot be reported anywhere, so the exit
// code alone carries the failure then.
#include "diagnostics.h"

#include <cstring>
#include <string>
#include <unistd.h>

void reportProblem(std::string_view message) {
    std::string line = "velmora-score: ";
    line.append(message).append("\n");
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
}

ExitCode finishOutput(BufferedOutput& output, ExitCode outcome) {
    if (output.flush()) return outcome;
    reportProblem(std::string("cannot write standard output: ") +
                  std::strerror(output.errorNumber()));
    return exitInputOutputFailure;
}
