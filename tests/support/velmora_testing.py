"""What the Python tests share: waiting with a deadline, a private X server, reading a program's
output up to what is awaited, a keyboard layout with the keys the tests type, and the desktop's
accessibility bus inside the session bus that dbus-run-session gives a test. CTest puts
this folder on PYTHONPATH; tests/support/with-xvfb serves shell scripts with the same server.
The C++ tests have the same helpers in this folder (wait_until.h, xvfb_server.h,
keyboard_layout.h).
"""
import contextlib
import ctypes
import os
import select
import subprocess
import time

# The one way the tests start an X server; the C++ tests' xvfb_server.cpp starts the same one.
# Without -noreset the server resets whenever its last client leaves, dropping the keys added
# to its layout, and a client connecting meanwhile is refused. -r turns auto-repeat off: on a
# loaded machine a typing tool can be held up between a press and its release for longer than
# the repeat delay, and the server would type the letter again.
XVFB_ARGUMENTS = ["-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset", "-r"]


class WaitedInVain(AssertionError):
    """What a test waited for did not happen in time: a failure of the test, never a hang."""


def wait_for(condition, what, seconds, interval=0.02, evidence=None):
    """Asks condition() until it answers something true, and answers that. After `seconds`
    raises WaitedInVain naming `what` (and adding what evidence(), if given, shows then)."""
    deadline = time.monotonic() + seconds
    while True:
        answer = condition()
        if answer:
            return answer
        if time.monotonic() > deadline:
            message = f"waited {seconds} s in vain for {what}"
            raise WaitedInVain(message + (f"; {evidence()}" if evidence else ""))
        time.sleep(interval)


def read_until(descriptor, done, what, seconds, output=b""):
    """Reads from a descriptor (a pseudo-terminal's master end, a pipe) onto `output` until
    done(output) holds, and answers all of it. Raises WaitedInVain naming `what` when it does
    not come in time or the other end closes first."""
    deadline = time.monotonic() + seconds
    while not done(output):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([descriptor], [], [], left)[0]:
            raise WaitedInVain(f"waited {seconds} s in vain for {what}; read {output[-400:]!r}")
        try:
            more = os.read(descriptor, 65536)
        except OSError:  # a pseudo-terminal whose program has gone
            more = b""
        if not more:
            raise WaitedInVain(f"the other end closed before {what}; read {output[-400:]!r}")
        output += more
    return output


@contextlib.contextmanager
def private_x_server():
    """A private Xvfb for the `with` block; answers its display name (":N"). It picks a free
    display number itself (-displayfd) and writes it once it accepts clients, so that tests never
    meet another user's server and never connect too early."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), *XVFB_ARGUMENTS],
                              pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as ready:
            number = ready.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        yield ":" + number
    finally:
        server.terminate()
        server.wait()


def xlib():
    """libX11 through ctypes, with the argument types of the calls the tests make."""
    library = ctypes.CDLL("libX11.so.6")
    library.XOpenDisplay.restype = ctypes.c_void_p
    library.XOpenDisplay.argtypes = [ctypes.c_char_p]
    library.XInternAtom.restype = ctypes.c_ulong
    library.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    library.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
    library.XStringToKeysym.restype = ctypes.c_ulong
    library.XStringToKeysym.argtypes = [ctypes.c_char_p]
    library.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    library.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    library.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
    library.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    library.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
    library.XFree.argtypes = [ctypes.c_void_p]
    library.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    library.XFlush.argtypes = library.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return library


def add_keys_to_layout(display_name, keysym_names):
    """Puts keysyms (by name: "ediaeresis") on free keycodes of the server, as a keyboard layout
    that has those keys would. Without it xdotool binds a missing keysym to a spare key for one
    press and unbinds it right after, and a program that looks the key up a moment later (as
    Wine does under load) finds nothing there. Free keycodes are those with no keysym at all,
    taken from the bottom up (Wine types nothing from Xvfb's highest free keycode, 248, and does
    from its lowest); a keysym the layout already has stays where it is."""
    x = xlib()
    display = x.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot connect to {display_name}")
    first, last, per_keycode = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    x.XDisplayKeycodes(display, ctypes.byref(first), ctypes.byref(last))
    mapping = x.XGetKeyboardMapping(display, first.value, last.value - first.value + 1,
                                    ctypes.byref(per_keycode))
    free = [code for code in range(first.value, last.value + 1)
            if mapping[(code - first.value) * per_keycode.value] == 0]
    x.XFree(mapping)
    keysyms = [x.XStringToKeysym(name.encode()) for name in keysym_names]
    missing = [keysym for keysym in keysyms if not x.XKeysymToKeycode(display, keysym)]
    for keycode, keysym in zip(free, missing):
        x.XChangeKeyboardMapping(display, keycode, 1, ctypes.byref(ctypes.c_ulong(keysym)), 1)
    x.XSync(display, 0)
    x.XCloseDisplay(display)


def start_accessibility_bus(seconds):
    """Debian's AT-SPI bus launcher with accessibility on, its GSettings in memory so that
    turning accessibility on and off never reaches the user's settings; answers the launcher's
    process once it owns its name on the session bus."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=dict(os.environ, GSETTINGS_BACKEND="memory"))
    try:
        wait_for(lambda: b"true" in subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
            capture_output=True).stdout, "the accessibility bus launcher", seconds, interval=0.05)
    except WaitedInVain:
        end_processes([launcher])
        raise
    return launcher


def end_processes(processes):
    """Asks each process still running to end, and kills one that does not within 5 s."""
    for process in processes:
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
