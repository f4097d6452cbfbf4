"""The whole velmora program on a real Wayland compositor, with no X server anywhere: headless
sway, typed into with wtype, clicked through sway's seat with a pointer device of our own,
read back from the compositor's pixels (grim) and its tree (swaymsg), its clipboard fed and
read by wl-copy and wl-paste, and its exit code checked.
Each wtype run is a keyboard of its own, with a keymap of its own, on a seat that always has
one keyboard more (velmora_testing.HeldKeyboard).
"""
import os
import socket
import subprocess
import sys
import tempfile
import unittest

import velmora_testing
from velmora_testing import (InputMethod, StalledClipboardOwner, VirtualPointer, private_sway,
                             wait_for)

PROGRAM = sys.argv.pop(1)
APPLICATION_ID = "be.quillbrook.velmora"
TITLE = "Velmora 2 - Quillbrook Development"
# The form's client area, as the program asks for it.
CLIENT_SIZE = (469, 86)
# Points in the client area, as in the X11 test.
FIRST_BOX = (100, 34)
HEART = (238, 33)
# The inside of each box (x, y, width, height), where its text shows.
FIRST_BOX_TEXT = (20, 28, 176, 12)
SECOND_BOX_TEXT = (281, 28, 176, 12)
# What an edit box takes, unless told otherwise: the form's boxes are not.
BOX_LIMIT = 32767
# More text-dark pixels than the caret has (one column of a line's height): the box has text.
SOME_TEXT = 40
BAR_ROW = 75
# The bar's colours, from the drawing theme: the filled part and the empty track.
BAR_FILL = 0x06B025
BAR_TRACK = 0xE6E6E6
# Our own title bar, where the compositor draws none: its height and its colour when active.
TITLE_BAR_HEIGHT = 24
TITLE_BAR = 0x285577
# The layout sway's single output makes (tests/support: SWAY_CONFIGURATION).
LAYOUT = (1024, 768)
# How long the program may take to show, change or end (the machine is loaded).
TIMEOUT = 20


class Velmora:
    """One running velmora on a compositor, its window's place, and the end of it."""

    def __init__(self, sway, **environment):
        self.sway = sway
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([PROGRAM], env=sway.environment(**environment),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self.errors)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.errors.close()

    def error_output(self):
        self.errors.seek(0)
        return self.errors.read().decode(errors="replace")

    def view(self):
        views = [view for view in self.sway.views() if view[0] == APPLICATION_ID]
        return views[0] if views else None

    def wait_for_form(self):
        """The window, shown and painted: its client area (x, y, width, height) on the screen."""
        def painted():
            view = self.view()
            return view and view[2][2] > 0 and self._bar(view[2])[1] > 0 and view[2]
        self.area = wait_for(painted, "the painted form", TIMEOUT, evidence=self.error_output)
        return self.area

    def _bar(self, area):
        row = self.sway.pixels(area[0], area[1] + BAR_ROW, CLIENT_SIZE[0], 1)[0]
        return sum(p == BAR_FILL for p in row), sum(p == BAR_TRACK for p in row)

    def bar_percent(self):
        filled, empty = self._bar(self.area)
        track = filled + empty
        return -1 if track == 0 else (200 * filled + track) // (2 * track)  # rounded

    def box_pixels(self, box):
        """The screen's pixels inside a box, rows of 0xRRGGBB."""
        x, y, width, height = box
        return self.sway.pixels(self.area[0] + x, self.area[1] + y, width, height)

    def dark_pixels(self, box):
        """How many pixels inside a box are text-dark: its contents, seen on the screen."""
        return sum(sum(1 for p in row if max(p >> 16, p >> 8 & 0xFF, p & 0xFF) < 0x60)
                   for row in self.box_pixels(box))

    def type(self, *arguments):
        self.sway.run("wtype", *arguments)

    def click(self, point):
        x, y = self.area[0] + point[0], self.area[1] + point[1]
        self.sway.swaymsg("seat", "seat0", "cursor", "set", str(x), str(y))
        self.sway.swaymsg("seat", "seat0", "cursor", "press", "button1")
        self.sway.swaymsg("seat", "seat0", "cursor", "release", "button1")

    def wait_for_bar(self, percent):
        wait_for(lambda: self.bar_percent() == percent, f"the bar at {percent}%", TIMEOUT,
                 evidence=lambda: f"{self.bar_percent()}%")

    def wait_for_text(self, box, what):
        wait_for(lambda: self.dark_pixels(box) > SOME_TEXT, what, TIMEOUT)

    def wait_for_exit(self):
        try:
            return self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            return None


class VelmoraOnWayland(unittest.TestCase):
    def setUp(self):
        self.sway = self.enterContext(private_sway())

    def paste(self):
        """The clipboard's text as wl-paste reads it; empty when there is none."""
        try:  # an owner that never writes would keep wl-paste waiting
            read = subprocess.run(["wl-paste", "-n"], env=self.sway.environment(),
                                  capture_output=True, text=True, timeout=5)
        except subprocess.TimeoutExpired:
            return ""
        return read.stdout if read.returncode == 0 else ""

    def start(self, **environment):
        velmora = Velmora(self.sway, **environment)
        self.addCleanup(velmora.close)
        velmora.wait_for_form()
        return velmora

    def test_window_has_title_app_id_and_the_size_asked_without_any_x_server(self):
        velmora = self.start()
        app_id, title, area = velmora.view()
        self.assertEqual((app_id, title), (APPLICATION_ID, TITLE))
        self.assertEqual(area[2:], CLIENT_SIZE)
        self.assertIsNone(velmora_testing.environment_of(velmora.process.pid).get("DISPLAY"),
                          "Velmora's own DISPLAY")
        # Server-side decorations asked for through xdg-decoration: sway draws the title bar
        # above the client area, in its own colours.
        self.assertEqual(self.sway.swaymsg("-t", "get_tree").count('"border": "normal"'), 1)

    def test_wayland_comes_before_x11_unless_x11_is_forced(self):
        # No X server answers on this display: the window must not need one.
        velmora = self.start(DISPLAY=":4242")
        self.assertEqual(velmora.view()[0], APPLICATION_ID)
        forced = subprocess.run([PROGRAM], env=self.sway.environment(DISPLAY=":4242",
                                                                     VELMORA_DISPLAY="x11"),
                                capture_output=True, text=True, stdin=subprocess.DEVNULL,
                                timeout=TIMEOUT)
        self.assertEqual(forced.returncode, 1)
        self.assertIn(":4242", forced.stderr)

    def test_typed_names_with_a_dead_key_tab_order_and_space_on_the_heart_fill_78(self):
        velmora = self.start()
        # The focus starts in the first box.
        velmora.type("Zo", "-k", "dead_diaeresis", "-k", "e")
        velmora.wait_for_text(FIRST_BOX_TEXT, "Zoë in the first box")
        self.assertEqual(velmora.dark_pixels(SECOND_BOX_TEXT), 0)
        # Tab to the second box; Shift+Tab twice goes backwards, through the first box round
        # to the heart, the last tab stop (Tab alone would leave the focus in the first box).
        velmora.type("-k", "Tab", "Anna", "-M", "shift", "-k", "Tab", "-k", "Tab", "-m", "shift")
        velmora.wait_for_text(SECOND_BOX_TEXT, "Anna in the second box")
        velmora.type("-k", "space")
        velmora.wait_for_bar(78)
        velmora.type("-k", "Escape")
        self.assertEqual(velmora.wait_for_exit(), 0, velmora.error_output())

    def test_what_the_input_method_commits_is_typed_into_the_box(self):
        velmora = self.start()
        input_method = InputMethod(self.sway)
        self.addCleanup(input_method.close)
        input_method.commit_when_active("Zo\u00eb")
        velmora.wait_for_text(FIRST_BOX_TEXT, "Zoë from the input method")
        velmora.type("-k", "Tab", "Anna", "-M", "shift", "-k", "Tab", "-k", "Tab", "-m", "shift",
                     "-k", "space")
        velmora.wait_for_bar(78)

    def test_a_click_on_the_heart_scores(self):
        velmora = self.start()
        pointer = VirtualPointer(self.sway)
        self.addCleanup(pointer.close)
        velmora.type("Alice", "-k", "Tab", "Bob")
        velmora.wait_for_text(SECOND_BOX_TEXT, "Bob in the second box")
        velmora.click(HEART)
        velmora.wait_for_bar(1)

    def test_the_pointer_is_the_arrow_over_the_heart_and_the_text_beam_over_a_box(self):
        velmora = self.start()
        pointer = VirtualPointer(self.sway)
        self.addCleanup(pointer.close)
        x, y = velmora.area[:2]

        def pointer_at(point):
            self.sway.swaymsg("seat", "seat0", "cursor", "set", str(x + point[0]),
                              str(y + point[1]))

        def around(point):
            """The screen around a point of the window, from one picture: what lies above it
            (which only the I-beam, centred on its hot spot, covers) and what lies right of and
            below it (which the arrow, hanging from its tip, covers)."""
            picture = self.sway.pixels(x + point[0] - 1, y + point[1] - 7, 6, 18)
            return [row[:3] for row in picture[:4]], [row[2:] for row in picture[10:]]

        # The window's own pixels there, the pointer far away (sway moves it before it answers).
        pointer_at((velmora.area[2] + 100, velmora.area[3] + 100))
        bare = {point: around(point) for point in (HEART, FIRST_BOX)}
        pointer_at(FIRST_BOX)
        wait_for(lambda: around(FIRST_BOX)[0] != bare[FIRST_BOX][0],
                 "the text beam over the first box", TIMEOUT)
        def arrow_alone():
            above, below = around(HEART)
            return above == bare[HEART][0] and below != bare[HEART][1]

        # Straight from the box to the heart: until Velmora sets the arrow, the pointer is the
        # beam it had, so only the arrow makes this picture.
        pointer_at(HEART)
        wait_for(arrow_alone, "the arrow over the heart, and nothing of the beam above it",
                 TIMEOUT)

    def test_a_held_key_repeats_and_copying_reaches_wl_paste(self):
        velmora = self.start()
        # sway's keyboards repeat after 600 ms, 25 a second; the key is held for two seconds.
        velmora.type("-P", "a", "-s", "2000", "-p", "a")
        velmora.type("-M", "ctrl", "-k", "a", "-k", "c", "-m", "ctrl")
        copied = wait_for(lambda: self.paste().strip("a") == "" and self.paste(),
                          "the held key's letters on the clipboard", TIMEOUT, evidence=self.paste)
        self.assertGreater(len(copied), 2)

    def test_paste_from_wl_copy_and_of_our_own_copy(self):
        velmora = self.start()
        self.sway.copy("Zo\u00eb")
        velmora.type("-M", "ctrl", "-k", "v", "-m", "ctrl", "-k", "Tab", "Anna")
        # Our own copy, pasted back twice: answered from memory, not by waiting on ourselves.
        velmora.type("-M", "ctrl", "-k", "a", "-k", "c", "-k", "v", "-k", "v", "-k", "a", "-k",
                     "c", "-m", "ctrl")
        wait_for(lambda: self.paste() == "AnnaAnna", "AnnaAnna copied", TIMEOUT,
                 evidence=self.paste)
        # The first box holds what wl-copy offered.
        velmora.type("-M", "ctrl", "-k", "a", "-m", "ctrl", "Anna",
                     "-M", "shift", "-k", "Tab", "-k", "Tab", "-m", "shift", "-k", "space")
        velmora.wait_for_bar(78)

    def test_an_owner_that_stalls_or_leaves_costs_a_paste_not_the_program(self):
        for leaves in (False, True):
            with self.subTest(leaves=leaves):
                velmora = Velmora(self.sway)
                self.addCleanup(velmora.close)
                velmora.wait_for_form()
                owner = StalledClipboardOwner(self.sway)
                if leaves:
                    owner.close()
                else:
                    self.addCleanup(owner.close)
                # The paste gives up at its deadline; the keys typed meanwhile, by this keyboard
                # and by one that comes while the paste waits, come after it.
                velmora.type("-M", "ctrl", "-k", "v", "-m", "ctrl", "Ab")
                velmora.type("-M", "ctrl", "-k", "a", "-k", "c", "-m", "ctrl")
                wait_for(lambda: self.paste() == "Ab", "Ab alone copied", TIMEOUT,
                         evidence=self.paste)
                velmora.type("-k", "Escape")
                self.assertEqual(velmora.wait_for_exit(), 0, velmora.error_output())

    def test_a_large_paste_is_cut_to_the_box_and_copies_back(self):
        velmora = self.start()
        text = "x" * 200_000
        self.sway.copy(text)
        velmora.type("-M", "ctrl", "-k", "v", "-k", "a", "-k", "c", "-m", "ctrl")
        copied = wait_for(lambda: self.paste() != text and self.paste(),
                          "the box's text on the clipboard", TIMEOUT)
        self.assertEqual(copied, text[:BOX_LIMIT])

    def wait_for_text_painted_at_2(self, velmora, area):
        """Waits until the first box, in the window's client area (x, y, width, height) on a
        scale-2 output, shows its text painted at scale 2."""
        x, y, width, height = area
        self.assertEqual((width, height), CLIENT_SIZE, "the same size in logical pixels")
        box = FIRST_BOX_TEXT

        def sharp_text():
            pixels = self.sway.pixels(x + box[0], y + box[1], box[2], box[3])
            if (len(pixels[0]), len(pixels)) != (2 * box[2], 2 * box[3]):
                return False
            # Painted at 2, not a picture painted at 1 and enlarged: blocks of 2 x 2 pixels
            # differ within (enlarging by copying makes them alike), and the caret, one logical
            # pixel wide, is pure black (enlarging by blending greys it).
            uneven = sum(len({pixels[row][column], pixels[row + 1][column],
                              pixels[row][column + 1], pixels[row + 1][column + 1]}) > 1
                         for row in range(0, len(pixels), 2)
                         for column in range(0, len(pixels[0]), 2))
            black = sum(row.count(0) for row in pixels)
            return uneven > 0 and black > 0 and (uneven, black)

        wait_for(sharp_text, "the text painted at scale 2", TIMEOUT,
                 evidence=lambda: self.sway.swaymsg("-t", "get_outputs"))

    def test_at_scale_2_the_window_has_twice_the_pixels_and_sharp_text(self):
        velmora = self.start()
        velmora.type("Zo")
        velmora.wait_for_text(FIRST_BOX_TEXT, "Zo")
        self.sway.swaymsg("output", "HEADLESS-1", "scale", "2")
        # Sway leaves a floating window where it was, now partly outside the smaller layout.
        self.sway.swaymsg(f'[app_id="{APPLICATION_ID}"]', "move", "position", "0", "0")
        area = wait_for(lambda: velmora.view()[2][:2] != velmora.area[:2] and velmora.view()[2],
                        "the window moved", TIMEOUT)
        self.wait_for_text_painted_at_2(velmora, area)
        velmora.type("-k", "Escape")
        self.assertEqual(velmora.wait_for_exit(), 0, velmora.error_output())

    def test_moved_to_a_scale_2_monitor_the_window_is_painted_at_2(self):
        velmora = self.start()
        velmora.type("Zo")
        velmora.wait_for_text(FIRST_BOX_TEXT, "Zo")
        before = velmora.box_pixels(FIRST_BOX_TEXT)
        # A second monitor, right of the first (sway places it at x 1024), at scale 2.
        self.sway.swaymsg("create_output")
        self.sway.swaymsg("output", "HEADLESS-2", "scale", "2")
        self.sway.swaymsg(f'[app_id="{APPLICATION_ID}"]', "move", "container", "to", "output",
                          "HEADLESS-2")
        area = wait_for(lambda: velmora.view()[2][0] >= LAYOUT[0] and velmora.view()[2],
                        "the window on the second monitor", TIMEOUT)
        self.wait_for_text_painted_at_2(velmora, area)
        # Back on the first monitor (and given the focus again, which stayed on the second),
        # it is painted at 1 again: the very pixels it had, not a picture at 2 made smaller.
        self.sway.swaymsg(f'[app_id="{APPLICATION_ID}"]', "move", "container", "to", "output",
                          "HEADLESS-1")
        velmora.area = wait_for(lambda: velmora.view()[2][0] < LAYOUT[0] and velmora.view()[2],
                                "the window back on the first monitor", TIMEOUT)
        self.sway.swaymsg(f'[app_id="{APPLICATION_ID}"]', "focus")
        wait_for(lambda: velmora.box_pixels(FIRST_BOX_TEXT) == before,
                 "the box as it was before, painted at 1", TIMEOUT)
        velmora.type("-k", "Escape")
        self.assertEqual(velmora.wait_for_exit(), 0, velmora.error_output())

    def test_where_the_compositor_draws_no_title_bar_ours_moves_and_closes_the_window(self):
        velmora = self.start()
        pointer = VirtualPointer(self.sway)
        self.addCleanup(pointer.close)
        # Sway's `border csd` answers xdg-decoration with "client side", as GNOME's absence of
        # it does.
        self.sway.swaymsg(f'[app_id="{APPLICATION_ID}"]', "border", "csd")
        x, y, width, height = wait_for(
            lambda: velmora.view()[2][3] == CLIENT_SIZE[1] + TITLE_BAR_HEIGHT and velmora.view()[2],
            "the window with our title bar", TIMEOUT, evidence=velmora.view)
        self.assertEqual(width, CLIENT_SIZE[0])
        wait_for(lambda: self.sway.pixels(x + 4, y + 2, 1, 1)[0][0] == TITLE_BAR,
                 "the title bar's colour", TIMEOUT)
        # The form is below it, unmoved in its own coordinates.
        velmora.area = (x, y + TITLE_BAR_HEIGHT, *CLIENT_SIZE)
        self.assertGreater(velmora._bar(velmora.area)[1], 0)
        # Dragged by the bar: the compositor moves the window once it has our move request,
        # which comes a round trip after the press; each step moves the pointer further.
        pointer.move_to((x + 100, y + 12), LAYOUT)
        pointer.press()
        steps = iter(range(1, 1000))
        moved = wait_for(lambda: pointer.move_to((x + 100 + next(steps), y + 12 + 40), LAYOUT)
                         or velmora.view()[2][:2] != (x, y) and velmora.view()[2],
                         "the window following the dragged title bar", TIMEOUT)
        pointer.press(False)
        self.assertGreater(moved[0], x)
        # The button at the bar's right end closes it, as the compositor's close does.
        velmora.area = (moved[0], moved[1] + TITLE_BAR_HEIGHT, *CLIENT_SIZE)
        velmora.click((CLIENT_SIZE[0] - TITLE_BAR_HEIGHT // 2, -TITLE_BAR_HEIGHT // 2))
        self.assertEqual(velmora.wait_for_exit(), 0, velmora.error_output())

    def test_alt_f4_closes_it_with_alt_from_the_modifiers_alone(self):
        # wtype sends Alt as the compositor's modifier state, with no key of its own.
        velmora = self.start()
        velmora.type("-M", "alt", "-k", "F4", "-m", "alt")
        self.assertEqual(velmora.wait_for_exit(), 0, velmora.error_output())

    def test_the_compositors_close_ends_it_with_zero(self):
        velmora = self.start()
        self.sway.swaymsg(f'[app_id="{APPLICATION_ID}"]', "kill")
        self.assertEqual(velmora.wait_for_exit(), 0, velmora.error_output())

    def test_the_compositor_killed_mid_run_ends_it_with_one_and_one_line(self):
        velmora = self.start()
        self.sway.process.kill()
        self.assertEqual(velmora.wait_for_exit(), 1, velmora.error_output())
        self.assertRegex(velmora.error_output(),
                         r"^velmora: the Wayland compositor closed the connection\n$")


class StartingWithoutACompositor(unittest.TestCase):
    def test_a_compositor_that_never_answers_ends_it_with_one(self):
        directory = self.enterContext(tempfile.TemporaryDirectory())
        silent = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.addCleanup(silent.close)
        silent.bind(os.path.join(directory, "wayland-silent"))
        silent.listen()
        environment = velmora_testing.program_environment(XDG_RUNTIME_DIR=directory,
                                                          WAYLAND_DISPLAY="wayland-silent")
        ended = subprocess.run([PROGRAM], env=environment, capture_output=True, text=True,
                               stdin=subprocess.DEVNULL, timeout=TIMEOUT)
        self.assertEqual(ended.returncode, 1)
        self.assertEqual(ended.stderr, 'velmora: the Wayland compositor "wayland-silent" did '
                                       "not answer within 5 seconds\n")

    def test_forcing_wayland_where_there_is_none_says_so(self):
        directory = self.enterContext(tempfile.TemporaryDirectory())
        environment = velmora_testing.program_environment(
            XDG_RUNTIME_DIR=directory, WAYLAND_DISPLAY="wayland-9", VELMORA_DISPLAY="wayland")
        ended = subprocess.run([PROGRAM], env=environment, capture_output=True, text=True,
                               stdin=subprocess.DEVNULL, timeout=TIMEOUT)
        self.assertEqual((ended.returncode, ended.stderr),
                         (1, 'velmora: no Wayland compositor answers on "wayland-9"\n'))


if __name__ == "__main__":
    unittest.main()
