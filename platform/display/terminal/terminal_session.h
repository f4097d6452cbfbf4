// Borrowing the terminal and always giving it back. Entering saves its settings and switches
// to raw mode; its enter sequence, which the display sends with its first frame, switches to
// the alternate screen, mouse and paste reporting, hides the cursor and pushes the title;
// leaving undoes all of it (and pops the kitty keyboard flags if they were
// pushed). Leaving happens on every way out: the normal end, the abnormal end (exit 3), a
// terminating signal (restore, then end as that signal does), a crash signal (best effort)
// and a suspend (restored on Ctrl+Z or SIGTSTP, entered again on SIGCONT). Giving back writes
// for at most two seconds: a terminal that stopped reading still gets its settings back, and
// the program still ends.
#pragma once

#include <string>
#include <string_view>

namespace platform::terminal {

// What the signal handlers tell the program, read from wakeFd().
enum class Wake : char { Resized = 'W', Continued = 'C' };

// Takes over the terminal on these descriptors and installs the handlers. Answers false,
// with a reason, when the terminal cannot be set up.
bool enterSession(int input, int output, std::string& error);
// Gives the terminal back; safe to call more than once, and from a signal handler.
void leaveSession();
// After a resume: takes the terminal over again (same settings as at entry).
void reenterSession();
// What switches the screen over after entering (the alternate screen, the reports, the
// queries): the caller sends it before the first thing it shows, so that a terminal gets the
// screen and the form in one write.
std::string_view enterSequence();
// Stops the process as Ctrl+Z does in a shell, the terminal given back meanwhile.
void suspendSession();
// The kitty keyboard flags were pushed, so leaving pops them.
void notePushedKeyboardFlags();

// The read end of the pipe the signal handlers write a Wake to; -1 outside a session.
int wakeFd();

} // namespace platform::terminal
