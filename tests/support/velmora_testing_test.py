"""The Python tests' shared helpers, held to what the tests rely on: a program under test gets
nothing of the caller's desktop or locale, a wait answers what came
or fails naming what did not, a read stops at what is awaited, the private X server is there
for its block only, the layout gains the keys asked for, and with-xvfb hands back the exit code.
"""
import ctypes
import os
import select
import subprocess
import sys
import time
import unittest

from velmora_testing import WaitedInVain, add_keys_to_layout, private_x_server, \
    program_environment, read_until, wait_for, xlib

WITH_XVFB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "with-xvfb")


def server_connection(display_name):
    """A descriptor connected to the X server of that name, whose other end closes when that
    very server ends (whatever server takes its number afterwards)."""
    x = xlib()
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(display_name.encode())
    if not display:
        raise AssertionError(f"cannot connect to {display_name}")
    return os.dup(x.XConnectionNumber(display))  # the display itself is left open, unused


def closed_by_the_server(descriptor, seconds=10):
    """Whether the server's end of the connection closes within the time: everything it had
    to say read, then the end of the stream."""
    deadline = time.monotonic() + seconds
    while select.select([descriptor], [], [], max(0, deadline - time.monotonic()))[0]:
        try:
            if not os.read(descriptor, 65536):
                return True
        except ConnectionResetError:
            return True
    return False


# A command for with-xvfb: says its DISPLAY, and leaves behind a process that holds a
# connection to that server and says "ended" once the server closes it.
REPORT_THE_SERVERS_END = f"""
import os, sys
sys.path.insert(0, {os.path.dirname(os.path.abspath(__file__))!r})
import velmora_testing_test as test
connection = test.server_connection(os.environ["DISPLAY"])
print(os.environ["DISPLAY"], flush=True)
if os.fork() == 0:
    print("ended" if test.closed_by_the_server(connection, 60) else "still there", flush=True)
    os._exit(0)
sys.exit(3)
"""


class ProgramEnvironment(unittest.TestCase):
    def test_leaves_out_the_callers_desktop_and_locale_and_sets_what_the_test_names(self):
        desktop = {"DISPLAY": ":0", "WAYLAND_DISPLAY": "wayland-1", "WAYLAND_SOCKET": "5",
                   "XDG_RUNTIME_DIR": "/run/user/1000", "VELMORA_DISPLAY": "x11",
                   "DBUS_SESSION_BUS_ADDRESS": "unix:path=/run/user/1000/bus",
                   "LANG": "ru_RU.UTF-8", "LC_ALL": "pl_PL.UTF-8", "LC_CTYPE": "el_GR.UTF-8",
                   "VELMORA_CODE_PAGE": "1257", "VELMORA_KEPT": "yes"}
        saved = dict(os.environ)
        self.addCleanup(lambda: (os.environ.clear(), os.environ.update(saved)))
        os.environ.update(desktop)
        given = program_environment(DISPLAY=":42", VELMORA_KEPT="changed")
        for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DBUS_SESSION_BUS_ADDRESS",
                     "VELMORA_DISPLAY", "LC_ALL", "LC_CTYPE", "VELMORA_CODE_PAGE"):
            self.assertNotIn(name, given)
        self.assertEqual((given["DISPLAY"], given["VELMORA_KEPT"], given["LANG"]),
                         (":42", "changed", "C.UTF-8"))
        self.assertTrue(os.path.isdir(given["XDG_RUNTIME_DIR"]))
        self.assertEqual(os.listdir(given["XDG_RUNTIME_DIR"]), [])
        self.assertNotEqual(given["XDG_RUNTIME_DIR"], "/run/user/1000")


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
            connection = server_connection(name)
            self.addCleanup(os.close, connection)
            self.assertEqual(os.environ.get("DISPLAY"), display_before)
        self.assertTrue(closed_by_the_server(connection), "the server ends with the block")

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
        # The output ends when the command's leftover process does, after the server's end.
        result = subprocess.run([WITH_XVFB, sys.executable, "-c", REPORT_THE_SERVERS_END],
                                capture_output=True, text=True, timeout=90)
        self.assertEqual(result.returncode, 3, result.stderr)
        name, ending = result.stdout.split()
        self.assertRegex(name, r"^:\d+$")
        self.assertNotEqual(name, os.environ.get("DISPLAY"))
        self.assertEqual(ending, "ended", "the server ends with the command")

    def test_a_command_ended_by_a_signal_is_128_and_the_signal(self):
        result = subprocess.run([WITH_XVFB, "sh", "-c", "kill -TERM $$"], timeout=60)
        self.assertEqual(result.returncode, 128 + 15)

    def test_without_a_command_it_says_how_to_use_it(self):
        result = subprocess.run([WITH_XVFB], capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn("usage: with-xvfb COMMAND", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
