#!/usr/bin/env python3
"""velmora in a pseudo-terminal of 80 x 24, without an X display: time from exec to the first
complete frame, bytes written for one typed character and for a click on the heart, and CPU
ticks and wake-ups over 5 idle seconds. Medians of RUNS runs.

Usage: bench/terminal/run.py [BUILD_DIR] [RUNS]   (default: build, 10; build it first)
"""
import fcntl
import os
import pty
import select
import statistics
import struct
import sys
import termios
import time

# The tests' helpers: reading a program's output up to what is awaited, with a deadline.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
from velmora_testing import WaitedInVain, read_until  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
program = os.path.join(build, "velmora")
FRAME_END = b"\x1b[?2026l"
HEART = "\u2665".encode()


def start():
    """Forks velmora on a new 80 x 24 pty; answers its pid, the master end and the exec time."""
    began = time.monotonic()
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        # Nothing of the caller's desktop: a compositor's socket or an X server there would
        # draw Velmora in a window instead of on this pty.
        desktop = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR")
        environment = {k: v for k, v in os.environ.items() if k not in desktop}
        environment["TERM"] = "xterm-256color"
        os.execve(program, [program], environment)
    return pid, master, began


def read_quiet(master, quiet=0.2):
    """Reads until nothing comes for `quiet` seconds; answers the bytes."""
    output = b""
    while select.select([master], [], [], quiet)[0]:
        output += os.read(master, 65536)
    return output


def first_frame(output):
    # Complete: the heart and the bar's right end are drawn, and the frame is closed.
    return HEART in output and output.rstrip().endswith(FRAME_END) and output.count(b"]") >= 3


def ticks_and_wakeups(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    switches = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                switches += int(line.split()[1])
    return ticks, switches


def one_run(measure_idle):
    pid, master, began = start()
    try:
        read_until(master, first_frame, "a complete frame", 10)
    except WaitedInVain as error:
        raise SystemExit(f"run.py: {error}")
    startup = (time.monotonic() - began) * 1000
    read_quiet(master)
    os.write(master, b"a")
    typed = len(read_quiet(master))
    # The second name, then a click on the heart (row 3, column 34 counted from 1).
    os.write(master, b"\x7fZo\xc3\xab\tAnna")
    read_quiet(master)
    os.write(master, b"\x1b[<0;34;3M\x1b[<0;34;3m")
    click = len(read_quiet(master))
    idle = None
    if measure_idle:
        before = ticks_and_wakeups(pid)
        time.sleep(5)
        after = ticks_and_wakeups(pid)
        idle = (after[0] - before[0], after[1] - before[1])
    os.kill(pid, 15)
    os.waitpid(pid, 0)
    os.close(master)
    return startup, typed, click, idle


def main():
    if not os.access(program, os.X_OK):
        raise SystemExit(f"run.py: {program} is missing: build {build} first")
    results = [one_run(measure_idle=run == 0) for run in range(runs)]
    startups = [result[0] for result in results]
    print(f"first complete frame after exec: median {statistics.median(startups):.2f} ms "
          f"(min {min(startups):.2f}, max {max(startups):.2f}) over {runs} runs")
    print(f"bytes written for one typed character: {statistics.median(r[1] for r in results):.0f}")
    print(f"bytes written for a click on the heart (bar to 78%): "
          f"{statistics.median(r[2] for r in results):.0f}")
    ticks, wakeups = results[0][3]
    print(f"over 5 idle seconds: {ticks} CPU ticks, {wakeups} wake-ups")


main()
