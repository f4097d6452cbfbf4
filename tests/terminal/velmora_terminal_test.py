"""The whole velmora program in a real terminal: tmux, without an X display.

Each test starts its own tmux server on a private socket, runs velmora in a pane from a small
shell wrapper that records the terminal's settings (stty -g) before and after and the exit
code, drives it with send-keys (keys, pasted text, SGR mouse bytes) and reads the screen back
with capture-pane.
"""
import array
import contextlib
import fcntl
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

import velmora_testing

PROGRAM = sys.argv.pop(1)
FULL_BLOCK = "\u2588"
# U+258F is one eighth of a cell, each code point below it one more, U+2589 seven.
EIGHTHS = {chr(0x2590 - n): n for n in range(1, 8)}
EIGHTHS[FULL_BLOCK] = 8
# Each frame is drawn between the terminal's synchronized-output marks; this one ends it.
FRAME_END = b"\x1b[?2026l"


class Pane:
    def __init__(self, width=80, height=24, environment=None):
        self.directory = tempfile.TemporaryDirectory()
        self.socket = f"velmora-test-{os.getpid()}-{id(self)}"
        self.file = lambda name: os.path.join(self.directory.name, name)
        # The tmux server hands its own environment to the pane: nothing of the caller's
        # desktop or locale. What the test sets, TERM among it, is set for the program alone.
        self.environment = velmora_testing.program_environment()
        settings = " ".join(f"{key}={value}" for key, value in (environment or {}).items())
        # Job control on (set -m), as in an interactive shell: the program gets a process group
        # of its own, so Ctrl+Z stops it; a line typed while it is stopped brings it back (fg).
        # The shell's own SIGINT handler keeps it alive when the program dies of SIGINT.
        wrapper = (f"stty -g > {self.file('before')}; set -m; trap : INT; "
                   f"env {settings} {PROGRAM}; status=$?; "
                   f"while [ $status -eq 148 ]; do stty -g > {self.file('stopped')}; read line; "
                   f"fg > /dev/null; status=$?; done; echo $status > {self.file('status')}; "
                   f"stty -g > {self.file('after')}; exec sleep 600")
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", str(width), "-y", str(height),
                  "sh", "-c", wrapper)
        self.wait_for(lambda: any(heart in self.text() for heart in ("\u2665", "| *  |", "needs"))
                      or self.ended(), "the form")

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-L", self.socket, *arguments], check=True,
                              capture_output=True, text=True, env=self.environment).stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True,
                       env=self.environment)
        self.directory.cleanup()

    def text(self):
        return self.tmux("capture-pane", "-p")

    def lines(self):
        return self.text().splitlines()

    def coloured(self):
        return self.tmux("capture-pane", "-p", "-e")

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def bytes(self, data):
        self.tmux("send-keys", "-H", *(f"{byte:02x}" for byte in data))

    def paste(self, text):
        self.tmux("set-buffer", text)
        self.tmux("paste-buffer", "-p")

    def all_at_once(self, text):
        """Writes text to the program in one write, as keys (never as a bracketed paste)."""
        self.tmux("set-buffer", text)
        self.tmux("paste-buffer", "-d")

    def cursor(self):
        x, y, shown = self.tmux("display", "-p", "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(x), int(y), shown == "1"

    def program_pid(self):
        shell = self.tmux("display", "-p", "#{pane_pid}").strip()
        return int(subprocess.run(["ps", "-o", "pid=", "--ppid", shell], capture_output=True,
                                  text=True).stdout.split()[0])

    def ended(self):
        return self.written("after")

    def written(self, name):
        """Whether the wrapper has written the whole line of settings into the file."""
        try:
            with open(self.file(name)) as settings:
                return settings.read().endswith("\n")
        except FileNotFoundError:
            return False

    def status(self):
        self.wait_for(self.ended, "the program's end")
        with open(self.file("status")) as status:
            return int(status.read())

    def settings_kept(self):
        with open(self.file("before")) as before, open(self.file("after")) as after:
            return before.read() == after.read()

    def wait_for(self, condition, what, seconds=10):
        return velmora_testing.wait_for(condition, what, seconds,
                                        evidence=lambda: f"the screen:\n{self.text()}")


def bar_eighths(line):
    """The bar's cells between its brackets, and the eighths filled."""
    inside = line[line.index("[") + 1:line.rindex("]")]
    return len(inside), sum(EIGHTHS.get(character, 0) for character in inside)


class TerminalProgram(unittest.TestCase):
    def setUp(self):
        self.panes = []

    def tearDown(self):
        for pane in self.panes:
            pane.close()

    def start(self, **arguments):
        pane = Pane(**arguments)
        self.panes.append(pane)
        return pane

    def scored(self, pane, percent):
        line = pane.lines()[5]
        cells, eighths = bar_eighths(line)
        return eighths == cells * 8 * percent // 100

    def type_names(self, pane):
        pane.keys("Zo\u00eb", "Tab", "Anna", "Tab")
        pane.wait_for(lambda: "Anna" in pane.text(), "the second name")

    def test_form_reads_as_the_form_in_80_by_24(self):
        pane = self.start()
        lines = pane.lines()
        self.assertEqual(lines[0].strip(), "")
        self.assertIn("\u250cYour Name\u2500", lines[1])
        self.assertIn("\u250cPartner's name\u2500", lines[1])
        self.assertEqual(lines[2].count("["), 2, lines[2])
        self.assertIn("\u2665", lines[2])
        self.assertIn("\u256d", lines[1])  # the heart button's rounded frame
        self.assertEqual(bar_eighths(lines[5]), (64, 0))
        self.assertTrue(all(len(line) <= 80 for line in lines))
        # The terminal's own cursor stands at the caret in the first box.
        self.assertEqual(pane.cursor(), (lines[2].index("[") + 1, 2, True))

    def test_names_tab_and_space_fill_the_bar_to_78_percent(self):
        pane = self.start()
        pane.keys("Zo\u00eb")
        pane.wait_for(lambda: "Zo\u00eb" in pane.text(), "the first name")
        x, y, shown = pane.cursor()
        self.assertEqual((x, y, shown), (pane.lines()[2].index("Zo\u00eb") + 3, 2, True))
        pane.keys("Tab", "Anna", "Tab", "Space")
        pane.wait_for(lambda: self.scored(pane, 78), "78% on the bar")
        self.assertEqual(bar_eighths(pane.lines()[5]), (64, 399))
        self.assertFalse(pane.cursor()[2], "no caret while the heart has the focus")

    def test_shift_tab_and_keys_sent_at_once_keep_their_own_shift(self):
        # Each key is handled with the Shift it came with, not that of the last key read.
        pane = self.start()
        pane.keys("Zo\u00eb", "Tab", "Ann")
        pane.wait_for(lambda: "[Ann " in pane.text(), "the second name")
        # (Tab into a box selects its text: End goes past it.)
        pane.keys("BTab", "End", "x", "Tab", "End", "a")
        pane.wait_for(lambda: "[Anna " in pane.text(), "the second name finished")
        self.assertIn("[Zo\u00ebx ", pane.text())

    def test_shift_tab_and_a_key_in_one_read_go_back_and_type_there(self):
        pane = self.start()
        pane.keys("Zo", "Tab", "Anna")
        pane.wait_for(lambda: "[Anna " in pane.text(), "the second name")
        # Shift+Tab and the x in one write, read together: back to the first box, whose text
        # coming in by the keyboard selects, and the x typed over it. Read with the Tab, a
        # Shift read later would be the x's, and the focus would go on to the heart.
        pane.all_at_once("\x1b[Zx")
        pane.wait_for(lambda: "[x " in pane.text(), "the x typed over the first box's text")
        self.assertIn("[Anna ", pane.text(), "the second box as it was")
        x, y, shown = pane.cursor()
        self.assertEqual((x, y, shown), (pane.lines()[2].index("[x ") + 2, 2, True),
                         "the caret after the x")

    def test_enter_on_the_heart_scores_too(self):
        pane = self.start()
        self.type_names(pane)
        pane.keys("Enter")
        pane.wait_for(lambda: self.scored(pane, 78), "78% on the bar")

    def test_a_mouse_click_on_the_heart_scores_and_shows_hot_and_pressed(self):
        pane = self.start()
        pane.keys("Zo\u00eb", "Tab", "Anna")
        pane.wait_for(lambda: "Anna" in pane.text(), "the second name")
        row = 2
        column = pane.lines()[row].index("\u2665") + 1
        plain = pane.coloured()
        pane.bytes(f"\x1b[<35;{column};{row + 1}M".encode())
        pane.wait_for(lambda: pane.coloured() != plain, "the hot heart")
        hot = pane.coloured()
        pane.bytes(f"\x1b[<0;{column};{row + 1}M".encode())
        pane.wait_for(lambda: pane.coloured() not in (plain, hot), "the pressed heart")
        self.assertEqual(bar_eighths(pane.lines()[5]), (64, 0), "nothing before the release")
        pane.bytes(f"\x1b[<0;{column};{row + 1}m".encode())
        pane.wait_for(lambda: self.scored(pane, 78), "78% on the bar")

    def test_a_drag_selects_and_ctrl_c_copies_to_the_terminal_clipboard(self):
        pane = self.start()
        pane.tmux("set-option", "-g", "set-clipboard", "on")
        pane.keys("Romeo")
        pane.wait_for(lambda: "Romeo" in pane.text(), "the name")
        start = pane.lines()[2].index("Romeo") + 1
        # Press on the R, drag to just past the m, release: "Rom" is selected.
        pane.bytes(f"\x1b[<0;{start};3M\x1b[<32;{start + 2};3M\x1b[<32;{start + 3};3M"
                   f"\x1b[<0;{start + 3};3m".encode())
        pane.keys("C-c")
        pane.wait_for(lambda: self.buffer(pane) == "Rom", "the copied text in tmux's buffer")

    def buffer(self, pane):
        try:
            return pane.tmux("show-buffer")
        except subprocess.CalledProcessError:
            return None

    def test_a_paste_reaches_the_first_box_by_its_paste_rules(self):
        pane = self.start()
        pane.paste("Ro\u00e9\tmeo\nJuliet")
        # The edit box keeps what comes before the line break, the tab too (as the platform's
        # box does; it counts in the score), which the terminal shows as its control picture.
        pane.wait_for(lambda: "[Ro\u00e9\u2409meo " in pane.text(), "the pasted name")
        self.assertNotIn("Juliet", pane.text())

    def test_a_paste_leaves_the_programs_clipboard_as_it_was(self):
        pane = self.start()
        pane.keys("Romeo", "C-a", "C-c")
        pane.paste("Juliet")
        pane.wait_for(lambda: "[Juliet " in pane.text(), "the pasted name over the selection")
        pane.keys("Tab", "C-v")
        pane.wait_for(lambda: "[Romeo " in pane.text(), "the copied name, pasted after it")

    def test_escape_ends_with_0_and_gives_the_terminal_back(self):
        pane = self.start()
        pane.keys("Escape")
        self.assertEqual(pane.status(), 0)
        self.assertTrue(pane.settings_kept())
        self.assertNotIn("\u2665", pane.text(), "the alternate screen is left")
        self.assertTrue(pane.cursor()[2], "the cursor is visible again")

    def test_terminating_signals_give_the_terminal_back_and_end_as_the_signal_does(self):
        for signal in (15, 1, 2, 3, 11):  # TERM, HUP, INT, QUIT, and a crash: SEGV
            with self.subTest(signal=signal):
                pane = self.start()
                os.kill(pane.program_pid(), signal)
                self.assertEqual(pane.status(), 128 + signal)
                self.assertTrue(pane.settings_kept())
                self.assertNotIn("\u2665", pane.text())

    def test_ctrl_z_gives_the_terminal_back_and_fg_redraws(self):
        pane = self.start()
        pane.keys("Zo")
        pane.wait_for(lambda: "[Zo " in pane.text(), "the typed name")
        pane.keys("C-z")
        pane.wait_for(lambda: pane.written("stopped"), "the stopped program")
        self.assertNotIn("\u2665", pane.text(), "the shell's screen is back")
        with open(pane.file("before")) as before, open(pane.file("stopped")) as stopped:
            self.assertEqual(stopped.read(), before.read(), "the terminal is given back")
        pane.keys("fg", "Enter")
        pane.wait_for(lambda: "[Zo " in pane.text(), "the form again")
        self.assertEqual(pane.tmux("display", "-p", "#{alternate_on} #{mouse_any_flag}").split(),
                         ["1", "1"], "the screen and the mouse taken over again")
        pane.keys("\u00eb")
        pane.wait_for(lambda: "[Zo\u00eb " in pane.text(), "typing again")

    def test_a_resized_terminal_is_redrawn(self):
        pane = self.start()
        pane.keys("Zo\u00eb")
        pane.wait_for(lambda: "[Zo\u00eb " in pane.text(), "the typed name")
        pane.tmux("resize-window", "-x", "40", "-y", "10")
        pane.wait_for(lambda: len(pane.lines()) == 10, "the smaller terminal")
        pane.tmux("resize-window", "-x", "100", "-y", "30")

        def redrawn():
            # One capture for all of it: the caption comes before the bar row is drawn.
            lines = pane.lines()
            return (len(lines) > 5 and "Partner's name" in lines[1] and "[Zo\u00eb " in lines[2]
                    and lines[5].count("[") == 1 and lines[5].rstrip().endswith("]")
                    and bar_eighths(lines[5]) == (64, 0))
        pane.wait_for(redrawn, "the whole form again, the typed name and the empty bar too")

    def test_a_terminal_smaller_than_the_form_says_the_size_it_needs_until_it_is_large_enough(self):
        pane = self.start(width=40, height=5)
        self.assertEqual(pane.lines()[:2], ["Velmora needs 67 x 6; this terminal is",
                                            "40 x 5."])
        self.assertNotIn("\u2665", pane.text())
        pane.tmux("resize-window", "-x", "66", "-y", "24")
        pane.wait_for(lambda: "66 x 24" in pane.text(), "the new size in the message")
        pane.tmux("resize-window", "-x", "67", "-y", "6")
        pane.wait_for(lambda: "\u2665" in pane.text(), "the form")
        self.assertNotIn("Tab:", pane.text(), "no room for the key line")
        pane.keys("Zo\u00eb", "Tab", "Anna", "Tab", "Space")
        pane.wait_for(lambda: self.scored(pane, 78), "78% on the bar")

    def test_the_key_line_under_the_form_is_dim(self):
        pane = self.start()
        self.assertEqual(pane.lines()[6], "")
        self.assertEqual(pane.lines()[7], " Tab: next   Enter on the heart: score   Esc: quit")
        dim_line = pane.coloured().splitlines()[7]
        self.assertIn("\x1b[2mTab: next", dim_line)

    def test_ctrl_c_with_nothing_selected_ends_with_0_as_escape_does(self):
        for focus_keys in ([], ["Zo", "Tab", "Tab"]):  # the empty first box; the heart
            with self.subTest(focus_keys=focus_keys):
                pane = self.start()
                if focus_keys:
                    pane.keys(*focus_keys)
                pane.keys("C-c")
                self.assertEqual(pane.status(), 0)
                self.assertTrue(pane.settings_kept())

    def test_ctrl_c_with_a_selection_copies_and_goes_on(self):
        pane = self.start()
        pane.tmux("set-option", "-g", "set-clipboard", "on")
        pane.keys("Romeo", "C-a", "C-c")
        pane.wait_for(lambda: self.buffer(pane) == "Romeo", "the copied text in tmux's buffer")
        pane.keys("End", "s")
        pane.wait_for(lambda: "[Romeos " in pane.text(), "typing after the copy")
        self.assertFalse(pane.ended())

    def test_a_dumb_terminal_is_told_in_one_line_and_exit_1(self):
        pane = self.start(environment={"TERM": "dumb"})
        self.assertEqual(pane.status(), 1)
        words = pane.text().split()  # the line wraps at the pane's edge
        self.assertEqual(words[:14], "velmora: the terminal (TERM=dumb) cannot move its cursor, "
                         "so it cannot show the form".split())
        self.assertNotIn("\u2665", pane.text())

    def test_under_an_ascii_locale_frames_and_bar_are_ascii_and_text_is_ascii(self):
        pane = self.start(environment={"LANG": "C"})
        lines = pane.lines()
        self.assertTrue(lines[1].startswith(" +Your Name------"), lines[1])
        self.assertIn("| *  |", lines[2])
        pane.keys("aaaaa", "Tab", "B", "Tab", "Space")
        pane.wait_for(lambda: pane.lines()[5] == " [" + "#" * 63 + " ]", "99% in ASCII")
        self.assertTrue(all(ord(character) < 128 for character in pane.text()))

    def test_polish_and_russian_names_reach_the_boxes_and_score_in_their_code_page(self):
        for name, code_page in (("\u0141ukasz", 1250), ("\u041d\u0430\u0442\u0430\u0448\u0430", 1251)):
            with self.subTest(code_page=code_page):
                # The score from the published code page table (Python's codec), not from velmora.
                total = sum(b - 256 if b >= 128 else b for b in (name + "anna").encode(f"cp{code_page}"))
                percent = total * 53 % 100
                pane = self.start(environment={"VELMORA_CODE_PAGE": str(code_page)})
                pane.keys(name, "Tab", "Anna", "Tab", "Space")
                pane.wait_for(lambda: self.scored(pane, percent), f"{percent}% on the bar")
                self.assertIn(f"[{name} ", pane.lines()[2])

    def test_without_colour_the_focus_and_bar_still_show(self):
        pane = self.start(environment={"NO_COLOR": "1"})
        pane.keys("Tab", "Tab")
        pane.wait_for(lambda: "\x1b[7m" in pane.coloured(), "the focused heart in reverse video")
        screen = pane.coloured()
        self.assertNotIn("38;5", screen)
        self.assertNotIn("38;2", screen)


class PtyProgram(unittest.TestCase):
    """velmora on a pseudo-terminal that the test plays as the terminal: it reads everything
    the program writes and writes the bytes a terminal would send, each write one read for
    the program. Started on its own it leads its session, as under `tmux new-session
    velmora`, `ssh -t` or `xterm -e` (no job control); with job control, a small stand-in
    for a shell gives it a foreground process group of its own and, when it ends, writes
    "ENDED", its exit code and whether the terminal's settings are as before."""

    def setUp(self):
        self.started = []

    def tearDown(self):
        for pid, master in self.started:
            for process in (*self.children(pid), pid):
                try:
                    os.kill(process, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            try:
                os.waitpid(pid, 0)
            except ChildProcessError:
                pass
            os.close(master)

    def start(self, rows=24, columns=80, job_control=False, environment=None, heart="\u2665"):
        """Starts the program and waits for its form, known by its heart ('*' in ASCII)."""
        environment = velmora_testing.program_environment(**(environment or {}))
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
            if not job_control:
                os.execve(PROGRAM, [PROGRAM], environment)
            before = termios.tcgetattr(0)
            program = os.fork()
            if program == 0:
                os.setpgid(0, 0)
                signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                os.tcsetpgrp(0, os.getpgrp())
                signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                os.execve(PROGRAM, [PROGRAM], environment)
            _, status = os.waitpid(program, 0)  # a stop is not an end
            kept = b"kept" if termios.tcgetattr(0) == before else b"changed"
            os.write(1, b"\r\nENDED %d %s\r\n" % (os.waitstatus_to_exitcode(status), kept))
            signal.pause()  # the terminal stays open until the report is read
        self.started.append((self.pid, self.master))
        self.output = b""
        self.since = 0  # where what the program answers to the test's last input begins
        self.drawn(heart.encode())

    @staticmethod
    def children(pid):
        return [int(child) for child in subprocess.run(
            ["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True, text=True).stdout.split()]

    def program_pid(self):
        return (self.children(self.pid) or [self.pid])[0]

    def read_until(self, wanted, seconds=10):
        """Reads until the program has written `wanted` since the test's last write or resize."""
        self.output = velmora_testing.read_until(
            self.master, lambda output: wanted in output[self.since:],
            f"{wanted!r} from the program", seconds, self.output)

    def drawn(self, text, seconds=10):
        """Reads until a frame drawn since the test's last write or resize shows `text`, to the
        end of that frame: what the test reads next was drawn after it."""
        def shown(output):
            at = output.find(text, self.since)
            return at >= 0 and FRAME_END in output[at:]
        self.output = velmora_testing.read_until(
            self.master, shown, f"a frame with {text!r}", seconds, self.output)

    def write(self, data):
        self.since = len(self.output)
        os.write(self.master, data)

    def resize(self, rows, columns):
        self.since = len(self.output)
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def typed(self, text):
        """Writes text in one piece and waits until the program has drawn it."""
        self.write(text.encode())
        self.drawn(text.encode())

    def wait_for_end(self, seconds=10):
        """The exit code of a program that leads its session, once it has ended; its terminal
        is left open."""
        ended = []

        def finished():
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                ended.append(os.waitstatus_to_exitcode(status))
            return bool(ended)

        velmora_testing.wait_for(finished, "the program's end", seconds,
                                 evidence=lambda: f"it wrote: {self.output[-400:]!r}")
        return ended[0]

    def exit_code(self, seconds=10):
        """The exit code of a program that leads its session, once it has ended."""
        code = self.wait_for_end(seconds)
        try:
            while select.select([self.master], [], [], 0.2)[0]:
                self.output += os.read(self.master, 65536)
        except OSError:  # all read: the program's side is closed
            pass
        self.started.remove((self.pid, self.master))
        os.close(self.master)
        return code

    def end_report(self):
        """What the stand-in shell wrote when the program ended: exit code, settings kept."""
        self.output = velmora_testing.read_until(
            self.master, lambda output: re.search(rb"ENDED (\S+) (\S+)\s", output),
            "the end report", 10, self.output)
        code, settings = re.search(rb"ENDED (\S+) (\S+)\s", self.output).groups()
        return int(code), settings.decode()

    def peak_memory_kib(self):
        with open(f"/proc/{self.program_pid()}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise AssertionError("no VmHWM")


class TerminalModes(PtyProgram):
    """What the program switches on when it takes the screen, each undone when it leaves. Every
    test elsewhere sends mouse reports and pastes in the forms asked for here, so only this one
    sees whether a real terminal would be asked for them at all."""

    # What each switch is for, the bytes that switch it on, and those that switch it back.
    MODES = [
        ("the window title saved", b"\x1b[22;0t", b"\x1b[23;0t"),
        ("the alternate screen", b"\x1b[?1049h", b"\x1b[?1049l"),
        ("no autowrap", b"\x1b[?7l", b"\x1b[?7h"),
        ("the cursor hidden", b"\x1b[?25l", b"\x1b[?25h"),
        ("mouse clicks reported", b"\x1b[?1000h", b"\x1b[?1000l"),
        ("mouse drags reported", b"\x1b[?1002h", b"\x1b[?1002l"),
        ("mouse motion reported", b"\x1b[?1003h", b"\x1b[?1003l"),
        ("mouse reports in SGR form", b"\x1b[?1006h", b"\x1b[?1006l"),
        ("bracketed paste", b"\x1b[?2004h", b"\x1b[?2004l"),
    ]
    # Asked once at the start, never undone: the kitty keyboard flags, then device attributes.
    QUERIES = [("the kitty keyboard query", b"\x1b[?u"), ("the device attributes", b"\x1b[c")]

    def test_taking_the_screen_switches_each_mode_on_and_leaving_switches_it_back(self):
        self.start()
        taking = self.output[:self.output.index("\u2665".encode())]
        for meaning, on, _ in self.MODES:
            self.assertIn(on, taking, meaning)
        for meaning, query in self.QUERIES:
            self.assertIn(query, taking, meaning)
        shown = len(self.output)
        self.write(b"\x1b")
        self.assertEqual(self.exit_code(), 0)
        leaving = self.output[shown:]
        for meaning, _, off in self.MODES:
            self.assertIn(off, leaving, meaning)


class LocaleNotInstalled(PtyProgram):
    """A locale named but not installed (no system has every one generated): the code page
    follows the name's language, so the terminal's character set follows the name too."""

    def test_the_set_the_name_spells_out_shows_and_scores_the_names(self):
        # No locale of this name is generated here (the tests build theirs privately).
        self.start(environment={"LANG": "de_DE.ISO-8859-1"}, heart="*")
        self.write("Zo\u00eb\tAnna\t ".encode("iso-8859-1"))
        # 78% of the bar's 64 cells, in ASCII: a cell filled half or more is a '#'.
        full, eighths = divmod(64 * 8 * 78 // 100, 8)
        filled = full + (eighths >= 4)
        self.drawn(b"#" * (filled - 1))
        answer = self.output[self.since:]
        self.assertIn(b"Zo\xeb", answer)
        self.assertEqual(answer.count(b"#"), filled)
        self.write(b"\x1b")
        self.assertEqual(self.exit_code(), 0)


class KittyTerminal(PtyProgram):
    """A terminal that speaks the kitty keyboard protocol (tmux does not): it answers the
    query, then sends keys as kitty does."""

    def test_keys_by_the_kitty_protocol_and_escape_exactly(self):
        self.start()
        self.read_until(b"\x1b[?u")  # the query
        self.write(b"\x1b[?0u\x1b[?62;22c")
        self.read_until(b"\x1b[>31u\x1b[?u")  # the flags pushed, and asked about again
        self.write(b"\x1b[?31u")
        # Shift+a typing "A", then e with the layout's text "ë", each pressed and released.
        self.write(b"\x1b[57441;2u\x1b[97:65;2;65u\x1b[97:65;2:3u\x1b[57441;2:3u"
                   b"\x1b[101;;235u\x1b[101;1:3u")
        self.read_until("\u00eb".encode())
        typed = self.output[self.output.rindex(b"\x1b[>31u"):]
        self.assertEqual(typed.count(b"A"), 1, "Shift and its release type nothing")
        self.write(b"\x1b[27u")  # Escape, no timeout needed
        self.assertEqual(self.exit_code(), 0)
        ending = self.output[self.output.rindex(b"\x1b[>31u"):]
        self.assertIn(b"\x1b[<u", ending, "the flags popped")
        self.assertIn(b"\x1b[?1049l", ending, "the alternate screen left")

    def test_a_bare_escape_is_escape_when_the_flags_are_not_in_force(self):
        # A terminal, or something between, that answers the query but sends legacy keys.
        for confirmation in (b"", b"\x1b[?0u"):
            with self.subTest(confirmation=confirmation):
                self.start()
                self.read_until(b"\x1b[?u")
                self.write(b"\x1b[?0u")
                self.read_until(b"\x1b[>31u\x1b[?u")
                self.write(confirmation)
                self.write(b"\x1b")
                self.assertEqual(self.exit_code(), 0)


class UnfriendlyTerminal(PtyProgram):
    """What a terminal, or whatever sits between, may do to the program: claim any size,
    send strings that never end, signal it in a storm, leave it without job control."""

    def test_a_huge_terminal_at_start_and_while_running_costs_only_the_form(self):
        self.start(rows=65535, columns=65535)
        self.typed("Ro")
        # Each new size draws the form again, with what the box holds by then.
        self.resize(24, 80)
        self.drawn(b"Ro")
        self.typed("me")
        self.resize(65535, 65535)
        self.drawn(b"Rome")
        self.typed("o")
        # One column too few for the form, and as many rows as can be: the size message.
        self.resize(65535, 66)
        self.drawn(b"this terminal is 66 x 65535")
        self.resize(24, 80)
        self.drawn(b"Romeo")
        self.assertLess(self.peak_memory_kib(), 64 * 1024)
        self.write(b"\x1b")
        self.assertEqual(self.exit_code(), 0)

    def test_unterminated_paste_osc_dcs_and_apc_give_the_keyboard_back(self):
        for name, unterminated in {"OSC": b"\x1b]11;rgb:0/0/0", "DCS": b"\x1bP1$r0m",
                                   "APC": b"\x1b_Gi=1;OK", "paste": b"\x1b[200~Romeo"}.items():
            with self.subTest(name):
                self.start()
                self.write(unterminated)
                if name == "paste":
                    self.read_until(b"Romeo")  # what came of it is pasted after the wait
                self.write(b"\x1b")
                self.assertEqual(self.exit_code(), 0)

    def test_ctrl_z_without_job_control_keeps_the_form(self):
        self.start()
        self.write(b"\x1a")
        self.typed("Zo")
        self.assertNotIn(b"\x1b[?1049l", self.output, "the terminal was never given back")
        self.write(b"\x1b")
        self.assertEqual(self.exit_code(), 0)

    def stop_reading(self):
        """Plays a terminal that no longer reads (a frozen SSH session): its buffer is filled
        from the program's side until nothing more goes in, so that every write to it would
        wait for ever. Answers a descriptor of the program's side."""
        terminal = os.open(os.readlink(f"/proc/{self.pid}/fd/1"),
                           os.O_WRONLY | os.O_NONBLOCK | os.O_NOCTTY)
        waiting = []

        def full():
            written = 0
            with contextlib.suppress(BlockingIOError):
                while True:
                    written += os.write(terminal, b"x" * 4096)
            # The kernel moves what was written on to the reading side's buffer in its own
            # time: full once a fill finds no room and nothing has moved since the last.
            count = array.array("i", [0])
            fcntl.ioctl(self.master, termios.FIONREAD, count)
            settled = written == 0 and waiting[-1:] == [count[0]]
            waiting.append(count[0])
            return settled

        velmora_testing.wait_for(full, "the terminal's buffer full", 10)
        return terminal

    def test_a_terminal_that_stops_reading_keeps_no_signal_from_ending_it(self):
        master, slave = pty.openpty()
        fresh_settings = termios.tcgetattr(slave)
        os.close(master)
        os.close(slave)
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name):
                self.start()
                terminal = self.stop_reading()
                os.kill(self.pid, number)
                self.assertEqual(self.wait_for_end(), -number)
                self.assertEqual(termios.tcgetattr(terminal), fresh_settings,
                                 "the settings given back")
                os.close(terminal)

    def test_a_signal_storm_always_leaves_the_terminal_as_it_was(self):
        # Each run ends in SIGTERM a little later after the last resume, so that over the
        # runs it lands at every step of taking the terminal back.
        for run in range(40):
            with self.subTest(run=run):
                self.start(job_control=True)
                program = self.program_pid()
                for _ in range(10):
                    os.kill(program, signal.SIGTSTP)
                    os.kill(program, signal.SIGCONT)
                os.kill(program, signal.SIGTSTP)
                os.kill(program, signal.SIGCONT)
                time.sleep(run % 20 / 10000)
                os.kill(program, signal.SIGTERM)
                with contextlib.suppress(ProcessLookupError):  # it may be gone already
                    os.kill(program, signal.SIGCONT)  # a stopped program takes it now
                self.assertEqual(self.end_report(), (-signal.SIGTERM, "kept"))


class DisplayChoice(unittest.TestCase):
    def run_program(self, environment, stdin=subprocess.DEVNULL):
        return subprocess.run([PROGRAM], env=velmora_testing.program_environment(**environment),
                              stdin=stdin, capture_output=True, text=True, timeout=20)

    def test_no_display_and_no_terminal_is_one_line_and_exit_1(self):
        result = self.run_program({})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, "velmora: no Wayland compositor, no X display (DISPLAY "
                         "is not set), and standard input and output are not a terminal\n")

    def test_a_display_module_is_found_beside_the_program_or_named_when_not(self):
        # A copy of the program alone, then with an X11 module that is no library, then with
        # the real one: only that one gets as far as asking Xlib for the (absent) display.
        with tempfile.TemporaryDirectory() as folder:
            program = os.path.join(folder, "velmora")
            module = os.path.join(folder, "velmora-x11.so")
            subprocess.run(["cp", PROGRAM, program], check=True)
            built_module = os.path.join(os.path.dirname(PROGRAM), "velmora-x11.so")
            cases = (
                (None, f"velmora: cannot find velmora-x11.so in {folder}/../lib/velmora/displays or "
                       f"{folder}; install velmora again\n"),
                (b"not a library", f"velmora: cannot load {module}: "),
                (built_module, 'velmora: cannot open the X display ":velmora-none"\n'),
            )
            for content, expected in cases:
                if isinstance(content, bytes):
                    with open(module, "wb") as file:
                        file.write(content)
                elif content:
                    subprocess.run(["cp", content, module], check=True)
                result = subprocess.run([program], capture_output=True, text=True, timeout=20,
                                        env={"VELMORA_DISPLAY": "x11", "DISPLAY": ":velmora-none"})
                self.assertEqual(result.returncode, 1, expected)
                self.assertTrue(result.stderr.startswith(expected), result.stderr)
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)

    def test_an_unknown_display_name_is_one_line_and_exit_1(self):
        result = self.run_program({"VELMORA_DISPLAY": "mir"})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, 'velmora: VELMORA_DISPLAY is "mir"; it must be wayland, '
                         "x11 or terminal\n")

    def test_help_and_version_answer_before_any_display_and_other_arguments_exit_2(self):
        for arguments in (["--help"], ["-h"], ["--version"]):
            result = subprocess.run([PROGRAM, *arguments], capture_output=True, text=True,
                                    timeout=20, env={"VELMORA_DISPLAY": "mir"})
            self.assertEqual(result.returncode, 0, arguments)
            self.assertEqual(result.stderr, "", arguments)
            if arguments == ["--version"]:
                self.assertEqual(result.stdout, f"velmora {os.environ['VELMORA_VERSION']}\n")
            else:
                self.assertTrue(result.stdout.startswith("Usage: velmora\n"), result.stdout)
                self.assertIn("\nSEE ALSO\n", result.stdout)
        for argument, what in (("-x", "unknown option"), ("--helpx", "unknown option"),
                               ("Alice", "unexpected argument")):
            result = subprocess.run([PROGRAM, argument], capture_output=True, text=True,
                                    timeout=20, env=velmora_testing.program_environment())
            self.assertEqual(result.returncode, 2, argument)
            self.assertEqual(result.stdout, "")
            self.assertEqual(result.stderr, f"velmora: {what} '{argument}'; velmora takes no "
                             "arguments but --help and --version\n")

    def test_x11_without_display_names_what_is_missing(self):
        result = self.run_program({"VELMORA_DISPLAY": "x11"})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, "velmora: VELMORA_DISPLAY is x11, but DISPLAY is not "
                         "set: no X display to open\n")

    def test_a_code_page_variable_that_names_none_is_one_line_and_exit_1(self):
        result = self.run_program({"VELMORA_CODE_PAGE": "1255"})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, 'velmora: VELMORA_CODE_PAGE is "1255"; it must be one '
                         "of 1250, 1251, 1252, 1253, 1254, 1257\n")

    def test_a_forced_terminal_without_one_is_one_line_and_exit_1(self):
        result = self.run_program({"VELMORA_DISPLAY": "terminal"})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         "velmora: standard input and output are not a terminal\n")


if __name__ == "__main__":
    unittest.main()
