// The terminal borrowed and given back; see terminal_session.h. Everything a signal handler
// touches is a plain static and every call it makes is async-signal-safe (write, read, open,
// fcntl, poll, clock_gettime, tcflush, tcsetattr, sigaction, sigprocmask, raise). Taking the
// terminal and giving it back each run with the handled signals blocked, so a signal lands either
// before (nothing to restore yet) or after (the restore is armed), never in between.
#include "terminal_session.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform::terminal {
namespace {

// Title pushed, alternate screen, autowrap off (nothing ever scrolls or wraps), cursor
// hidden, mouse clicks, drags and motion in SGR form, bracketed paste; then the kitty
// keyboard protocol query, followed by a device-attributes query that every terminal answers.
constexpr char enterBytes[] = "\x1b[22;0t\x1b[?1049h\x1b[?7l\x1b[?25l"
                              "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h\x1b[?2004h"
                              "\x1b[?u\x1b[c";
// The same, undone in reverse order.
constexpr char popKeyboardFlags[] = "\x1b[<u";
constexpr char leaveSequence[] = "\x1b[?2026l\x1b[?2004l\x1b[?1006l\x1b[?1003l\x1b[?1002l"
                                 "\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l\x1b[23;0t";

constexpr int terminatingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct Session {
    int input = -1;
    int output = -1;
    termios saved{};
    volatile sig_atomic_t active = 0;
    volatile sig_atomic_t keyboardFlagsPushed = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
};

Session session;

// Blocks the signals whose handlers change the terminal for as long as it lives.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : terminatingSignals)
            sigaddset(&held, signal);
        sigaddset(&held, SIGTSTP);
        sigaddset(&held, SIGCONT);
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// A terminal that stops reading (a frozen SSH session) must not keep the program from ending:
// giving it back writes only for so long, and the settings are put back whatever came of the
// writes.
constexpr int givingBackMilliseconds = 2000;

long long millisecondsNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Writes until everything is written or the deadline (millisecondsNow()) has passed, without
// ever blocking in write itself: the descriptor is made non-blocking meanwhile.
void writeBefore(long long deadline, int fd, const char* bytes, std::size_t size) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return;
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        const long long left = deadline - millisecondsNow();
        if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || left <= 0) break;
        pollfd writable{fd, POLLOUT, 0};
        poll(&writable, 1, static_cast<int>(left));
    }
    fcntl(fd, F_SETFL, flags);
}

// As TCSAFLUSH, but never waiting for the output to drain: the input not yet read is dropped
// and the settings apply at once.
void applySettings(const termios& settings) {
    tcflush(session.input, TCIFLUSH);
    tcsetattr(session.input, TCSANOW, &settings);
}

void wake(Wake what) {
    const int saved = errno;
    const char byte = static_cast<char>(what);
    [[maybe_unused]] const ssize_t written = write(session.wakeWrite, &byte, 1);
    errno = saved;
}

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void restoreDefault(int signal) {
    install(signal, SIG_DFL, 0);
}

// Restore, then end the way the signal ends a process: the handler was installed to run
// once, so raising it again takes the default action.
void onTerminatingSignal(int signal) {
    leaveSession();
    restoreDefault(signal);
    raise(signal);
}

// The parent of a process, from /proc/PID/stat ("pid (name) state ppid ..."); 0 when unknown.
// Written for a signal handler: no allocation, no stdio.
pid_t parentOf(pid_t process) {
    char path[32] = "/proc/";
    char digits[16];
    int count = 0;
    for (pid_t rest = process; rest > 0 && count < 15; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    std::size_t at = 6;
    while (count > 0)
        path[at++] = digits[--count];
    std::memcpy(path + at, "/stat", 6);
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return 0;
    char stat[512];
    const ssize_t size = read(file, stat, sizeof stat - 1);
    close(file);
    if (size <= 0) return 0;
    // The name may hold spaces and parentheses: the state follows the last ')'.
    ssize_t position = size - 1;
    while (position > 0 && stat[position] != ')')
        --position;
    position += 4; // ") S "
    pid_t parent = 0;
    for (; position < size && stat[position] >= '0' && stat[position] <= '9'; ++position)
        parent = parent * 10 + (stat[position] - '0');
    return parent;
}

// A stop of an orphaned process group is discarded by the kernel, and nobody could resume
// it anyway: the group is orphaned when no member's parent is in the same session outside
// the group (a session leader, as under tmux new-session, ssh -t or xterm -e). The members
// of a job share their parent, so following our own ancestors out of the group tells.
bool processGroupOrphaned() {
    const pid_t group = getpgrp();
    pid_t ancestor = getppid();
    for (int depth = 0; ancestor > 1 && getpgid(ancestor) == group && depth < 64; ++depth)
        ancestor = parentOf(ancestor);
    return ancestor <= 1 || getsid(ancestor) != getsid(0) || getpgid(ancestor) == group;
}

// Installed with SA_NODEFER, so the raise below stops the process at once instead of
// waiting, blocked, for this handler to return. Without job control the stop is refused
// and the terminal kept.
void onSuspendSignal(int) {
    const int saved = errno;
    if (processGroupOrphaned()) {
        errno = saved;
        return;
    }
    leaveSession();
    restoreDefault(SIGTSTP);
    raise(SIGTSTP);
    // Running again: the program takes the terminal back in its own time.
    install(SIGTSTP, onSuspendSignal, SA_RESTART | SA_NODEFER);
    errno = saved;
}

void onContinue(int) {
    wake(Wake::Continued);
}

void onResize(int) {
    wake(Wake::Resized);
}

void makeRaw(termios& settings) {
    // Bytes as they come: no echo, no line editing, no signals from keys (Ctrl+C copies,
    // Ctrl+Z is handled by the program), no CR/NL translation.
    settings.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    settings.c_cflag |= CS8;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

// Armed first: from here on every way out restores the terminal, whatever step it reached.
void takeOver() {
    const SignalsHeld held;
    session.active = 1;
    termios raw = session.saved;
    makeRaw(raw);
    applySettings(raw);
}

} // namespace

bool enterSession(int input, int output, std::string& error) {
    if (tcgetattr(input, &session.saved) != 0) {
        error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    session.input = input;
    session.output = output;
    session.wakeRead = pipeEnds[0];
    session.wakeWrite = pipeEnds[1];
    for (const int signal : terminatingSignals)
        install(signal, onTerminatingSignal, SA_RESETHAND | SA_NODEFER);
    for (const int signal : crashSignals)
        install(signal, onTerminatingSignal, SA_RESETHAND | SA_NODEFER);
    install(SIGTSTP, onSuspendSignal, SA_RESTART | SA_NODEFER);
    install(SIGCONT, onContinue, SA_RESTART);
    install(SIGWINCH, onResize, SA_RESTART);
    takeOver();
    return true;
}

void leaveSession() {
    const SignalsHeld held;
    if (!session.active) return;
    session.active = 0;
    const long long deadline = millisecondsNow() + givingBackMilliseconds;
    if (session.keyboardFlagsPushed)
        writeBefore(deadline, session.output, popKeyboardFlags, sizeof popKeyboardFlags - 1);
    session.keyboardFlagsPushed = 0;
    writeBefore(deadline, session.output, leaveSequence, sizeof leaveSequence - 1);
    applySettings(session.saved);
}

void reenterSession() {
    if (session.active || session.input < 0) return;
    takeOver();
}

std::string_view enterSequence() {
    return {enterBytes, sizeof enterBytes - 1};
}

void suspendSession() {
    raise(SIGTSTP);
}

void notePushedKeyboardFlags() {
    session.keyboardFlagsPushed = 1;
}

int wakeFd() {
    return session.wakeRead;
}

} // namespace platform::terminal
