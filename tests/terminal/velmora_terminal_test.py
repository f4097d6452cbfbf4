"""The whole velmora program in a real terminal: tmux, without an X display.

Each test starts its own tmux server on a private socket, runs velmora in a pane from a small
shell wrapper that records the terminal's settings (stty -g) before and after and the exit
code, drives it with send-keys (keys, pasted text, SGR mouse bytes) and reads the screen back
with capture-pane.
"""
import fcntl
import os
import pty
import select
import struct
import subprocess
import sys
import tempfile
import termios
import unittest

import velmora_testing

PROGRAM = sys.argv.pop(1)
FULL_BLOCK = "\u2588"
# U+258F is one eighth of a cell, each code point below it one more, U+2589 seven.
EIGHTHS = {chr(0x2590 - n): n for n in range(1, 8)}
EIGHTHS[FULL_BLOCK] = 8


class Pane:
    def __init__(self, width=80, height=24, environment=None):
        self.directory = tempfile.TemporaryDirectory()
        self.socket = f"velmora-test-{os.getpid()}-{id(self)}"
        self.file = lambda name: os.path.join(self.directory.name, name)
        settings = " ".join(f"{key}={value}" for key, value in (environment or {}).items())
        # Job control on (set -m), as in an interactive shell: the program gets a process group
        # of its own, so Ctrl+Z stops it; a line typed while it is stopped brings it back (fg).
        # The shell's own SIGINT handler keeps it alive when the program dies of SIGINT.
        # A UTF-8 locale that every Debian system has, unless a test says otherwise; the
        # caller's own locale never decides.
        wrapper = (f"stty -g > {self.file('before')}; set -m; trap : INT; "
                   f"env -u DISPLAY -u LC_ALL -u LC_CTYPE -u VELMORA_CODE_PAGE LANG=C.UTF-8 "
                   f"{settings} {PROGRAM}; status=$?; "
                   f"while [ $status -eq 148 ]; do stty -g > {self.file('stopped')}; read line; "
                   f"fg > /dev/null; status=$?; done; echo $status > {self.file('status')}; "
                   f"stty -g > {self.file('after')}; exec sleep 600")
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", str(width), "-y", str(height),
                  "sh", "-c", wrapper)
        self.wait_for(lambda: any(heart in self.text() for heart in ("\u2665", "| *  |", "needs"))
                      or self.ended(), "the form")

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-L", self.socket, *arguments], check=True,
                              capture_output=True, text=True).stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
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
        # The edit box keeps what comes before the line break, without the control character.
        pane.wait_for(lambda: "[Ro\u00e9meo " in pane.text(), "the pasted name")
        self.assertNotIn("Juliet", pane.text())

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
        pane.keys("\u00eb")
        pane.wait_for(lambda: "[Zo\u00eb " in pane.text(), "typing again")

    def test_a_resized_terminal_is_redrawn(self):
        pane = self.start()
        pane.keys("Zo\u00eb")
        pane.wait_for(lambda: "[Zo\u00eb " in pane.text(), "the typed name")
        pane.tmux("resize-window", "-x", "40", "-y", "10")
        pane.wait_for(lambda: len(pane.lines()) == 10, "the smaller terminal")
        pane.tmux("resize-window", "-x", "100", "-y", "30")
        pane.wait_for(lambda: "Partner's name" in pane.text(), "the whole form again")
        self.assertIn("[Zo\u00eb ", pane.lines()[2])
        self.assertEqual(bar_eighths(pane.lines()[5]), (64, 0))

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


class KittyTerminal(unittest.TestCase):
    """velmora on a pseudo-terminal played by this test as a terminal that speaks the kitty
    keyboard protocol (tmux does not): it answers the query, then sends keys as kitty does."""

    def setUp(self):
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
            environment = {k: v for k, v in os.environ.items()
                           if k not in ("DISPLAY", "LC_ALL", "LC_CTYPE", "VELMORA_CODE_PAGE")}
            environment["LANG"] = "C.UTF-8"
            os.execve(PROGRAM, [PROGRAM], environment)
        self.output = b""

    def tearDown(self):
        try:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(self.master)

    def read_until(self, wanted, seconds=10):
        self.output = velmora_testing.read_until(self.master, lambda output: wanted in output,
                                                 f"{wanted!r} from the program", seconds,
                                                 self.output)

    def test_keys_by_the_kitty_protocol_and_escape_exactly(self):
        self.read_until(b"\x1b[?u")  # the query
        self.os_write(b"\x1b[?0u\x1b[?62;22c")
        self.read_until(b"\x1b[>31u")  # the flags pushed
        # Shift+a typing "A", then e with the layout's text "ë", each pressed and released.
        self.os_write(b"\x1b[57441;2u\x1b[97:65;2;65u\x1b[97:65;2:3u\x1b[57441;2:3u"
                      b"\x1b[101;;235u\x1b[101;1:3u")
        self.read_until("\u00eb".encode())
        typed = self.output[self.output.rindex(b"\x1b[>31u"):]
        self.assertEqual(typed.count(b"A"), 1, "Shift and its release type nothing")
        self.os_write(b"\x1b[27u")  # Escape, no timeout needed
        _, status = os.waitpid(self.pid, 0)
        self.assertEqual(os.waitstatus_to_exitcode(status), 0)
        try:
            while select.select([self.master], [], [], 0.2)[0]:
                self.output += os.read(self.master, 65536)
        except OSError:
            pass
        ending = self.output[self.output.rindex(b"\x1b[>31u"):]
        self.assertIn(b"\x1b[<u", ending, "the flags popped")
        self.assertIn(b"\x1b[?1049l", ending, "the alternate screen left")

    def os_write(self, data):
        os.write(self.master, data)


class DisplayChoice(unittest.TestCase):
    def run_program(self, environment, stdin=subprocess.DEVNULL):
        settings = {key: value for key, value in os.environ.items()
                    if key not in ("DISPLAY", "VELMORA_CODE_PAGE")}
        settings.update(environment)
        return subprocess.run([PROGRAM], env=settings, stdin=stdin, capture_output=True,
                              text=True, timeout=20)

    def test_no_display_and_no_terminal_is_one_line_and_exit_1(self):
        result = self.run_program({})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, "velmora: no X display (DISPLAY is not set), and "
                         "standard input and output are not a terminal\n")

    def test_an_unknown_display_name_is_one_line_and_exit_1(self):
        result = self.run_program({"VELMORA_DISPLAY": "wayland"})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         'velmora: VELMORA_DISPLAY is "wayland"; it must be x11 or terminal\n')

    def test_help_and_version_answer_before_any_display_and_other_arguments_exit_2(self):
        for arguments in (["--help"], ["-h"], ["--version"]):
            result = subprocess.run([PROGRAM, *arguments], capture_output=True, text=True,
                                    timeout=20, env={"VELMORA_DISPLAY": "wayland"})
            self.assertEqual(result.returncode, 0, arguments)
            self.assertEqual(result.stderr, "", arguments)
            if arguments == ["--version"]:
                self.assertEqual(result.stdout, "velmora 2.0.0.0\n")
            else:
                self.assertTrue(result.stdout.startswith("Usage: velmora\n"), result.stdout)
                self.assertIn("\nSEE ALSO\n", result.stdout)
        for argument, what in (("-x", "unknown option"), ("--helpx", "unknown option"),
                               ("Alice", "unexpected argument")):
            result = subprocess.run([PROGRAM, argument], capture_output=True, text=True,
                                    timeout=20)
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
