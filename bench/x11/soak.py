#!/usr/bin/env python3
"""A long run of random input into Velmora on a private Xvfb, its memory sampled as it goes.

Random keys (letters, Latin-1 letters, editing and moving keys, Tab and Shift+Tab, Ctrl+A, C,
X, V and Z), clicks anywhere in the form and pastes from another client (xclip) of random
text, short and now and then long. Every SAMPLE seconds one line: minutes, actions so far,
resident and peak resident memory, private dirty memory and the heap's size (/proc/PID).
At the end Escape, and the exit code. Needs xvfb, xdotool and xclip (scripts/install-deps test).

Usage: bench/x11/soak.py [--build build] [--minutes 30] [--sample 60] [--seed 1]
                         [--wrap 'heaptrack -o /tmp/soak']
--wrap runs Velmora under another program (a heap profiler, valgrind); the process sampled is
the one that owns the window (_NET_WM_PID), wrapped or not.
"""
import argparse
import os
import random
import shlex
import subprocess
import sys
import time

LETTERS = "abcdefghijklmnopqrstuvwxyz"
# Keysyms of Latin-1 letters and punctuation that xdotool maps onto spare keycodes.
LATIN1 = ["ediaeresis", "eacute", "adiaeresis", "odiaeresis", "ssharp", "ntilde", "ccedilla"]
EDITING = ["BackSpace", "Delete", "Left", "Right", "Home", "End", "shift+Left", "shift+Right",
           "shift+Home", "shift+End", "ctrl+a", "ctrl+z", "ctrl+c", "ctrl+x", "space",
           "Tab", "shift+Tab"]
# The form's client area on X11 (485 x 125 less the frame the platform would draw).
FORM_WIDTH, FORM_HEIGHT = 469, 86


def start_server():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                              pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            sys.exit("soak: Xvfb did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def environment(display):
    # Only what the run means: the private display, a fixed locale, none of the caller's desktop.
    keep = {name: value for name, value in os.environ.items()
            if name in ("PATH", "HOME", "USER", "TMPDIR")}
    keep.update(DISPLAY=display, LANG="C.UTF-8")
    return keep


def window_and_process(env, launched):
    for _ in range(600):
        if launched.poll() is not None:
            sys.exit(f"soak: Velmora ended before its window showed ({launched.returncode})")
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Velmora "],
                               env=env, capture_output=True, text=True).stdout.split()
        if found:
            window = found[0]
            pid = subprocess.run(["xdotool", "getwindowpid", window], env=env,
                                 capture_output=True, text=True).stdout.strip()
            if pid:
                return window, int(pid)
        time.sleep(0.1)
    sys.exit("soak: no window after 60 s")


def memory(pid):
    figures = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "VmHWM"):
                figures[name] = int(value.split()[0])
    heap = dirty = 0
    with open(f"/proc/{pid}/smaps") as smaps:
        mapping = ""
        for line in smaps:
            fields = line.split()
            if "-" in fields[0] and len(fields) >= 5:
                mapping = fields[5] if len(fields) > 5 else ""
            elif fields[0] == "Rss:" and mapping == "[heap]":
                heap = int(fields[1])
            elif fields[0] == "Private_Dirty:":
                dirty += int(fields[1])
    return figures["VmRSS"], figures["VmHWM"], dirty, heap


def random_text(chooser):
    length = chooser.choice([1, 3, 8, 20, 60, 200]) if chooser.random() < 0.97 else 100_000
    alphabet = LETTERS + "ABC Zoë Łódź Ærø -'." + "\t"
    return "".join(chooser.choice(alphabet) for _ in range(length))


def one_batch(chooser, window):
    """One xdotool run: a few keys, maybe a click; the number of actions in it."""
    command = ["xdotool"]
    actions = 0
    if chooser.random() < 0.3:
        command += ["mousemove", "--window", window, str(chooser.randrange(FORM_WIDTH)),
                    str(chooser.randrange(FORM_HEIGHT)), "click", "1"]
        actions += 1
    keys = []
    for _ in range(chooser.randrange(1, 12)):
        draw = chooser.random()
        if draw < 0.55:
            keys.append(chooser.choice(LETTERS))
        elif draw < 0.65:
            keys.append(chooser.choice(LATIN1))
        else:
            keys.append(chooser.choice(EDITING))
    command += ["key", "--delay", "2", *keys]
    return command, actions + len(keys)


def stop(launched, server):
    """Ends the program if it is still running, then the X server; the last xclip that owns the
    clipboard ends with the server."""
    if launched.poll() is None:
        launched.kill()
        launched.wait()
    server.terminate()
    server.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--minutes", type=float, default=30)
    parser.add_argument("--sample", type=float, default=60, help="seconds between samples")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--wrap", default="")
    options = parser.parse_args()
    program = os.path.join(options.build, "velmora")
    if not os.access(program, os.X_OK):
        sys.exit(f"soak: {program} is missing: build it first")

    server, display = start_server()
    env = environment(display)
    launched = subprocess.Popen(shlex.split(options.wrap) + [program], env=env)
    chooser = random.Random(options.seed)
    try:
        window, pid = window_and_process(env, launched)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
        print("minutes actions pastes rss_kb peak_rss_kb private_dirty_kb heap_kb", flush=True)
        started = time.monotonic()
        next_sample = started
        actions = pastes = 0
        while True:
            now = time.monotonic()
            if now >= next_sample:
                rss, peak, dirty, heap = memory(pid)
                print(f"{(now - started) / 60:7.2f} {actions:7d} {pastes:6d} {rss:7d} {peak:7d} "
                      f"{dirty:7d} {heap:7d}", flush=True)
                next_sample += options.sample
                if now - started >= options.minutes * 60:
                    break
            if launched.poll() is not None:
                sys.exit(f"soak: Velmora ended during the run ({launched.returncode})")
            if chooser.random() < 0.08:
                # Another client owns the clipboard with this text until the next owner comes.
                subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], env=env,
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL).communicate(
                                     random_text(chooser).encode())
                subprocess.run(["xdotool", "key", "ctrl+v"], env=env)
                pastes += 1
                actions += 1
            command, count = one_batch(chooser, window)
            subprocess.run(command, env=env)
            actions += count
        subprocess.run(["xdotool", "key", "Escape"], env=env)
        print(f"exit code {launched.wait(timeout=60)}", flush=True)
    finally:
        stop(launched, server)


if __name__ == "__main__":
    main()
