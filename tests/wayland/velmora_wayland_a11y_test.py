#!/usr/bin/python3
# The accessibility bus on Wayland as on X11: velmora on a private headless sway (no X server),
# inside the private session bus that CTest's dbus-run-session gives this script, with
# Debian's AT-SPI bus launcher and registry: a screen reader (python3-pyatspi) finds its frame
# and controls, reads what wtype typed into the first box, and clicks the heart through its
# action. Usage: velmora_wayland_a11y_test.py VELMORA
import subprocess
import sys
import unittest

from velmora_testing import (ScreenReader, end_processes, own_session_bus, private_sway,
                             start_accessibility_bus)

PROGRAM = sys.argv.pop(1)
TITLE = "Velmora 2 - Quillbrook Development"
TIMEOUT = 20  # the machine is loaded; only a broken program waits this long


class AccessibilityOnWayland(unittest.TestCase):
    def setUp(self):
        self.sway = self.enterContext(private_sway())
        launcher = start_accessibility_bus(TIMEOUT)
        self.addCleanup(end_processes, [launcher])

    def test_a_screen_reader_reads_and_works_the_form(self):
        reader = ScreenReader()
        velmora = subprocess.Popen([PROGRAM], env=self.sway.environment(**own_session_bus()),
                                   stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.addCleanup(velmora.stderr.close)
        self.addCleanup(end_processes, [velmora])
        app = reader.wait_for(lambda: reader.application(velmora.pid),
                              "velmora on the accessibility bus", TIMEOUT)
        frame = app[0]
        self.assertEqual((frame.getRole(), frame.name), (reader.atspi.ROLE_FRAME, TITLE))
        self.assertEqual([(child.getRole(), child.name) for child in frame],
                         [(reader.atspi.ROLE_PANEL, "Your Name"),
                          (reader.atspi.ROLE_PANEL, "Partner's name"),
                          (reader.atspi.ROLE_PUSH_BUTTON, ""),
                          (reader.atspi.ROLE_PROGRESS_BAR, "")])
        first_box, second_box = frame[0][0], frame[1][0]
        reader.wait_for(lambda: "focused" in reader.states(first_box),
                        "the focus in the first box", TIMEOUT)

        # Typed on the compositor's keyboard, read back by the screen reader.
        self.sway.run("wtype", "Alice", "-k", "Tab", "Bob")
        reader.wait_for(lambda: second_box.queryText().getText(0, -1) == "Bob",
                        "Bob in the second box", TIMEOUT)
        self.assertEqual(first_box.queryText().getText(0, -1), "Alice")
        self.assertTrue(frame[2].queryAction().doAction(0), "the heart's action")
        reader.wait_for(lambda: frame[3].queryValue().currentValue == 1,
                        "the bar at 1 for Alice and Bob", TIMEOUT)

        self.sway.run("wtype", "-k", "Escape")
        self.assertEqual(velmora.wait(TIMEOUT), 0)
        self.assertEqual(velmora.stderr.read(), b"")


if __name__ == "__main__":
    unittest.main()
