// fork and exec with every stream redirected through a file, so no pipe can fill up and
// block either side however much the command reads or writes.
#include "run_command.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& contents = {}) {
        const char* directory = std::getenv("TMPDIR");
        path_ = std::string(directory ? directory : "/tmp") + "/velmora-score-test-XXXXXX";
        const int descriptor = ::mkstemp(path_.data());
        if (descriptor < 0) throw std::runtime_error("cannot create a temporary file");
        ::close(descriptor);
        std::ofstream(path_, std::ios::binary) << contents;
    }
    ~TemporaryFile() { std::remove(path_.c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return path_; }
    std::string contents() const {
        std::ifstream file(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
};

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void execCommand(const CommandRun& run, const char* inputPath, const char* outputPath,
                              const char* errorsPath, char* const* argv) {
    const int input = ::open(inputPath, O_RDONLY);
    const int output = ::open(outputPath, O_WRONLY | O_TRUNC);
    const int errors = ::open(errorsPath, O_WRONLY | O_TRUNC);
    if (input < 0 || output < 0 || errors < 0) ::_exit(127);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(run.errorsIntoOutput ? output : errors, STDERR_FILENO);
    if (run.closeOutput) ::close(STDOUT_FILENO);
    ::execv(argv[0], argv);
    ::_exit(127);
}

} // namespace

CommandResult runVelmoraScore(const CommandRun& run) {
    const TemporaryFile input(run.input);
    const TemporaryFile output;
    const TemporaryFile errors;
    std::vector<std::string> arguments = {VELMORA_SCORE_PATH};
    arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string& inputPath = run.inputPath.empty() ? input.path() : run.inputPath;
    const std::string& outputPath = run.outputPath.empty() ? output.path() : run.outputPath;

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0)
        execCommand(run, inputPath.c_str(), outputPath.c_str(), errors.path().c_str(), argv.data());
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("cannot wait for velmora-score");
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {exitCode, output.contents(), errors.contents()};
}
