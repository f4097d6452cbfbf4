#!/usr/bin/env python3
"""Velmora on Wayland beside Velmora on X11, on the same machine in one run: time from exec to
the first frame on screen, peak resident memory with the form shown, and CPU ticks and wake-ups
over IDLE idle seconds. Medians of RUNS alternating runs.

Wayland: a private headless sway (the one the tests use); the first frame is on screen when sway
maps the window, which it does on the first buffer the program commits (polled through sway's
IPC, a few milliseconds apart). X11: a private Xvfb, measured by bench/x11's watcher (the first
settled picture, read from the server's pixels).

Usage: bench/wayland/run.py [BUILD_DIR] [RUNS]   (default: build, 10; build it first)
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))
import velmora_testing  # noqa: E402

IDLE_SECONDS = 5
HZ = os.sysconf("SC_CLK_TCK")


def activity(pid):
    """CPU ticks and context switches (each one a wake-up or a preemption) of a process."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    with open(f"/proc/{pid}/status") as status:
        switches = sum(int(line.split()[1]) for line in status
                       if line.startswith(("voluntary_ctxt", "nonvoluntary_ctxt")))
    return int(fields[11]) + int(fields[12]), switches


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmHWM"))


def wayland_run(sway, program):
    started = time.monotonic()
    process = subprocess.Popen([program], env=sway.environment(), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        velmora_testing.wait_for(
            lambda: any(view[0] == "be.quillbrook.velmora" for view in sway.views()),
            "the window", 30, interval=0.002)
        first_frame_ms = (time.monotonic() - started) * 1000
        time.sleep(0.5)  # the first frames settle, the keyboard and scale arrive
        peak = peak_rss_kb(process.pid)
        ticks, switches = activity(process.pid)
        time.sleep(IDLE_SECONDS)
        idle_ticks, idle_switches = activity(process.pid)
        return {"first_frame_ms": first_frame_ms, "peak_rss_kb": peak,
                "idle_ticks": idle_ticks - ticks, "idle_wakeups": idle_switches - switches}
    finally:
        process.kill()
        process.wait()


def x11_run(build, display, program):
    environment = dict(os.environ, DISPLAY=display)
    # Without a Wayland socket to find, not even the default one in the runtime directory.
    for variable in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"):
        environment.pop(variable, None)
    line = subprocess.run([os.path.join(build, "bench", "x11_watch_start"), program],
                          env=environment, capture_output=True, text=True, check=True).stdout
    words = line.split()
    return {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    program = os.path.abspath(os.path.join(build, "velmora"))
    results = {"wayland": [], "x11": []}
    with velmora_testing.private_sway() as sway, velmora_testing.private_x_server() as display:
        for _ in range(runs):
            results["wayland"].append(wayland_run(sway, program))
            results["x11"].append(x11_run(build, display, program))
    print(f"{'median of %d runs' % runs:26} {'wayland':>12} {'x11':>12}")
    for field in ("first_frame_ms", "peak_rss_kb", "idle_ticks", "idle_wakeups"):
        figures = [statistics.median(run[field] for run in results[name])
                   for name in ("wayland", "x11")]
        print(f"{field:26} {figures[0]:12.0f} {figures[1]:12.0f}")
    print(f"(idle: over {IDLE_SECONDS} s with the form shown; ticks of 1/{HZ} s)")


if __name__ == "__main__":
    main()
