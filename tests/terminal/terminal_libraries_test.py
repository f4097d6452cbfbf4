"""The libraries a terminal run of velmora has mapped: none of the pixel displays' (X11,
Wayland), nor Cairo, FreeType or fontconfig, which only they draw with. Read from
/proc/PID/maps of the running program once its form is on the screen, and again after it has
typed a name and scored, so that a library loaded on the way (to measure text, say) counts
too.
"""
import fcntl
import os
import pty
import re
import signal
import struct
import sys
import termios
import unittest

import velmora_testing

PROGRAM = sys.argv.pop(1)
HEART = "\u2665".encode()

# By the file name's start, as the loader maps them (libX11.so.6, libcairo.so.2, ...).
PIXEL_LIBRARIES = re.compile(
    r"/lib(X11|X[a-z]|xcb|wayland-|xkbcommon|cairo|pixman|freetype|fontconfig)[^/]*\.so")


def mapped_libraries(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return sorted({line.split()[-1] for line in maps if ".so" in line.split()[-1]})


class TerminalLibraries(unittest.TestCase):
    def start(self, environment):
        """velmora on a new 80 x 24 pseudo-terminal, with no compositor and no X server to find
        unless `environment` names one; answers once the form is drawn."""
        settings = velmora_testing.program_environment(TERM="xterm-256color", **environment)
        pid, master = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
            os.execve(PROGRAM, [PROGRAM], settings)
        self.pid, self.master = pid, master
        self.addCleanup(self.stop, pid, master)
        self.output = velmora_testing.read_until(master, lambda out: HEART in out, "the form", 10)

    @staticmethod
    def stop(pid, master):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)
        os.close(master)

    def assert_no_pixel_library(self, when):
        libraries = mapped_libraries(self.pid)
        # Proof that the maps were read at all: the C library is in every run.
        self.assertTrue(any("/libc.so" in name for name in libraries), libraries)
        pixel = [os.path.basename(name) for name in libraries if PIXEL_LIBRARIES.search(name)]
        self.assertFalse(pixel, f"mapped {when}: {' '.join(pixel)}")

    def test_a_terminal_run_maps_no_window_system_cairo_freetype_or_fontconfig(self):
        cases = [
            ("chosen because there is no display", {}),
            ("asked for while an X display is set", {"VELMORA_DISPLAY": "terminal",
                                                     "DISPLAY": ":velmora-none"}),
        ]
        for name, environment in cases:
            with self.subTest(name):
                self.start(environment)
                self.assert_no_pixel_library("with the form shown")
                # Alice, Tab, Bob, Tab to the heart, Space: text measured, the bar drawn.
                os.write(self.master, b"Alice\tBob")
                self.output = velmora_testing.read_until(
                    self.master, lambda out: b"Bob" in out, "the second name", 10, self.output)
                os.write(self.master, b"\t ")
                self.output = velmora_testing.read_until(
                    self.master, lambda out: "\u258b".encode() in out, "the scored bar", 10,
                    self.output)
                self.assert_no_pixel_library("after typing and scoring")
                self.doCleanups()


if __name__ == "__main__":
    unittest.main()
