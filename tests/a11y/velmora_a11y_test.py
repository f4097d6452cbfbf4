#!/usr/bin/python3
# The whole program read by a screen reader's own library: velmora on a private Xvfb, inside the
# private session bus that CTest's dbus-run-session gives this script, with Debian's AT-SPI bus
# launcher (accessibility on) and registry, read through python3-pyatspi and typed into with
# xdotool. Usage: velmora_a11y_test.py VELMORA
import contextlib
import os
import signal
import subprocess
import sys

from velmora_testing import (add_keys_to_layout, end_processes, own_session_bus,
                             private_x_server, program_environment, start_accessibility_bus,
                             wait_for)

VELMORA = sys.argv[1]
TITLE = "Velmora 2 - Quillbrook Development"
WINDOW_AT = (100, 80)  # where the test moves the window, so screen coordinates mean something
DEADLINE = 15  # seconds any one wait may take before the test fails instead of hanging

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)


def when_settled(condition, what):
    """Waits for the condition, asking it after the accessibility events that have come are
    handled; answers what it answered."""
    def settled():
        pump()
        return condition()
    return wait_for(settled, what, DEADLINE)


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, stdout=subprocess.DEVNULL)


def maps_libdbus(process):
    with open("/proc/%d/maps" % process.pid) as maps:
        return "libdbus-1" in maps.read()


def end_with_escape(program, what):
    xdotool("key", "Escape")
    program.wait(timeout=DEADLINE)
    check(program.returncode == 0, what + ": ends with 0 on Escape")
    check(program.stderr.read() == b"", what + ": prints nothing")


def served_a_copy(name, environment=None):
    """Types a name into the focused box, copies it and reads it back with xclip. The program
    answers the clipboard request from its wait for events, so once xclip has the name the
    program has been idle since its first frame (when it would join the bus) and its loop
    goes on. The positive sign the checks that something did not happen wait for."""
    xdotool("type", name)
    xdotool("key", "ctrl+a", "ctrl+c")
    wait_for(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=environment,
                                     capture_output=True, timeout=DEADLINE).stdout == name.encode(),
             f"the program serving the copied {name}", DEADLINE, interval=0.05)


def run_without_accessibility(environment, what):
    """velmora where the desktop's accessibility is off or absent: it works, prints nothing,
    and never loads libdbus."""
    program = subprocess.Popen([VELMORA], stderr=subprocess.PIPE, env=environment)
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid)],
                                capture_output=True, text=True, timeout=DEADLINE).stdout.split()[0]
        xdotool("windowfocus", "--sync", window)
        served_a_copy("Ann", environment)
        check(not maps_libdbus(program), what + ": libdbus is not loaded")
        end_with_escape(program, what)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


servers = contextlib.ExitStack()
os.environ["DISPLAY"] = servers.enter_context(private_x_server())
# Velmora on this test's X server and session bus, and nothing of the caller's desktop.
own_desktop = program_environment(DISPLAY=os.environ["DISPLAY"], **own_session_bus())
launcher = start_accessibility_bus(DEADLINE)
processes = [launcher]
try:
    add_keys_to_layout(os.environ["DISPLAY"], ["ediaeresis"])

    import pyatspi  # only now: it connects to the accessibility bus when imported
    from gi.repository import GLib

    events = []

    def pump():
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def remember(event):
        events.append((event.type, event.source.name, event.source.getRole(), event.detail1,
                       event.detail2, event.any_data))

    pyatspi.Registry.registerEventListener(
        remember, "focus:", "object:state-changed:focused", "object:text-changed:insert",
        "object:text-changed:delete", "object:text-caret-moved",
        "object:property-change:accessible-value")

    velmora = subprocess.Popen([VELMORA], stderr=subprocess.PIPE, env=own_desktop)
    processes.insert(0, velmora)

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        return next((app for app in desktop if app is not None and app.name == "velmora"), None)

    app = when_settled(application, "velmora on the accessibility bus")
    window = subprocess.run(["xdotool", "search", "--sync", "--name", "Velmora"],
                            capture_output=True, text=True, check=True).stdout.split()[0]
    xdotool("windowmove", "--sync", window, str(WINDOW_AT[0]), str(WINDOW_AT[1]))
    # No window manager here: the test gives the window the keyboard, as clicking on it would.
    xdotool("windowfocus", "--sync", window)

    # ---- the tree ----------------------------------------------------------------------------
    check(app.childCount == 1, "one frame")
    frame = app[0]
    check(frame.getRole() == pyatspi.ROLE_FRAME and frame.name == TITLE, "the frame and its title")
    check([(c.getRole(), c.name) for c in frame] ==
          [(pyatspi.ROLE_PANEL, "Your Name"), (pyatspi.ROLE_PANEL, "Partner's name"),
           (pyatspi.ROLE_PUSH_BUTTON, ""), (pyatspi.ROLE_PROGRESS_BAR, "")],
          "the frame's children: two group boxes, the heart, the bar")
    first_group, second_group, heart, bar = list(frame)
    first_box, second_box = first_group[0], second_group[0]
    for group, box in ((first_group, first_box), (second_group, second_box)):
        check(group.childCount == 1 and box.getRole() == pyatspi.ROLE_ENTRY and box.name == group.name,
              group.name + ": one entry, named by its group box")
        relations = {r.getRelationType(): r.getTarget(0) for r in box.getRelationSet()}
        check(relations.get(pyatspi.RELATION_LABELLED_BY) == group, box.name + " labelled by its box")
        relations = {r.getRelationType(): r.getTarget(0) for r in group.getRelationSet()}
        check(relations.get(pyatspi.RELATION_LABEL_FOR) == box, group.name + " labels its entry")
        check(box.getIndexInParent() == 0 and box.parent == group, box.name + "'s parent")
    check(frame.getChildAtIndex(4) is None and frame.getChildAtIndex(-1) is None,
          "a child index out of range finds nothing")

    def states(accessible):
        return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}

    everywhere = {"enabled", "sensitive", "visible", "showing"}
    check(everywhere | {"focusable", "focused", "editable", "single line"} <= states(first_box),
          "the first box: focusable, focused, editable, enabled, visible, showing")
    check("focused" not in states(second_box) and "focusable" in states(second_box),
          "the second box is focusable and not focused")
    check(everywhere | {"focusable"} <= states(heart) and "editable" not in states(heart),
          "the heart is a focusable button")
    check(everywhere <= states(bar) and "focusable" not in states(bar), "the bar takes no focus")

    def extents(accessible, coordinates=pyatspi.DESKTOP_COORDS):
        e = accessible.queryComponent().getExtents(coordinates)
        return (e.x, e.y, e.width, e.height)

    check(extents(frame) == (WINDOW_AT[0], WINDOW_AT[1], 469, 86), "the frame on the screen")
    for accessible, (x, y, width, height) in (
            (first_group, (7, 5, 200, 50)), (first_box, (16, 24, 180, 20)),
            (second_box, (277, 24, 180, 20)), (heart, (217, 12, 42, 42)), (bar, (7, 65, 461, 20))):
        check(extents(accessible) == (WINDOW_AT[0] + x, WINDOW_AT[1] + y, width, height),
              accessible.name + " " + accessible.getRoleName() + " in screen coordinates")
        check(extents(accessible, pyatspi.WINDOW_COORDS) == (x, y, width, height),
              accessible.getRoleName() + " in window coordinates")

    # ---- Tab and the focus events -------------------------------------------------------------
    del events[:]
    xdotool("key", "Tab")
    when_settled(lambda: ("focus:", "Partner's name", pyatspi.ROLE_ENTRY, 0, 0, 0) in
                 [(t, n, r, d1, d2, 0) for t, n, r, d1, d2, _ in events], "the focus event on Tab")
    check(("object:state-changed:focused", "Your Name", pyatspi.ROLE_ENTRY, 0, 0) in
          [e[:5] for e in events], "the first box says it lost the focus")
    check(("object:state-changed:focused", "Partner's name", pyatspi.ROLE_ENTRY, 1, 0) in
          [e[:5] for e in events], "the second box says it has the focus")
    check("focused" in states(second_box) and "focused" not in states(first_box),
          "the states follow the focus")
    xdotool("key", "Tab")
    when_settled(lambda: any(e[0] == "focus:" and e[2] == pyatspi.ROLE_PUSH_BUTTON for e in events),
                 "the focus event for the heart")
    xdotool("key", "Tab")
    when_settled(lambda: "focused" in states(first_box), "the focus back in the first box")

    # ---- typing, read back through Text -------------------------------------------------------
    del events[:]
    xdotool("type", "--delay", "30", "Zoë")
    first_text = first_box.queryText()
    when_settled(lambda: first_text.getText(0, -1) == "Zoë", "Zoë in the first box")
    check(first_text.characterCount == 3 and first_text.caretOffset == 3, "three characters, caret after them")
    check(first_text.getText(1, 1000) == "oë" and first_text.getText(7, 9) == "",
          "a range past the end is cut to the text")
    inserted = "".join(e[5] for e in events if e[0] == "object:text-changed:insert")
    check(inserted == "Zoë", "the insert events carry Z, o and ë (got %r)" % inserted)
    check(any(e[0] == "object:text-caret-moved" and e[3] == 3 for e in events), "the caret-moved event")
    xdotool("key", "ctrl+a")
    when_settled(lambda: first_text.getNSelections() == 1 and first_text.getSelection(0) == (0, 3),
                 "the whole text selected")
    del events[:]
    xdotool("type", "--delay", "30", "Alice")
    when_settled(lambda: first_text.getText(0, -1) == "Alice", "Alice in the first box")
    check(("object:text-changed:delete", "Your Name", pyatspi.ROLE_ENTRY, 0, 3, "Zoë") in events,
          "the delete event for the replaced Zoë")
    xdotool("key", "Tab")
    when_settled(lambda: "focused" in states(second_box), "the focus in the second box")
    xdotool("type", "--delay", "30", "Bob")
    when_settled(lambda: second_box.queryText().getText(0, -1) == "Bob", "Bob in the second box")

    # ---- the heart's action and the bar's value -----------------------------------------------
    action = heart.queryAction()
    check(action.nActions == 1 and action.getName(0) == "click", "the heart has one action, click")
    value = bar.queryValue()
    check((value.minimumValue, value.maximumValue, value.currentValue) == (0, 100, 0),
          "the bar's value: 0 of 0..100")
    del events[:]
    check(not action.doAction(7), "an action that does not exist does nothing")
    check(action.doAction(0), "the heart's action")
    when_settled(lambda: bar.queryValue().currentValue == 1, "the bar at 1 for Alice and Bob")
    when_settled(lambda: any(e[0] == "object:property-change:accessible-value" and e[2] ==
                             pyatspi.ROLE_PROGRESS_BAR for e in events), "the value-changed event")

    check(maps_libdbus(velmora), "with accessibility on, libdbus is loaded")
    xdotool("key", "Escape")
    velmora.wait(timeout=DEADLINE)
    check(velmora.returncode == 0, "velmora ends with 0 on Escape")
    check(velmora.stderr.read() == b"", "velmora printed nothing")

    # ---- accessibility off, or no session bus at all -------------------------------------------
    run_without_accessibility(program_environment(DISPLAY=os.environ["DISPLAY"]),
                              "without a session bus")
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                    "string:IsEnabled", "variant:boolean:false"], check=True, stdout=subprocess.DEVNULL)
    run_without_accessibility(own_desktop, "with accessibility off")

    # ---- the accessibility bus goes away under a joined program ------------------------------
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                    "string:IsEnabled", "variant:boolean:true"], check=True, stdout=subprocess.DEVNULL)

    # ---- a stalled accessibility bus: the program never waits for it -------------------------
    # The launcher's child is the accessibility bus's daemon; stopped, it reads nothing, and
    # thousands of events fill the socket. The program answers the keyboard all the same,
    # and the tree is right once the bus reads again.
    bus_daemon = int(subprocess.run(["ps", "-o", "pid=", "--ppid", str(launcher.pid)],
                                    capture_output=True, text=True).stdout.split()[0])
    typed = "Romeo" * 300
    for ending in ("resumed", "Escape"):
        stalled = subprocess.Popen([VELMORA], stderr=subprocess.PIPE, env=own_desktop)
        processes.insert(0, stalled)
        stalled_app = when_settled(
            lambda: next((a for a in pyatspi.Registry.getDesktop(0)
                          if a is not None and a.get_process_id() == stalled.pid), None),
            "the program on the accessibility bus, to be stalled")
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                 str(stalled.pid)], capture_output=True, text=True,
                                timeout=DEADLINE).stdout.split()[0]
        xdotool("windowfocus", "--sync", window)
        os.kill(bus_daemon, signal.SIGSTOP)
        try:
            xdotool("type", "--delay", "1", typed)
            if ending == "Escape":
                end_with_escape(stalled, "with the accessibility bus stopped")
        finally:
            os.kill(bus_daemon, signal.SIGCONT)
        if ending == "resumed":
            box_text = stalled_app[0][0][0].queryText()
            when_settled(lambda: box_text.getText(0, -1) == typed,
                         "what was typed while the bus was stopped, in the tree")
            end_with_escape(stalled, "after the accessibility bus was stopped")

    joined = subprocess.Popen([VELMORA], stderr=subprocess.PIPE, env=own_desktop)
    processes.insert(0, joined)
    when_settled(application, "the second program on the accessibility bus")
    launcher.terminate()  # it takes the accessibility bus with it
    launcher.wait(timeout=DEADLINE)
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(joined.pid)],
                            capture_output=True, text=True, timeout=DEADLINE).stdout.split()[0]
    xdotool("windowfocus", "--sync", window)
    served_a_copy("Bo")  # its loop went on past the bus's end
    check(joined.poll() is None, "the program outlives its accessibility bus")
    end_with_escape(joined, "after the accessibility bus went away")
finally:
    # Asked to end, the launcher takes its bus daemon with it.
    end_processes(processes)
    servers.close()

if failures:
    sys.exit("%d check(s) failed" % len(failures))
print("all checks passed")
