// fork and exec with every stream redirected through a file, so no pipe can fill up and
// block either side however much the command reads or writes; pipes only where a test asks
// for them, fed and drained by this process.
#include "run_command.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <thread>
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

// The ends of the pipes a run asks for: the child's, and this process's.
struct Pipes {
    int childInput = -1;
    int childOutput = -1;
    int feedInput = -1;
    int drainOutput = -1;
};

void makePipe(int& readEnd, int& writeEnd, bool nonBlockingChildEnd, bool childReads) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
    readEnd = ends[0];
    writeEnd = ends[1];
    const int childEnd = childReads ? readEnd : writeEnd;
    if (nonBlockingChildEnd) ::fcntl(childEnd, F_SETFL, ::fcntl(childEnd, F_GETFL) | O_NONBLOCK);
}

Pipes makePipes(const CommandRun& run) {
    Pipes pipes;
    if (run.nonBlockingPipes) {
        makePipe(pipes.childInput, pipes.feedInput, true, true);
        makePipe(pipes.drainOutput, pipes.childOutput, true, false);
    } else if (run.outputToClosedPipe) {
        int readEnd = -1;
        makePipe(readEnd, pipes.childOutput, false, false);
        ::close(readEnd);
    }
    return pipes;
}

void closeIfOpen(int descriptor) {
    if (descriptor >= 0) ::close(descriptor);
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void execCommand(const CommandRun& run, const Pipes& pipes, const char* inputPath,
                              const char* outputPath, const char* errorsPath, char* const* argv,
                              char* const* environment) {
    const int input = pipes.childInput >= 0 ? pipes.childInput : ::open(inputPath, O_RDONLY);
    const int output =
        pipes.childOutput >= 0 ? pipes.childOutput : ::open(outputPath, O_WRONLY | O_TRUNC);
    const int errors = ::open(errorsPath, O_WRONLY | O_TRUNC);
    if (input < 0 || output < 0 || errors < 0) ::_exit(127);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(run.errorsIntoOutput ? output : errors, STDERR_FILENO);
    closeIfOpen(pipes.feedInput);
    closeIfOpen(pipes.drainOutput);
    // The command starts with SIGPIPE as a shell gives it, whatever this process does with it.
    ::signal(SIGPIPE, SIG_DFL);
    if (run.closeOutput) ::close(STDOUT_FILENO);
    ::execve(argv[0], argv, environment);
    ::_exit(127);
}

void writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

// Feeds the input in two parts with a pause between, and reads the output after a pause.
std::string exchangeThroughPipes(const Pipes& pipes, const std::string& input) {
    // A command that stopped reading early must fail the test, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    const auto pause = std::chrono::milliseconds(100);
    std::thread feeder([&] {
        writeAll(pipes.feedInput, std::string_view(input).substr(0, input.size() / 2));
        std::this_thread::sleep_for(pause);
        writeAll(pipes.feedInput, std::string_view(input).substr(input.size() / 2));
        ::close(pipes.feedInput);
    });
    std::this_thread::sleep_for(pause);
    std::string output;
    char block[4096];
    for (;;) {
        const ssize_t count = ::read(pipes.drainOutput, block, sizeof block);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        output.append(block, static_cast<std::size_t>(count));
    }
    feeder.join();
    ::close(pipes.drainOutput);
    return output;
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

    std::vector<std::string> settings = {"LANG=" + run.locale};
    if (!run.codePage.empty()) settings.push_back("VELMORA_CODE_PAGE=" + run.codePage);
    std::vector<char*> environment;
    for (auto& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);

    const Pipes pipes = makePipes(run);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0)
        execCommand(run, pipes, inputPath.c_str(), outputPath.c_str(), errors.path().c_str(),
                    argv.data(), environment.data());
    closeIfOpen(pipes.childInput);
    closeIfOpen(pipes.childOutput);
    const std::string piped =
        run.nonBlockingPipes ? exchangeThroughPipes(pipes, run.input) : std::string();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("cannot wait for velmora-score");
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {exitCode, run.nonBlockingPipes ? piped : output.contents(), errors.contents()};
}
