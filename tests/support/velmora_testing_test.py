"""The Python tests' shared helpers, held to what the tests rely on: a wait answers what came
or fails naming what did not, a read stops at what is awaited, the private X server is there
for its block only, the layout gains the keys asked for, and with-xvfb hands back the exit code.
"""
import os
import subprocess
import sys
import time
import unittest

from velmora_testing import WaitedInVain, add_keys_to_layout, private_x_server, read_until, \
    wait_for, xlib

WITH_XVFB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "with-xvfb")


def can_connect(display_name):
    x = xlib()
    display = x.XOpenDisplay(display_name.encode())
    if display:
        x.XCloseDisplay(display)
    return bool(display)


class WaitFor(unittest.TestCase):
    def test_answers_what_the_condition_answered_once_true(self):
        answers = iter([None, "", "there"])
        self.assertEqual(wait_for(lambda: next(answers), "the third answer", 5), "there")

    def test_fails_naming_what_did_not_happen_with_its_evidence_after_the_time(self):
        started = time.monotonic()
        with self.assertRaises(AssertionError) as raised:
            wait_for(lambda: False, "the bar at 78%", 0.3, evidence=lambda: "the screen: empty")
        self.assertGreaterEqual(time.monotonic() - started, 0.3)
        self.assertIsInstance(raised.exception, WaitedInVain)
        self.assertEqual(str(raised.exception),
                         "waited 0.3 s in vain for the bar at 78%; the screen: empty")


class ReadUntil(unittest.TestCase):
    def setUp(self):
        self.read_end, self.write_end = os.pipe()
        self.addCleanup(os.close, self.read_end)

    def test_reads_across_writes_onto_what_was_read_before(self):
        os.write(self.write_end, b"first ")
        os.write(self.write_end, b"frame\x1b[?2026l")
        output = read_until(self.read_end, lambda out: out.endswith(b"\x1b[?2026l"), "the end",
                            5, b"before ")
        self.assertEqual(output, b"before first frame\x1b[?2026l")
        os.close(self.write_end)

    def test_fails_when_nothing_comes_in_time(self):
        os.write(self.write_end, b"partial")
        with self.assertRaisesRegex(WaitedInVain, "in vain for the frame's end; read b'partial'"):
            read_until(self.read_end, lambda out: b"end" in out, "the frame's end", 0.2)
        os.close(self.write_end)

    def test_fails_when_the_other_end_closes_first(self):
        os.write(self.write_end, b"bye")
        os.close(self.write_end)
        with self.assertRaisesRegex(WaitedInVain, "closed before the frame's end"):
            read_until(self.read_end, lambda out: b"end" in out, "the frame's end", 5)


class PrivateXServer(unittest.TestCase):
    def test_is_there_for_its_block_only_and_leaves_display_alone(self):
        display_before = os.environ.get("DISPLAY")
        with private_x_server() as name:
            self.assertRegex(name, r"^:\d+$")
            self.assertTrue(can_connect(name))
            self.assertEqual(os.environ.get("DISPLAY"), display_before)
        self.assertFalse(can_connect(name))

    def test_the_layout_gains_missing_keys_once_and_keeps_present_ones(self):
        with private_x_server() as name:
            x = xlib()

            def keycodes(*keysym_names):
                """Each keysym's keycode as a fresh client sees the map (0: none)."""
                display = x.XOpenDisplay(name.encode())
                found = [x.XKeysymToKeycode(display, x.XStringToKeysym(keysym.encode()))
                         for keysym in keysym_names]
                x.XCloseDisplay(display)
                return found

            [a_before] = keycodes("a")
            self.assertEqual(keycodes("ediaeresis", "Greek_alpha"), [0, 0],
                             "the server's map lacks them")
            add_keys_to_layout(name, ["ediaeresis", "a", "Greek_alpha"])
            ediaeresis, greek_alpha, a_after = keycodes("ediaeresis", "Greek_alpha", "a")
            self.assertNotEqual(ediaeresis, 0)
            self.assertNotEqual(greek_alpha, 0)
            self.assertNotEqual(ediaeresis, greek_alpha)
            self.assertEqual(a_after, a_before, "a key already there stays where it is")


class WithXvfb(unittest.TestCase):
    def test_runs_the_command_on_its_own_server_and_hands_back_its_exit_code(self):
        result = subprocess.run([WITH_XVFB, "sh", "-c", 'echo "$DISPLAY"; exit 3'],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 3)
        name = result.stdout.strip()
        self.assertRegex(name, r"^:\d+$")
        self.assertNotEqual(name, os.environ.get("DISPLAY"))
        self.assertFalse(can_connect(name), "the server ends with the command")

    def test_a_command_ended_by_a_signal_is_128_and_the_signal(self):
        result = subprocess.run([WITH_XVFB, "sh", "-c", "kill -TERM $$"], timeout=60)
        self.assertEqual(result.returncode, 128 + 15)

    def test_without_a_command_it_says_how_to_use_it(self):
        result = subprocess.run([WITH_XVFB], capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn("usage: with-xvfb COMMAND", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
