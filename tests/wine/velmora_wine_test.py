#!/usr/bin/env python3
"""The Windows program as a person uses it: Velmora.exe under Wine on a private Xvfb, typed
into and clicked with xdotool, looked at from outside by form_check.exe in the same prefix,
its bar measured in the X server's pixels, its exit code checked.

    velmora_wine_test.py VELMORA_EXE FORM_CHECK_EXE EXPECTED_FORM_TXT
"""
import ctypes
import os
import struct
import subprocess
import sys
import tempfile
import time
import unittest

VELMORA, FORM_CHECK, EXPECTED_FORM = sys.argv[1:4]
TITLE = "Velmora 2 - Quillbrook Development"
# Where each control lies in the main window's client area, and the row through the bar.
BAR_LEFT, BAR_RIGHT, BAR_ROW = 7, 468, 75
# form_check numbers the controls in the order the platform enumerates them.
FIRST_BOX, PARTNER_BOX, HEART = 1, 3, 4
# The keysym of ë.
EDIAERESIS = 0xEB
# Long enough to run well past the 180-pixel box.
LONG_NAME = "Bartholomew Maximilian Fitzgerald-Worthington the Third"


def within(seconds, condition, interval=0.1):
    """Waits for a condition, bounded, so that a broken program fails instead of hanging."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(interval)


def read_text(path):
    with open(path) as text:
        return text.read()


class PrivateXServer:
    def __enter__(self):
        self.directory = tempfile.TemporaryDirectory()
        number_file = os.path.join(self.directory.name, "display")
        with open(number_file, "w") as output:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(output.fileno()), "-screen", "0", "1024x768x24",
                 "-nolisten", "tcp"], pass_fds=[output.fileno()], stderr=subprocess.DEVNULL)
        number = within(10, lambda: read_text(number_file).strip(), 0.05)
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        return self

    def __exit__(self, *error):
        self.process.terminate()
        self.process.wait()
        self.directory.cleanup()


class Velmora:
    """One running Velmora.exe, what form_check sees of it, and the end of it."""

    def __init__(self, environment):
        self.environment = environment
        self.process = subprocess.Popen(["wine", VELMORA], env=environment,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = self.xdotool("search", "--sync", "--name", "^%s$" % TITLE, timeout=30)
        if not found:
            raise RuntimeError("Velmora's window never appeared")
        self.window = found.split()[0]
        self.xdotool("windowfocus", "--sync", self.window)

    def xdotool(self, *arguments, timeout=10):
        result = subprocess.run(["xdotool", *arguments], env=self.environment, timeout=timeout,
                                capture_output=True, text=True)
        return result.stdout.strip()

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def key(self, *names):
        self.xdotool("key", "--delay", "40", *names)

    def form_check(self, what):
        result = subprocess.run(["wine", FORM_CHECK, what], env=self.environment,
                                capture_output=True, timeout=60)
        return result.stdout.decode("latin-1").replace("\r", "").splitlines()

    def state(self):
        lines = self.form_check("state")
        focus = int(lines[0].split()[1])
        texts = [bytes(int(byte, 16) for byte in line.split()[1:]).decode("cp1252")
                 for line in lines if line.startswith("edit")]
        client = [int(number) for number in lines[-1].split()[1:]]
        return focus, texts, client

    def state_when(self, condition):
        """The state once it meets the condition (typing reaches the program asynchronously)."""
        return within(10, lambda: (lambda state: state if condition(state) else None)(self.state()))

    def bar_row(self):
        """The bar's middle row of pixels, read from the X server, left edge to right edge."""
        _, _, (left, top, _, _) = self.state()
        picture = subprocess.run(["xwd", "-root", "-silent"], env=self.environment,
                                 capture_output=True, check=True).stdout
        return read_row(picture, top + BAR_ROW, left + BAR_LEFT, left + BAR_RIGHT)

    def exit_code(self):
        try:
            return self.process.wait(timeout=20)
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


def xlib():
    library = ctypes.CDLL("libX11.so.6")
    library.XOpenDisplay.restype = ctypes.c_void_p
    library.XOpenDisplay.argtypes = [ctypes.c_char_p]
    library.XInternAtom.restype = ctypes.c_ulong
    library.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    library.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
    library.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    library.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    library.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
    library.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    library.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
    library.XFree.argtypes = [ctypes.c_void_p]
    library.XFlush.argtypes = library.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return library


def add_to_keyboard_map(display_name, keysym):
    """Gives the keyboard a key for a character the server's map lacks, before Wine reads the
    map: otherwise xdotool maps a spare key for a moment only, and a program reading the map
    late (as Wine does under load) sees the key without its character. The key is the highest
    keycode that has no keysym at all."""
    x = xlib()
    display = x.XOpenDisplay(display_name.encode())
    first, last, per_keycode = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    x.XDisplayKeycodes(display, ctypes.byref(first), ctypes.byref(last))
    mapping = x.XGetKeyboardMapping(display, first.value, last.value - first.value + 1,
                                    ctypes.byref(per_keycode))
    free = [code for code in range(last.value, first.value - 1, -1)
            if mapping[(code - first.value) * per_keycode.value] == 0]
    x.XFree(mapping)
    if not x.XKeysymToKeycode(display, keysym) and free:
        x.XChangeKeyboardMapping(display, free[0], 1, ctypes.byref(ctypes.c_ulong(keysym)), 1)
    x.XFlush(display)
    x.XCloseDisplay(display)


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
        cls.server = PrivateXServer().__enter__()
        cls.environment = dict(os.environ, DISPLAY=cls.server.name, WINEDEBUG="-all")
        add_to_keyboard_map(cls.server.name, EDIAERESIS)

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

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
        focus, texts, _ = self.velmora.state()
        self.assertEqual((focus, texts), (FIRST_BOX, ["", ""]))
        self.velmora.type("Zoë")
        self.velmora.key("Tab")
        self.velmora.type("Anna")
        self.assertEqual(self.velmora.state_when(lambda s: s[1][1] == "Anna")[:2],
                         (PARTNER_BOX, ["Zoë", "Anna"]))
        self.velmora.key("Tab")
        self.assertEqual(self.velmora.state_when(lambda s: s[0] == HEART)[0], HEART)
        self.velmora.key("Tab")
        self.assertEqual(self.velmora.state_when(lambda s: s[0] == FIRST_BOX)[0], FIRST_BOX)
        self.velmora.key("shift+Tab")
        self.assertEqual(self.velmora.state_when(lambda s: s[0] == HEART)[0], HEART)

        before = self.velmora.bar_row()
        track = before[len(before) // 2]
        self.assertEqual(before[3], track, "the bar starts empty")
        self.velmora.key("space")
        row = within(10, lambda: (lambda r: r if r[3] != track else None)(self.velmora.bar_row()))
        self.assertTrue(row, "the heart did not fill the bar")
        filled, inside = filled_share(row, row[3], track)
        # 78 of 100: the fill covers its share of the inside, to the pixel the platform rounds.
        self.assertLessEqual(abs(filled - inside * 78 / 100), 1, (filled, inside))

        self.velmora.key("Escape")
        self.assertEqual(self.velmora.exit_code(), 0)

    def test_a_name_longer_than_the_box_scrolls_instead_of_stopping(self):
        self.velmora.type(LONG_NAME)
        state = self.velmora.state_when(lambda s: len(s[1][0]) == len(LONG_NAME))
        self.assertTrue(state, "typing stopped at the box's edge")
        self.assertEqual(state[1][0], LONG_NAME)
        self.velmora.key("Escape")
        self.assertEqual(self.velmora.exit_code(), 0)

    def test_alice_and_bob_fill_one_hundredth_of_the_bar(self):
        self.velmora.type("Alice")
        self.velmora.key("Tab")
        self.velmora.type("Bob")
        self.velmora.state_when(lambda s: s[1][1] == "Bob")
        track = self.velmora.bar_row()[200]
        self.velmora.key("Tab", "Return")
        row = within(10, lambda: (lambda r: r if r[3] != track else None)(self.velmora.bar_row()))
        self.assertTrue(row, "Enter on the heart did not fill the bar")
        filled, inside = filled_share(row, row[3], track)
        self.assertLessEqual(abs(filled - inside / 100), 1, (filled, inside))
        self.velmora.key("Escape")
        self.assertEqual(self.velmora.exit_code(), 0)

    def test_a_close_request_from_the_window_manager_ends_with_zero(self):
        send_close_request(self.server.name, self.velmora.window)
        self.assertEqual(self.velmora.exit_code(), 0)

    def test_alt_f4_ends_with_zero(self):
        self.velmora.key("alt+F4")
        self.assertEqual(self.velmora.exit_code(), 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
