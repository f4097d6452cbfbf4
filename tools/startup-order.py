#!/usr/bin/env python3
"""Writes cmake/startup_order.ld: the functions Velmora runs from exec to its first frame on X11,
a typed letter and the Escape that ends it, which the link places together at the start of the
program's code and of each display module's. The kernel maps a program's code in blocks of 64 KB
or more around each page it first runs, so code that runs is best kept in few blocks.

Usage: tools/startup-order.py [BUILD]   (default build; a release build with its display modules)
It runs the program once under callgrind on a private Xvfb (valgrind, xvfb, xdotool and
x11-utils: scripts/install-deps test). A function that has since been added or renamed is
simply not placed; run this again after changing what start-up does.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINARIES = ("velmora", "velmora-x11.so")

HEADER = """\
/* Written by tools/startup-order.py: the functions that run from exec to the first frame on X11,
   a typed letter and the Escape that ends the program, placed together ahead of the rest of the
   code, with the C runtime's start and end (_start, _fini, the constructor walkers), which are
   not in sections of their own, and the start-up sections the compiler names itself.
   The kernel maps code in blocks of 64 KB or more around each page that runs: kept together,
   start-up pages in few blocks, and the code that start-up does not run (the terminal, the
   accessibility server, error paths) is not mapped. A missing or stale name costs memory only. */
SECTIONS
{
  .text.startup_order :
  {
    KEEP (*(SORT_NONE(.fini)))
    *crt*.o(.text)
    *(.text.startup .text.startup.*)
"""
FOOTER = """\
  }
}
INSERT BEFORE .text;
"""


def wait_for(condition, what, seconds=300):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            sys.exit(f"startup-order.py: gave up waiting for {what}")
        time.sleep(0.05)


def free_display():
    number = 150
    while os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
        number += 1
    return f":{number}"


def succeeds(*command, env):
    return subprocess.run(command, env=env, capture_output=True).returncode == 0


def record(program, profile):
    """Runs the program under callgrind to its end: shown, focused, a letter, Escape."""
    env = dict(os.environ, DISPLAY=free_display())
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)  # as the benchmarks run it: no accessibility bus
    server = subprocess.Popen(["Xvfb", env["DISPLAY"], "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: succeeds("xdpyinfo", env=env), "Xvfb")
        run = subprocess.Popen(["valgrind", "--tool=callgrind", "--demangle=no",
                                f"--callgrind-out-file={profile}", program], env=env,
                               stderr=subprocess.DEVNULL)
        windows = []

        def shown():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                                   env=env, capture_output=True, text=True).stdout.split()
            windows[:] = found
            return bool(found)

        wait_for(shown, "the window")
        window = windows[-1]
        last = []

        def settled():
            """The window's picture drawn (not one colour) and the same twice running."""
            picture = subprocess.run(["xwd", "-silent", "-id", window], env=env,
                                     capture_output=True).stdout
            same = last == [picture] and len(set(picture[-4096:])) > 2
            last[:] = [picture]
            time.sleep(0.3)
            return same

        for keys in ([], ["key", "a"]):
            subprocess.run(["xdotool", "windowfocus", "--sync", window, *keys], env=env,
                           check=True)
            wait_for(settled, "the picture to settle")
        subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)
        if run.wait(timeout=120) != 0:
            sys.exit("startup-order.py: the program did not end cleanly under callgrind")
    finally:
        server.terminate()
        server.wait()


def functions_run(profile):
    """The symbol names that callgrind saw run, in any object: valgrind does not always tell
    which object code placed by the previous order belongs to."""
    names, seen, current = {}, set(), None
    entry = re.compile(r"^fn=(?:\((\d+)\))?\s*(.*)$")
    called = re.compile(r"^cfn=\((\d+)\)\s+(.+)$")
    with open(profile, errors="replace") as lines:
        for line in lines:
            match = entry.match(line)
            if match:
                number, name = match.groups()
                if number:
                    name = names.setdefault(number, name) if name else names[number]
                current = name.split("'")[0]  # callgrind marks recursion as 'N
            elif (match := called.match(line)):
                names.setdefault(*match.groups())
            elif line[:1] in "0123456789+-*" and current:
                seen.add(current)
    return seen


def defined_functions(binaries):
    """The functions the program and its X11 module define."""
    defined = set()
    for binary in binaries:
        listing = subprocess.run(["nm", "--defined-only", binary], capture_output=True,
                                 text=True, check=True).stdout
        defined.update(fields[2] for fields in map(str.split, listing.splitlines())
                       if len(fields) == 3 and fields[1] in "tTwWiI")
    return defined


def section_names(functions):
    """The sections GCC's -ffunction-sections puts these functions in."""
    sections = set()
    for name in functions:
        if name == "main" or name.startswith(("_GLOBAL__sub_I", "0x", "(")):
            continue  # in .text.startup, or no symbol of ours
        # A complete-object constructor or destructor is an alias of the base-object one,
        # whose section bears the base name.
        sections.add(re.sub(r"([CD])1E", r"\g<1>2E", name, count=1))
    return sorted(sections)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    with tempfile.TemporaryDirectory() as scratch:
        profile = os.path.join(scratch, "callgrind.out")
        record(os.path.join(build, "velmora"), profile)
        ours = defined_functions(os.path.join(build, name) for name in BINARIES)
        sections = section_names(functions_run(profile) & ours)
    target = os.path.join(ROOT, "cmake", "startup_order.ld")
    with open(target, "w") as script:
        script.write(HEADER)
        script.writelines(f"    *(.text.{name})\n" for name in sections)
        script.write(FOOTER)
    print(f"startup-order.py: {len(sections)} functions in {os.path.relpath(target, ROOT)}")


if __name__ == "__main__":
    main()
