// The reading loop of `velmora-score -`: one fixed input buffer and one output buffer.
// A line allocates only when it fails or holds a non-ASCII name too long for the string's
// inline storage (the code page conversion answers a new string).
#include "pair_stream.h"

#include "line_reader.h"
#include "pair_line.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

ExitCode scorePairStream(int input, int output) {
    LineReader reader(input);
    BufferedOutput scores(output);
    bool anyLineFailed = false;
    std::uint64_t lineNumber = 0;
    std::string_view line;
    while (!scores.failed()) {
        const auto status = reader.next(line);
        if (status == LineReader::Status::end) break;
        if (status == LineReader::Status::readError) {
            const int readErrorNumber = errno;
            finishOutput(scores, exitSuccess);
            reportProblem(std::string("cannot read standard input: ") +
                          std::strerror(readErrorNumber));
            return exitInputOutputFailure;
        }
        ++lineNumber;
        const LineScore result = status == LineReader::Status::tooLong
                                     ? LineScore{LineProblem::tooLong, 0}
                                     : scorePairLine(line);
        if (result.problem == LineProblem::none) {
            scores.appendLine(result.score);
            continue;
        }
        anyLineFailed = true;
        // An empty line in its place keeps output line N the answer to input line N. Flushed
        // first so that, with both streams sent to one place, each message follows the
        // scores of the lines before it.
        scores.append("\n");
        if (!scores.flush()) break;
        reportProblem("line " + std::to_string(lineNumber) + ": " +
                      std::string(describeLineProblem(result.problem)));
    }
    return finishOutput(scores, anyLineFailed ? exitBadUsageOrInput : exitSuccess);
}
