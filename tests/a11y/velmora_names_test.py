#!/usr/bin/python3
# Names outside Western Europe typed as their users type them: velmora on a private Xvfb with a
# Polish, then a Russian keyboard layout (setxkbmap) and locale (built by localedef into a private
# LOCPATH, so the machine needs no generated locales), read back through the screen readers'
# library (python3-pyatspi) on a private accessibility bus and through the X clipboard (xclip).
# Each name must reach the box unchanged, score as the bytes of the locale's code page say
# (1250, 1251: worked out here from Python's codecs of the published tables, not by velmora),
# and come back unchanged through the clipboard and the accessibility text.
# Usage: velmora_names_test.py VELMORA
import contextlib
import math
import os
import subprocess
import sys
import tempfile

from velmora_testing import (add_keys_to_layout, end_processes, own_session_bus,
                             private_x_server, program_environment, start_accessibility_bus,
                             wait_for)

VELMORA = sys.argv[1]
DEADLINE = 15

# name, keyboard layout, locale, code page
CASES = [("\u0141ukasz", "pl", "pl_PL", 1250),
         ("\u041d\u0430\u0442\u0430\u0448\u0430", "ru", "ru_RU", 1251)]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, stdout=subprocess.DEVNULL)


def expected_score(first, partner, code_page):
    """The rule on the code page's bytes: signed bytes summed (these names hold no space and
    no A-Z), times 53, remainder by 100 with the sign of the product, as C++ takes it."""
    total = sum(byte - 256 if byte >= 128 else byte
                for byte in (first + partner).encode(f"cp{code_page}"))
    return int(math.fmod(total * 53, 100))


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          timeout=DEADLINE).stdout.decode()


servers = contextlib.ExitStack()
locales = servers.enter_context(tempfile.TemporaryDirectory())
for _, _, locale, _ in CASES:
    subprocess.run(["localedef", "-i", locale, "-f", "UTF-8", os.path.join(locales, locale + ".UTF-8")],
                   check=True)
os.environ["DISPLAY"] = servers.enter_context(private_x_server())
launcher = start_accessibility_bus(DEADLINE)
processes = [launcher]
try:
    import pyatspi  # only now: it connects to the accessibility bus when imported
    from gi.repository import GLib

    def pump():
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def when_settled(condition, what):
        def settled():
            pump()
            return condition()
        return wait_for(settled, what, DEADLINE)

    def states(accessible):
        return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}

    for name, layout, locale, code_page in CASES:
        subprocess.run(["setxkbmap", "-layout", layout], check=True)
        # Ctrl+A, Ctrl+C and Ctrl+V need their letters, which the Russian layout has not.
        add_keys_to_layout(os.environ["DISPLAY"], ["a", "c", "n", "v"])
        environment = program_environment(DISPLAY=os.environ["DISPLAY"], **own_session_bus(),
                                          LANG=locale + ".UTF-8", LOCPATH=locales)
        velmora = subprocess.Popen([VELMORA], stderr=subprocess.PIPE, env=environment)
        processes.insert(0, velmora)

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            return next((app for app in desktop if app is not None and app.name == "velmora"
                         and app.get_process_id() == velmora.pid), None)

        app = when_settled(application, f"velmora in {locale} on the accessibility bus")
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(velmora.pid)],
                                capture_output=True, text=True, timeout=DEADLINE).stdout.split()[0]
        xdotool("windowfocus", "--sync", window)
        first_group, second_group, heart, bar = list(app[0])
        first_box, second_box = first_group[0], second_group[0]
        # A key the program has handled proves that what follows reaches it.
        xdotool("key", "Tab")
        when_settled(lambda: "focused" in states(second_box), f"{locale}: the focus in the second box")
        xdotool("type", "--delay", "30", name)
        text = second_box.queryText()
        when_settled(lambda: text.getText(0, -1) == name, f"{locale}: {name} in the box")
        check(text.characterCount == len(name), f"{locale}: one character per letter")
        xdotool("key", "shift+Tab")
        when_settled(lambda: "focused" in states(first_box), f"{locale}: the focus in the first box")
        xdotool("type", "--delay", "30", "anna")
        when_settled(lambda: first_box.queryText().getText(0, -1) == "anna", f"{locale}: anna")
        xdotool("key", "Tab", "Tab", "space")
        percent = expected_score("anna", name, code_page)
        check(percent > 0, "a score the bar can show")
        when_settled(lambda: bar.queryValue().currentValue == percent,
                     f"{locale}: the bar at {percent} for anna and {name}")

        # Out through the clipboard, and back in from another client into the first box.
        xdotool("key", "shift+Tab")
        when_settled(lambda: "focused" in states(second_box), f"{locale}: the focus back in the box")
        xdotool("key", "ctrl+a", "ctrl+c")
        when_settled(lambda: clipboard() == name, f"{locale}: {name} on the clipboard")
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "-loops", "1"],
                       input=name.encode(), check=True, timeout=DEADLINE)
        xdotool("key", "shift+Tab")
        when_settled(lambda: "focused" in states(first_box), f"{locale}: the focus in the first box")
        xdotool("key", "ctrl+a", "ctrl+v")
        when_settled(lambda: first_box.queryText().getText(0, -1) == name,
                     f"{locale}: {name} pasted back unchanged")

        # Ctrl+C with nothing selected ends the program only in the terminal.
        xdotool("key", "ctrl+c", "Tab", "Tab", "ctrl+c")
        check(velmora.poll() is None, f"{locale}: Ctrl+C in the window does not end the program")
        xdotool("key", "Escape")
        velmora.wait(timeout=DEADLINE)
        check(velmora.returncode == 0, f"{locale}: ends with 0 on Escape")
        check(velmora.stderr.read() == b"", f"{locale}: prints nothing")
finally:
    end_processes(processes)
    servers.close()

if failures:
    sys.exit("%d check(s) failed" % len(failures))
print("all checks passed")
