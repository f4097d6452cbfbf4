#!/usr/bin/python3
"""The whole program read by a screen reader's own library: velmora on a private Xvfb, inside the
private session bus that CTest's dbus-run-session gives this script, with Debian's AT-SPI bus
launcher (accessibility on) and registry, read through python3-pyatspi and typed into with
xdotool. The tests run in the order written: the last ends the accessibility bus.
Usage: velmora_a11y_test.py VELMORA
"""
import os
import signal
import subprocess
import sys
import unittest

from gi.repository import GLib
from velmora_testing import (ScreenReader, add_keys_to_layout, end_processes, own_session_bus,
                             private_x_server, program_environment, start_accessibility_bus,
                             wait_for, xdotool)

VELMORA = sys.argv.pop(1)
TITLE = "Velmora 2 - Quillbrook Development"
WINDOW_AT = (100, 80)  # where the test moves the window, so screen coordinates mean something
DEADLINE = 15  # seconds any one wait may take before the test fails instead of hanging


def maps_libdbus(process):
    with open(f"/proc/{process.pid}/maps") as maps:
        return "libdbus-1" in maps.read()


def set_accessibility(enabled):
    """The desktop's accessibility switch, as its settings turn it on and off."""
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                    "string:org.a11y.Status", "string:IsEnabled",
                    f"variant:boolean:{'true' if enabled else 'false'}"],
                   check=True, stdout=subprocess.DEVNULL)


class AccessibilityOnX11(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = cls.enterClassContext(private_x_server())
        os.environ["DISPLAY"] = cls.display
        add_keys_to_layout(cls.display, ["ediaeresis"])
        cls.launcher = start_accessibility_bus(DEADLINE)
        cls.addClassCleanup(end_processes, [cls.launcher])
        cls.reader = ScreenReader()
        cls.events = []
        cls.reader.atspi.Registry.registerEventListener(
            cls.remember, "focus:", "object:state-changed:focused", "object:text-changed:insert",
            "object:text-changed:delete", "object:text-caret-moved",
            "object:property-change:accessible-value")

    @classmethod
    def remember(cls, event):
        try:
            cls.events.append((event.type, event.source.name, event.source.getRole(),
                               event.detail1, event.detail2, event.any_data))
        except GLib.GError:  # from a program ended since: its source cannot be asked
            pass

    def start(self, environment=None):
        """velmora on this test's X server and session bus, its window given the keyboard;
        answers the process."""
        velmora = subprocess.Popen([VELMORA], stderr=subprocess.PIPE, env=environment or
                                   program_environment(DISPLAY=self.display, **own_session_bus()))
        self.addCleanup(velmora.stderr.close)
        self.addCleanup(end_processes, [velmora])
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                 str(velmora.pid)], capture_output=True, text=True,
                                timeout=DEADLINE).stdout.split()[0]
        xdotool("windowmove", "--sync", window, str(WINDOW_AT[0]), str(WINDOW_AT[1]))
        # No window manager here: the test gives the window the keyboard, as a click would.
        xdotool("windowfocus", "--sync", window)
        return velmora

    def start_read(self):
        """velmora as the screen reader finds it: the process and its frame."""
        velmora = self.start()
        application = self.settled(lambda: self.reader.application(velmora.pid),
                                   "velmora on the accessibility bus")
        return velmora, application[0]

    def settled(self, condition, what):
        return self.reader.wait_for(condition, what, DEADLINE)

    def states(self, accessible):
        return self.reader.states(accessible)

    def focused(self, accessible, what):
        self.settled(lambda: "focused" in self.states(accessible), what)

    def ends_with_escape(self, velmora):
        xdotool("key", "Escape")
        self.assertEqual(velmora.wait(timeout=DEADLINE), 0, "ends with 0 on Escape")
        self.assertEqual(velmora.stderr.read(), b"", "prints nothing")

    def served_a_copy(self, name):
        """Types a name into the focused box, copies it and reads it back with xclip. The
        program answers the clipboard request from its wait for events, so once xclip has the
        name the program has been idle since its first frame (when it would join the bus) and
        its loop goes on. The positive sign the checks that something did not happen wait
        for."""
        xdotool("type", name)
        xdotool("key", "ctrl+a", "ctrl+c")
        wait_for(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                        capture_output=True,
                                        timeout=DEADLINE).stdout == name.encode(),
                 f"the program serving the copied {name}", DEADLINE, interval=0.05)

    def test_the_tree_its_states_and_where_it_is_on_the_screen(self):
        atspi = self.reader.atspi
        velmora, frame = self.start_read()
        self.assertEqual((frame.getRole(), frame.name), (atspi.ROLE_FRAME, TITLE))
        self.assertEqual([(c.getRole(), c.name) for c in frame],
                         [(atspi.ROLE_PANEL, "Your Name"), (atspi.ROLE_PANEL, "Partner's name"),
                          (atspi.ROLE_PUSH_BUTTON, ""), (atspi.ROLE_PROGRESS_BAR, "")])
        first_group, second_group, heart, bar = list(frame)
        first_box, second_box = first_group[0], second_group[0]
        for group, box in ((first_group, first_box), (second_group, second_box)):
            with self.subTest(group.name):
                self.assertEqual((group.childCount, box.getRole(), box.name),
                                 (1, atspi.ROLE_ENTRY, group.name), "one entry, named by its box")
                relations = {r.getRelationType(): r.getTarget(0) for r in box.getRelationSet()}
                self.assertEqual(relations.get(atspi.RELATION_LABELLED_BY), group)
                relations = {r.getRelationType(): r.getTarget(0) for r in group.getRelationSet()}
                self.assertEqual(relations.get(atspi.RELATION_LABEL_FOR), box)
                self.assertEqual((box.getIndexInParent(), box.parent), (0, group))
        self.assertIsNone(frame.getChildAtIndex(4), "a child index out of range finds nothing")
        self.assertIsNone(frame.getChildAtIndex(-1))

        everywhere = {"enabled", "sensitive", "visible", "showing"}
        self.assertLessEqual(everywhere | {"focusable", "focused", "editable", "single line"},
                             self.states(first_box))
        self.assertNotIn("focused", self.states(second_box))
        self.assertIn("focusable", self.states(second_box))
        self.assertLessEqual(everywhere | {"focusable"}, self.states(heart))
        self.assertNotIn("editable", self.states(heart))
        self.assertLessEqual(everywhere, self.states(bar))
        self.assertNotIn("focusable", self.states(bar), "the bar takes no focus")

        def extents(accessible, coordinates=atspi.DESKTOP_COORDS):
            e = accessible.queryComponent().getExtents(coordinates)
            return (e.x, e.y, e.width, e.height)

        self.assertEqual(extents(frame), (*WINDOW_AT, 469, 86), "the frame on the screen")
        for accessible, (x, y, width, height) in (
                (first_group, (7, 5, 200, 50)), (first_box, (16, 24, 180, 20)),
                (second_box, (277, 24, 180, 20)), (heart, (217, 12, 42, 42)),
                (bar, (7, 65, 461, 20))):
            with self.subTest(f"{accessible.name} {accessible.getRoleName()}"):
                self.assertEqual(extents(accessible),
                                 (WINDOW_AT[0] + x, WINDOW_AT[1] + y, width, height))
                self.assertEqual(extents(accessible, atspi.WINDOW_COORDS), (x, y, width, height))
        self.ends_with_escape(velmora)

    def test_tab_moves_the_focus_and_says_so(self):
        atspi = self.reader.atspi
        velmora, frame = self.start_read()
        first_box, second_box, heart = frame[0][0], frame[1][0], frame[2]
        del self.events[:]
        xdotool("key", "Tab")
        self.settled(lambda: ("focus:", "Partner's name", atspi.ROLE_ENTRY, 0, 0) in
                     [e[:5] for e in self.events], "the focus event on Tab")
        focus_changes = [e[:5] for e in self.events]
        self.assertIn(("object:state-changed:focused", "Your Name", atspi.ROLE_ENTRY, 0, 0),
                      focus_changes, "the first box says it lost the focus")
        self.assertIn(("object:state-changed:focused", "Partner's name", atspi.ROLE_ENTRY, 1, 0),
                      focus_changes, "the second box says it has the focus")
        self.assertIn("focused", self.states(second_box))
        self.assertNotIn("focused", self.states(first_box))
        xdotool("key", "Tab")
        self.settled(lambda: any(e[0] == "focus:" and e[2] == atspi.ROLE_PUSH_BUTTON
                                 for e in self.events), "the focus event for the heart")
        self.assertIn("focused", self.states(heart))
        xdotool("key", "Tab")
        self.focused(first_box, "the focus back in the first box")
        self.ends_with_escape(velmora)

    def test_what_is_typed_is_read_back_with_its_events(self):
        velmora, frame = self.start_read()
        first_box = frame[0][0]
        first_text = first_box.queryText()
        del self.events[:]
        xdotool("type", "--delay", "30", "Zoë")
        self.settled(lambda: first_text.getText(0, -1) == "Zoë", "Zoë in the first box")
        self.assertEqual((first_text.characterCount, first_text.caretOffset), (3, 3),
                         "three characters, the caret after them")
        self.assertEqual(first_text.getText(1, 1000), "oë", "a range past the end is cut")
        self.assertEqual(first_text.getText(7, 9), "")
        inserted = "".join(e[5] for e in self.events if e[0] == "object:text-changed:insert")
        self.assertEqual(inserted, "Zoë", "the insert events carry Z, o and ë")
        self.assertTrue(any(e[0] == "object:text-caret-moved" and e[3] == 3 for e in self.events),
                        "the caret-moved event")
        xdotool("key", "ctrl+a")
        self.settled(lambda: first_text.getNSelections() == 1 and
                     first_text.getSelection(0) == (0, 3), "the whole text selected")
        del self.events[:]
        xdotool("type", "--delay", "30", "Alice")
        self.settled(lambda: first_text.getText(0, -1) == "Alice", "Alice in the first box")
        self.assertIn(("object:text-changed:delete", "Your Name", self.reader.atspi.ROLE_ENTRY, 0,
                       3, "Zoë"), self.events, "the delete event for the replaced Zoë")
        self.ends_with_escape(velmora)

    def test_the_hearts_action_scores_and_the_bar_says_its_value(self):
        atspi = self.reader.atspi
        velmora, frame = self.start_read()
        second_box, heart, bar = frame[1][0], frame[2], frame[3]
        xdotool("type", "--delay", "30", "Alice")
        xdotool("key", "Tab")
        self.focused(second_box, "the focus in the second box")
        xdotool("type", "--delay", "30", "Bob")
        self.settled(lambda: second_box.queryText().getText(0, -1) == "Bob",
                     "Bob in the second box")
        action = heart.queryAction()
        self.assertEqual((action.nActions, action.getName(0)), (1, "click"))
        value = bar.queryValue()
        self.assertEqual((value.minimumValue, value.maximumValue, value.currentValue),
                         (0, 100, 0), "the bar's value: 0 of 0..100")
        del self.events[:]
        self.assertFalse(action.doAction(7), "an action that does not exist does nothing")
        self.assertTrue(action.doAction(0), "the heart's action")
        self.settled(lambda: bar.queryValue().currentValue == 1, "the bar at 1 for Alice and Bob")
        self.settled(lambda: any(e[0] == "object:property-change:accessible-value" and
                                 e[2] == atspi.ROLE_PROGRESS_BAR for e in self.events),
                     "the value-changed event")
        self.assertTrue(maps_libdbus(velmora), "with accessibility on, libdbus is loaded")
        self.ends_with_escape(velmora)

    def test_without_a_session_bus_or_with_accessibility_off_libdbus_is_never_loaded(self):
        self.addCleanup(set_accessibility, True)
        for case, environment in (("without a session bus",
                                   program_environment(DISPLAY=self.display)),
                                  ("with accessibility off", None)):
            with self.subTest(case):
                if environment is None:
                    set_accessibility(False)
                velmora = self.start(environment)
                self.served_a_copy("Ann")
                self.assertFalse(maps_libdbus(velmora))
                self.ends_with_escape(velmora)

    def test_a_stalled_accessibility_bus_never_holds_the_program_up(self):
        # The launcher's child is the accessibility bus's daemon; stopped, it reads nothing,
        # and thousands of events fill the socket. The program answers the keyboard all the
        # same, and the tree is right once the bus reads again.
        bus_daemon = int(subprocess.run(["ps", "-o", "pid=", "--ppid", str(self.launcher.pid)],
                                        capture_output=True, text=True).stdout.split()[0])
        typed = "Romeo" * 300
        for ending in ("resumed", "Escape"):
            with self.subTest(ending):
                velmora, frame = self.start_read()
                os.kill(bus_daemon, signal.SIGSTOP)
                try:
                    xdotool("type", "--delay", "1", typed)
                    if ending == "Escape":
                        self.ends_with_escape(velmora)
                finally:
                    os.kill(bus_daemon, signal.SIGCONT)
                if ending == "resumed":
                    box_text = frame[0][0].queryText()
                    self.settled(lambda: box_text.getText(0, -1) == typed,
                                 "what was typed while the bus was stopped, in the tree")
                    self.ends_with_escape(velmora)

    def test_the_program_outlives_its_accessibility_bus(self):
        velmora, _ = self.start_read()
        self.launcher.terminate()  # it takes the accessibility bus with it
        self.launcher.wait(timeout=DEADLINE)
        self.served_a_copy("Bo")  # its loop went on past the bus's end
        self.assertIsNone(velmora.poll())
        self.ends_with_escape(velmora)


def load_tests(loader, tests, pattern):
    """The tests in the order written: the last one ends the accessibility bus."""
    return unittest.TestSuite(AccessibilityOnX11(name) for name in vars(AccessibilityOnX11)
                              if name.startswith("test_"))


if __name__ == "__main__":
    unittest.main()
