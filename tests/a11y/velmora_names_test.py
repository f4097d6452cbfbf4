#!/usr/bin/python3
"""Names outside Western Europe typed as their users type them: velmora on a private Xvfb with a
Polish, then a Russian keyboard layout (setxkbmap) and locale (built by localedef into a private
LOCPATH, so the machine needs no generated locales), read back through the screen readers'
library (python3-pyatspi) on a private accessibility bus and through the X clipboard (xclip).
Each name must reach the box unchanged, score as the bytes of the locale's code page say
(1250, 1251: worked out here from Python's codecs of the published tables, not by velmora),
and come back unchanged through the clipboard and the accessibility text.
Usage: velmora_names_test.py VELMORA
"""
import math
import os
import subprocess
import sys
import tempfile
import unittest

from velmora_testing import (ScreenReader, add_keys_to_layout, end_processes, own_session_bus,
                             private_x_server, program_environment, start_accessibility_bus,
                             xdotool)

VELMORA = sys.argv.pop(1)
DEADLINE = 15

# name, keyboard layout, locale, code page
CASES = [("\u0141ukasz", "pl", "pl_PL", 1250),
         ("\u041d\u0430\u0442\u0430\u0448\u0430", "ru", "ru_RU", 1251)]


def expected_score(first, partner, code_page):
    """The rule on the code page's bytes: signed bytes summed (these names hold no space and
    no A-Z), times 53, remainder by 100 with the sign of the product, as C++ takes it."""
    total = sum(byte - 256 if byte >= 128 else byte
                for byte in (first + partner).encode(f"cp{code_page}"))
    return int(math.fmod(total * 53, 100))


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          timeout=DEADLINE).stdout.decode()


class NamesInTheirOwnLayoutsAndLocales(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.locales = cls.enterClassContext(tempfile.TemporaryDirectory())
        for _, _, locale, _ in CASES:
            subprocess.run(["localedef", "-i", locale, "-f", "UTF-8",
                            os.path.join(cls.locales, locale + ".UTF-8")], check=True)
        os.environ["DISPLAY"] = cls.enterClassContext(private_x_server())
        cls.addClassCleanup(end_processes, [start_accessibility_bus(DEADLINE)])
        cls.reader = ScreenReader()

    def start(self, locale):
        """velmora in the locale, its window given the keyboard; answers the process and its
        frame as the screen reader sees it."""
        environment = program_environment(DISPLAY=os.environ["DISPLAY"], **own_session_bus(),
                                          LANG=locale + ".UTF-8", LOCPATH=self.locales)
        velmora = subprocess.Popen([VELMORA], stderr=subprocess.PIPE, env=environment)
        self.addCleanup(velmora.stderr.close)
        self.addCleanup(end_processes, [velmora])
        application = self.reader.wait_for(lambda: self.reader.application(velmora.pid),
                                           f"velmora in {locale} on the accessibility bus",
                                           DEADLINE)
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                 str(velmora.pid)], capture_output=True, text=True,
                                timeout=DEADLINE).stdout.split()[0]
        xdotool("windowfocus", "--sync", window)
        return velmora, application[0]

    def focused(self, accessible, what):
        self.reader.wait_for(lambda: "focused" in self.reader.states(accessible), what, DEADLINE)

    def text_is(self, box, text, what):
        self.reader.wait_for(lambda: box.queryText().getText(0, -1) == text, what, DEADLINE)

    def test_a_name_is_typed_scored_copied_and_pasted_unchanged(self):
        for name, layout, locale, code_page in CASES:
            with self.subTest(locale):
                subprocess.run(["setxkbmap", "-layout", layout], check=True)
                # Ctrl+A, Ctrl+C and Ctrl+V need their letters, which the Russian layout has
                # not.
                add_keys_to_layout(os.environ["DISPLAY"], ["a", "c", "n", "v", "q"])
                velmora, frame = self.start(locale)
                first_group, second_group, _, bar = list(frame)
                first_box, second_box = first_group[0], second_group[0]
                # A key the program has handled proves that what follows reaches it.
                xdotool("key", "Tab")
                self.focused(second_box, "the focus in the second box")
                xdotool("type", "--delay", "30", name)
                self.text_is(second_box, name, f"{name} in the box")
                self.assertEqual(second_box.queryText().characterCount, len(name),
                                 "one character per letter")
                xdotool("key", "shift+Tab")
                self.focused(first_box, "the focus in the first box")
                xdotool("type", "--delay", "30", "anna")
                self.text_is(first_box, "anna", "anna in the first box")
                xdotool("key", "Tab", "Tab", "space")
                percent = expected_score("anna", name, code_page)
                self.assertGreater(percent, 0, "a score the bar can show")
                self.reader.wait_for(lambda: bar.queryValue().currentValue == percent,
                                     f"the bar at {percent} for anna and {name}", DEADLINE)

                # Out through the clipboard, and back in from another client into the first
                # box.
                xdotool("key", "shift+Tab")
                self.focused(second_box, "the focus back in the box")
                xdotool("key", "ctrl+a", "ctrl+c")
                self.reader.wait_for(lambda: clipboard() == name, f"{name} on the clipboard",
                                     DEADLINE)
                subprocess.run(["xclip", "-selection", "clipboard", "-i", "-loops", "1"],
                               input=name.encode(), check=True, timeout=DEADLINE)
                xdotool("key", "shift+Tab")
                self.focused(first_box, "the focus in the first box")
                xdotool("key", "ctrl+a", "ctrl+v")
                self.text_is(first_box, name, f"{name} pasted back unchanged")

                # Ctrl+C with nothing selected ends the program only in the terminal: here
                # the keys after it are handled (Tab into the second box selects its text,
                # which the q then replaces), and it is still there after them.
                xdotool("key", "ctrl+c", "Tab", "Tab", "ctrl+c", "Tab", "Tab", "q")
                self.text_is(second_box, "q", "the keys after Ctrl+C handled")
                self.assertIsNone(velmora.poll(), "Ctrl+C in the window ends nothing")
                xdotool("key", "Escape")
                self.assertEqual(velmora.wait(timeout=DEADLINE), 0, "ends with 0 on Escape")
                self.assertEqual(velmora.stderr.read(), b"", "prints nothing")


if __name__ == "__main__":
    unittest.main()
