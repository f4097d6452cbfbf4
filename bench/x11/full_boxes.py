#!/usr/bin/env python3
"""The memory that Velmora's two name boxes can hold at most, for reading soak.py's curve
against: shown, after a few keys, then three rounds of both boxes filled to their limit (32,767
characters each, pasted) and emptied again. The same columns as soak.py.

Usage: bench/x11/full_boxes.py [--build build]
"""
import argparse
import os
import subprocess
import sys
import time

import soak


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    options = parser.parse_args()
    program = os.path.join(options.build, "velmora")
    if not os.access(program, os.X_OK):
        sys.exit(f"full_boxes: {program} is missing: build it first")

    server, display = soak.start_server()
    env = soak.environment(display)
    launched = subprocess.Popen([program], env=env)

    def keys(*names):
        subprocess.run(["xdotool", "key", "--delay", "20", *names], env=env, check=True)

    def sample(what):
        # The keys are handled long before this, on an idle machine or a loaded one.
        time.sleep(1.5)
        rss, peak, dirty, heap = soak.memory(pid)
        print(f"{what:32s} {rss:7d} {peak:7d} {dirty:7d} {heap:7d}", flush=True)

    try:
        window, pid = soak.window_and_process(env, launched)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
        print(f"{'':32s} rss_kb peak_kb dirty_kb heap_kb")
        sample("shown")
        keys("a", "b", "c", "BackSpace", "Tab", "a", "shift+Tab")
        sample("after a few keys")
        # More than a box takes: the paste is cut at the limit.
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], env=env, check=True,
                       input=b"x" * 40000, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        for round in (1, 2, 3):
            keys("ctrl+a", "ctrl+v", "Tab", "ctrl+a", "ctrl+v", "shift+Tab")
            sample(f"both boxes full, round {round}")
            keys("ctrl+a", "Delete", "Tab", "ctrl+a", "Delete", "shift+Tab")
            sample(f"both boxes empty, round {round}")
        keys("Escape")
        launched.wait(timeout=60)
    finally:
        soak.stop(launched, server)


if __name__ == "__main__":
    main()
