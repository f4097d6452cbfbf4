#!/usr/bin/env python3
"""The Windows program as a person uses it: Velmora.exe under Wine on a private Xvfb, typed
into and clicked with xdotool, looked at from outside by form_check.exe in the same prefix,
its bar measured in the X server's pixels, its exit code checked.

    velmora_wine_test.py VELMORA_EXE FORM_CHECK_EXE EXPECTED_FORM_TXT

The installer's test imports Velmora from here to drive the installed program.
"""
import ctypes
import struct
import subprocess
import sys
import unittest

from velmora_testing import (WaitedInVain, add_keys_to_layout, private_x_server,
                             program_environment, wait_for, xlib)

VELMORA, FORM_CHECK, EXPECTED_FORM = sys.argv[1:4] if __name__ == "__main__" else (None,) * 3
TITLE = "Velmora 2 - Quillbrook Development"
# Where each control lies in the main window's client area, and the row through the bar.
BAR_LEFT, BAR_RIGHT, BAR_ROW = 7, 468, 75
# What the bar's frame leaves inside its 461 pixels, for the fill and the track.
BAR_INSIDE = 459
# form_check numbers the controls in the order the platform enumerates them.
FIRST_BOX, PARTNER_BOX, HEART = 1, 3, 4
# Long enough to run well past the 180-pixel box.
LONG_NAME = "Bartholomew Maximilian Fitzgerald-Worthington the Third"
# How long typing, a click or a key may take to show in the program (Wine is slow to start).
REACTION = 30
# How long one typed letter may take before the start-up types another (it may have been lost).
LETTER_REACTION = 8


def read_text(path):
    with open(path) as text:
        return text.read()


class Velmora:
    """One running Velmora.exe, what form_check sees of it, and the end of it."""

    def __init__(self, environment, program=None, form_check=None):
        self.environment = environment
        self.form_check_program = form_check or FORM_CHECK
        self.process = subprocess.Popen(["wine", program or VELMORA], env=environment,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Asked again until it answers: a search can end empty-handed when a window it looks at
        # goes away meanwhile (Wine makes and drops windows of its own while it starts).
        found = wait_for(lambda: self.xdotool("search", "--name", "^%s$" % TITLE),
                         "Velmora's window", REACTION, interval=0.1)
        self.window = found.split()[0]
        # The title comes before the controls: keys sent earlier would find no box to type in.
        self.state_when(lambda s: s[0] == FIRST_BOX, "the form built, its first box focused")
        self.xdotool("windowfocus", "--sync", self.window)
        self.make_sure_the_keyboard_reaches_the_form()

    def make_sure_the_keyboard_reaches_the_form(self):
        """Keys sent before Wine has taken in the X focus are lost, and nothing outside shows
        when it has. So a letter is typed, and typed again (another letter) if it never shows,
        until the last one typed is in the box: the X server keeps the order of keys, so every
        letter before it has then been taken or lost. Then the box is emptied again."""
        for letter in "abcdef":
            self.type(letter)
            try:
                state = self.state_when(lambda s: s[1][0].endswith(letter),
                                        f"the letter {letter} reaching Velmora", LETTER_REACTION)
                break
            except WaitedInVain:
                continue
        else:
            raise WaitedInVain("no typed letter ever reached Velmora")
        self.key(*["BackSpace"] * len(state[1][0]))
        self.state_when(lambda s: s[1][0] == "", "the typed letters taken back")

    def xdotool(self, *arguments, timeout=10):
        result = subprocess.run(["xdotool", *arguments], env=self.environment, timeout=timeout,
                                capture_output=True, text=True)
        return result.stdout.strip()

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def type_names(self, name, partner):
        """Both names, the first, Tab, the partner's, once the program has them all."""
        self.type(name)
        self.key("Tab")
        self.type(partner)
        self.state_when(lambda s: s[1][1] == partner, f"{partner} typed")

    def key(self, *names):
        self.xdotool("key", "--delay", "40", *names)

    def form_check(self, what):
        result = subprocess.run(["wine", self.form_check_program, what], env=self.environment,
                                capture_output=True, timeout=60)
        return result.stdout.decode("latin-1").replace("\r", "").splitlines()

    def state(self):
        """(focused control, edit texts, client area), or None while form_check finds no whole
        form (the window's controls not made yet)."""
        lines = self.form_check("state")
        texts = [bytes(int(byte, 16) for byte in line.split()[1:]).decode("cp1252")
                 for line in lines if line.startswith("edit")]
        if (len(texts) != 2 or not lines[0].startswith("focus ") or
                not lines[-1].startswith("client ")):
            return None
        focus = int(lines[0].split()[1])
        client = [int(number) for number in lines[-1].split()[1:]]
        return focus, texts, client

    def state_when(self, condition, what, seconds=REACTION):
        """The state once it meets the condition (typing reaches the program asynchronously)."""
        return wait_for(
            lambda: (lambda state: state if state and condition(state) else None)(self.state()),
            what, seconds, interval=0.1)

    def filled_bar_row(self, track, what):
        """The bar's row once its left end is no longer the empty track's colour."""
        return wait_for(lambda: (lambda row: row if row[3] != track else None)(self.bar_row()),
                        what, REACTION, interval=0.1)

    def bar_row(self):
        """The bar's middle row of pixels, read from the X server, left edge to right edge."""
        _, _, (left, top, _, _) = self.state_when(lambda s: True, "where the window lies")
        picture = subprocess.run(["xwd", "-root", "-silent"], env=self.environment,
                                 capture_output=True, check=True).stdout
        return read_row(picture, top + BAR_ROW, left + BAR_LEFT, left + BAR_RIGHT)

    def exit_code(self):
        try:
            return self.process.wait(timeout=60)
        finally:
            # The Wine server keeps the key state of the windows that are gone until it ends.
            subprocess.run(["wineserver", "--wait"], env=self.environment, timeout=60)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.exit_code()


def read_row(picture, y, x_from, x_to):
    """Pixels (0xRRGGBB) of one row of an xwd dump of a true-colour screen (24 or 32 bits a
    pixel: xwd writes whichever the visual it reads from has)."""
    fields = struct.unpack(">25I", picture[:100])
    header_size, byte_order, bits_per_pixel, bytes_per_line = (
        fields[0], fields[7], fields[11], fields[12])
    colours = fields[19]
    width = bits_per_pixel // 8
    start = header_size + 12 * colours + y * bytes_per_line
    order = "little" if byte_order == 0 else "big"
    return [int.from_bytes(picture[start + width * x:start + width * (x + 1)], order) & 0xFFFFFF
            for x in range(x_from, x_to)]


def filled_share(row, fill, track):
    """How many pixels of the bar's inside show the fill, and how wide that inside is."""
    filled = row.count(fill)
    return filled, filled + row.count(track)


class OtherClient:
    """Another X client with a window of its own, which can take the keyboard, and the XTEST
    extension to press keys exactly as a test needs them (xdotool waits between a press and
    its release)."""

    def __init__(self, display_name):
        self.x = xlib()
        self.x.XCreateSimpleWindow.restype = ctypes.c_ulong
        self.x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + \
            [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                 ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(display_name.encode())
        self.window = None

    def open_window(self):
        root = self.x.XDefaultRootWindow(self.display)
        self.window = self.x.XCreateSimpleWindow(self.display, root, 600, 400, 80, 80, 0, 0, 0)
        self.x.XMapWindow(self.display, self.window)
        self.x.XSync(self.display, 0)
        return str(self.window)

    def key(self, name, down):
        keycode = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(name.encode()))
        self.xtest.XTestFakeKeyEvent(self.display, keycode, 1 if down else 0, 0)

    def tap_at_once(self, name):
        """Press and release in one request buffer: a tap of no length at all."""
        self.key(name, True)
        self.key(name, False)
        self.x.XFlush(self.display)

    def hold(self, name, down):
        self.key(name, down)
        self.x.XSync(self.display, 0)

    def close(self):
        self.x.XCloseDisplay(self.display)


def send_close_request(display_name, window):
    """What a window manager sends when the user closes the window: WM_DELETE_WINDOW."""
    x = xlib()

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("padding", ctypes.c_char * 96)]

    display = x.XOpenDisplay(display_name.encode())
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", False)
    event.format = 32
    event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", False)
    event.data[1] = 0  # CurrentTime
    x.XSendEvent(display, int(window), False, 0, ctypes.byref(event))
    x.XFlush(display)
    x.XCloseDisplay(display)


class WindowsProgramTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = cls.enterClassContext(private_x_server())
        cls.environment = program_environment(DISPLAY=cls.display, WINEDEBUG="-all")
        # The ë of "Zoë" on a key of its own before Wine reads the keyboard map.
        add_keys_to_layout(cls.display, ["ediaeresis"])

    def setUp(self):
        self.velmora = Velmora(self.environment)
        self.addCleanup(self.velmora.close)

    def test_the_form_is_built_as_laid_out_and_the_title_is_shown(self):
        self.assertEqual(self.velmora.form_check("describe"),
                         read_text(EXPECTED_FORM).splitlines())
        self.assertEqual(self.velmora.xdotool("getwindowname", self.velmora.window), TITLE)
        self.velmora.key("Escape")
        self.assertEqual(self.velmora.exit_code(), 0)

    def test_typing_tab_order_and_the_score_on_the_bar(self):
        focus, texts, _ = self.velmora.state_when(lambda s: True, "the form's state")
        self.assertEqual((focus, texts), (FIRST_BOX, ["", ""]))
        self.velmora.type("Zoë")
        self.velmora.key("Tab")
        self.velmora.type("Anna")
        self.assertEqual(self.velmora.state_when(lambda s: s[1][1] == "Anna", "Anna typed")[:2],
                         (PARTNER_BOX, ["Zoë", "Anna"]))
        self.velmora.key("Tab")
        self.velmora.state_when(lambda s: s[0] == HEART, "the focus on the heart after Tab")
        self.velmora.key("Tab")
        self.velmora.state_when(lambda s: s[0] == FIRST_BOX, "the focus back in the first box")
        self.velmora.key("shift+Tab")
        self.velmora.state_when(lambda s: s[0] == HEART, "the focus on the heart after Shift+Tab")

        before = self.velmora.bar_row()
        track = before[len(before) // 2]
        self.assertEqual(before[3], track, "the bar starts empty")
        self.velmora.key("space")
        row = self.velmora.filled_bar_row(track, "Space on the heart filling the bar")
        filled, inside = filled_share(row, row[3], track)
        self.assertEqual(inside, BAR_INSIDE, "the bar's inside, fill and track")
        # 78 of 100: the fill covers its share of the inside, to the pixel the platform rounds.
        self.assertLessEqual(abs(filled - inside * 78 / 100), 1, (filled, inside))

        self.velmora.key("Escape")
        self.assertEqual(self.velmora.exit_code(), 0)

    def test_a_name_longer_than_the_box_scrolls_instead_of_stopping(self):
        self.velmora.type(LONG_NAME)
        state = self.velmora.state_when(lambda s: len(s[1][0]) == len(LONG_NAME),
                                        "the whole long name in the box (not stopped at its edge)")
        self.assertEqual(state[1][0], LONG_NAME)
        self.velmora.key("Escape")
        self.assertEqual(self.velmora.exit_code(), 0)

    def test_alice_and_bob_fill_one_hundredth_of_the_bar(self):
        self.velmora.type_names("Alice", "Bob")
        track = self.velmora.bar_row()[200]
        self.velmora.key("Tab", "Return")
        row = self.velmora.filled_bar_row(track, "Enter on the heart filling the bar")
        filled, inside = filled_share(row, row[3], track)
        self.assertEqual(inside, BAR_INSIDE, "the bar's inside, fill and track")
        self.assertLessEqual(abs(filled - inside / 100), 1, (filled, inside))
        self.velmora.key("Escape")
        self.assertEqual(self.velmora.exit_code(), 0)

    def test_a_close_request_from_the_window_manager_ends_with_zero(self):
        send_close_request(self.display, self.velmora.window)
        self.assertEqual(self.velmora.exit_code(), 0)

    def test_alt_f4_ends_with_zero(self):
        self.velmora.key("alt+F4")
        self.assertEqual(self.velmora.exit_code(), 0)

    def test_a_zero_length_escape_tap_ends_it_every_time(self):
        """The release comes with the press, so the key is up before Velmora looks at it: its
        key-down message still ends the program, every time (the first copy was started by
        setUp)."""
        other = OtherClient(self.display)
        self.addCleanup(other.close)
        for run in range(3):
            if run:
                self.velmora = Velmora(self.environment)
                self.addCleanup(self.velmora.close)
            # A letter first: once it is in the box, the keyboard reaches Velmora (Wine has
            # taken in the focus), and nothing but the tap can end it.
            self.velmora.type("a")
            self.velmora.state_when(lambda s: s[1][0] == "a", "a letter typed before the tap")
            other.tap_at_once("Escape")
            self.assertEqual(self.velmora.exit_code(), 0, f"run {run + 1}")

    def test_escape_pressed_in_another_window_leaves_it_running(self):
        self.velmora.type_names("Alice", "Bob")
        track = self.velmora.bar_row()[200]
        other = OtherClient(self.display)
        self.addCleanup(other.close)
        self.velmora.xdotool("windowfocus", "--sync", other.open_window())
        other.hold("Escape", True)
        # The sign that Velmora handled messages while the key was down: the click's score.
        self.velmora.xdotool("mousemove", "--window", self.velmora.window, "238", "33",
                             "click", "1")
        self.velmora.filled_bar_row(track, "the click on the heart filling the bar")
        other.hold("Escape", False)
        self.assertIsNone(self.velmora.process.poll(), "Velmora ended")
        self.velmora.state_when(lambda s: True, "Velmora still answering")
        self.velmora.xdotool("windowfocus", "--sync", self.velmora.window)
        self.velmora.key("Escape")
        self.assertEqual(self.velmora.exit_code(), 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
