"""What the Python tests share: the environment a program under test gets, waiting with a
deadline, a private X server, a private Wayland compositor (headless sway) with clients of our
own for what no Debian tool does, reading a program's output up to what is awaited, a keyboard
layout with the keys the tests type, and the desktop's accessibility bus inside the session bus
that dbus-run-session gives a test, with a screen reader's view of it.
CTest puts this folder on PYTHONPATH; tests/support/with-xvfb serves shell scripts with the
same server.
The C++ tests have the same helpers in this folder (program_environment.h, wait_until.h,
xvfb_server.h, keyboard_layout.h).
"""
import contextlib
import ctypes
import json
import os
import select
import shutil
import socket
import struct
import subprocess
import tempfile
import time

# The one way the tests start an X server; the C++ tests' xvfb_server.cpp starts the same one.
# Without -noreset the server resets whenever its last client leaves, dropping the keys added
# to its layout, and a client connecting meanwhile is refused. -r turns auto-repeat off: on a
# loaded machine a typing tool can be held up between a press and its release for longer than
# the repeat delay, and the server would type the letter again.
XVFB_ARGUMENTS = ["-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset", "-r"]


# What would lead a program to the caller's desktop: its X display, its compositor (by name, by
# a handed-over socket, or as wayland-0 in its runtime directory), its session bus (where a
# screen reader would find the program's windows), and a display forced by the caller.
DESKTOP_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR",
                     "DBUS_SESSION_BUS_ADDRESS", "VELMORA_DISPLAY")
# The caller's locale and code page: they decide how typed names are scored.
LOCALE_VARIABLES = ("LANG", "LANGUAGE", "VELMORA_CODE_PAGE")
_runtime_directory = None


def program_environment(**settings):
    """The environment for a program under test: the caller's without DESKTOP_VARIABLES and
    LOCALE_VARIABLES (nor any LC_*), a UTF-8 locale that every Debian system has, a runtime
    directory of this test's own (empty: no compositor's socket, no session bus in it), and
    `settings` over that. Whatever display or bus the program is to meet, the test names in
    `settings`: run on a developer's desktop, nothing of the test opens there, and the test
    behaves as anywhere else."""
    global _runtime_directory
    if _runtime_directory is None:
        _runtime_directory = tempfile.TemporaryDirectory(prefix="velmora-runtime-")
    environment = {key: value for key, value in os.environ.items()
                   if key not in DESKTOP_VARIABLES + LOCALE_VARIABLES and
                   not key.startswith("LC_")}
    environment.update(LANG="C.UTF-8", XDG_RUNTIME_DIR=_runtime_directory.name)
    environment.update(settings)
    return environment


def environment_of(pid):
    """The environment a running process was started with, as the kernel keeps it."""
    with open(f"/proc/{pid}/environ", "rb") as environ:
        entries = environ.read().decode(errors="replace").split("\0")
    return dict(entry.partition("=")[::2] for entry in entries if entry)


def own_session_bus():
    """The setting that hands a program the private session bus that dbus-run-session started
    this test in (CTest runs the accessibility tests so)."""
    return {"DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"]}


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


class ScreenReader:
    """The accessibility bus as a screen reader reads it, through Debian's python3-pyatspi.
    Made once the bus is there: pyatspi connects to it when first imported, and stays with
    that bus for the life of the process."""

    def __init__(self):
        import pyatspi
        from gi.repository import GLib
        self.atspi = pyatspi
        self._context = GLib.MainContext.default()

    def settled(self, condition):
        """condition, asked after the accessibility events that have come are handled."""
        def asked():
            while self._context.iteration(False):
                pass
            return condition()
        return asked

    def wait_for(self, condition, what, seconds):
        return wait_for(self.settled(condition), what, seconds)

    def application(self, pid):
        """The application of that process on the bus; None while it has not joined."""
        return next((application for application in self.atspi.Registry.getDesktop(0)
                     if application is not None and application.get_process_id() == pid), None)

    def states(self, accessible):
        """The names of an accessible's states: "focused", "editable"..."""
        return {self.atspi.stateToString(state) for state in accessible.getState().getStates()}


def xdotool(*arguments):
    """xdotool on the X display of DISPLAY; its output goes nowhere."""
    subprocess.run(["xdotool", *arguments], check=True, stdout=subprocess.DEVNULL)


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


# Headless sway without an X server: no GPU (pixman), no input devices of the machine, and
# each top-level window of Velmora floating at the size it asks for, as on a stacking desktop.
SWAY_CONFIGURATION = """xwayland disable
output HEADLESS-1 resolution 1024x768 position 0 0
for_window [app_id="be.quillbrook.velmora"] floating enable
"""
# Sway refuses to run as root; a test run by root starts it as nobody.
UNPRIVILEGED_ID = 65534


class Sway:
    """A private headless sway: its runtime directory holds its sockets and nothing else's.
    environment() is what a client needs to reach it (no DISPLAY: there is no X server)."""

    def __init__(self, directory, process):
        self.directory = directory
        self.process = process
        self.wayland_display = wait_for(lambda: self._socket("wayland-"), "sway's socket", 15,
                                        evidence=self._log)
        self.ipc_socket = wait_for(lambda: self._socket("sway-ipc."), "sway's IPC socket", 15,
                                   evidence=self._log)

    def _socket(self, prefix):
        for name in os.listdir(self.directory):
            if name.startswith(prefix) and not name.endswith(".lock"):
                return name if prefix == "wayland-" else os.path.join(self.directory, name)
        return None

    def _log(self):
        with open(os.path.join(self.directory, "sway.log"), errors="replace") as log:
            return log.read()[-600:]

    def environment(self, **extra):
        return program_environment(XDG_RUNTIME_DIR=self.directory,
                                   WAYLAND_DISPLAY=self.wayland_display,
                                   SWAYSOCK=self.ipc_socket, **extra)

    def run(self, *command, **options):
        return subprocess.run(list(command), env=self.environment(), check=True,
                              capture_output=True, **options).stdout

    def copy(self, text):
        """Offers text on the clipboard with wl-copy, which stays in the background serving it
        (so its output goes nowhere: a pipe would be held open) until another copy replaces it."""
        subprocess.run(["wl-copy"], input=text.encode(), env=self.environment(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=15)

    def swaymsg(self, *arguments):
        return self.run("swaymsg", *arguments, text=True)

    def views(self):
        """Every client window sway shows, as (app_id, title, rectangle of its client area in
        the layout's pixels: x, y, width, height)."""
        found = []

        def walk(node):
            if node.get("app_id") is not None:
                outer, inner = node["rect"], node["window_rect"]
                found.append((node["app_id"], node["name"],
                              (outer["x"] + inner["x"], outer["y"] + inner["y"],
                               inner["width"], inner["height"])))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(self.swaymsg("-t", "get_tree")))
        return found

    def pixels(self, x, y, width, height):
        """The composited screen's pixels in a rectangle, as rows of 0xRRGGBB (grim, PPM)."""
        data = self.run("grim", "-t", "ppm", "-g", f"{x},{y} {width}x{height}", "-")
        fields = data.split(maxsplit=4)  # P6, width, height, largest value, the pixels
        columns, rows, body = int(fields[1]), int(fields[2]), fields[4]
        return [[int.from_bytes(body[(row * columns + column) * 3:][:3], "big")
                 for column in range(columns)] for row in range(rows)]


@contextlib.contextmanager
def private_sway():
    """A private headless sway for the `with` block, ready once its sockets are there (about
    50 ms), its seat with a keyboard (HeldKeyboard). Its runtime directory is a fresh one, so
    its socket names meet no other user's."""
    directory = tempfile.mkdtemp(prefix="velmora-sway-")
    as_user = []
    if os.getuid() == 0:
        os.chown(directory, UNPRIVILEGED_ID, UNPRIVILEGED_ID)
        as_user = ["setpriv", f"--reuid={UNPRIVILEGED_ID}", f"--regid={UNPRIVILEGED_ID}",
                   "--clear-groups"]
    configuration = os.path.join(directory, "sway.conf")
    with open(configuration, "w") as file:
        file.write(SWAY_CONFIGURATION)
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": directory,
                   "XDG_RUNTIME_DIR": directory, "WLR_BACKENDS": "headless",
                   "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
    with open(os.path.join(directory, "sway.log"), "w") as log:
        process = subprocess.Popen([*as_user, "sway", "-c", configuration], env=environment,
                                   stdout=log, stderr=log, stdin=subprocess.DEVNULL)
    keyboard = None
    try:
        sway = Sway(directory, process)
        keyboard = HeldKeyboard(sway)  # a seat with a keyboard, as a desktop's has
        yield sway
    finally:
        if keyboard:
            keyboard.close()
        if process.poll() is None:
            process.terminate()
            process.wait()
        shutil.rmtree(directory, ignore_errors=True)


class WaylandWireClient:
    """A Wayland client that speaks the wire format itself (a header of object id, size and
    opcode; arguments as 32-bit words, strings length-prefixed and padded): enough to bind the
    globals of protocols that no Debian tool of ours speaks."""

    def __init__(self, sway):
        self.connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.connection.connect(os.path.join(sway.directory, sway.wayland_display))
        self.last_id = 1  # wl_display
        self.received = b""
        self.registry, self.offered = self._globals()

    def close(self):
        self.connection.close()

    def _new_id(self):
        self.last_id += 1
        return self.last_id

    def _send(self, target, opcode, arguments=b"", descriptors=()):
        """A request; its descriptor arguments travel beside it (SCM_RIGHTS), not in it."""
        header = struct.pack("<II", target, (8 + len(arguments)) << 16 | opcode)
        if descriptors:
            socket.send_fds(self.connection, [header + arguments], list(descriptors))
        else:
            self.connection.sendall(header + arguments)

    @staticmethod
    def _string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    def _messages(self):
        while True:
            while len(self.received) >= 8:
                target, word = struct.unpack_from("<II", self.received)
                size = word >> 16
                if size < 8 or len(self.received) < size:
                    break
                yield target, word & 0xFFFF, self.received[8:size]
                self.received = self.received[size:]
            if not select.select([self.connection], [], [], 15)[0]:
                raise WaitedInVain("the compositor did not answer our wire client")
            more = self.connection.recv(65536)
            if not more:
                raise ConnectionError("the compositor closed our wire client's connection")
            self.received += more

    def _sync(self, before=None):
        callback = self._new_id()
        self._send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        for target, opcode, arguments in self._messages():
            if target == callback:
                return
            if before:
                before(target, opcode, arguments)

    def _globals(self):
        registry = self._new_id()
        self._send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
        offered = {}

        def on_global(target, opcode, arguments):
            if target == registry and opcode == 0:  # global(name, interface, version)
                name, length = struct.unpack_from("<II", arguments)
                interface = arguments[8:8 + length - 1].decode()
                version, = struct.unpack_from("<I", arguments, 8 + length + (-length % 4))
                offered[interface] = (name, version)

        self._sync(on_global)
        return registry, offered

    def _bind(self, interface, version):
        name, _ = self.offered[interface]
        new = self._new_id()
        # wl_registry.bind(name, new_id of an interface given by name and version)
        self._send(self.registry, 0, struct.pack("<I", name) + self._string(interface) +
                   struct.pack("<II", version, new))
        return new


class VirtualPointer(WaylandWireClient):
    """A pointer device on a compositor's seat, made through wlroots' virtual pointer protocol.
    A seat without a pointer device gives its clients no pointer; with this one,
    `swaymsg seat seat0 cursor` moves and clicks; a drag that the compositor itself follows
    (moving a window) needs the device's own motion and button. The device lasts as long as
    this connection."""

    def __init__(self, sway):
        super().__init__(sway)
        manager = self._bind("zwlr_virtual_pointer_manager_v1", 1)
        # create_virtual_pointer(seat: none, the default seat; id)
        self.device = self._new_id()
        self._send(manager, 0, struct.pack("<II", 0, self.device))
        self._sync()

    def move_to(self, point, extent):
        """Moves to a point of a layout of `extent` (width, height), as the device's absolute
        motion names it: motion_absolute(time, x, y, x_extent, y_extent), then frame."""
        self._send(self.device, 1, struct.pack("<IIIII", 0, *point, *extent))
        self._send(self.device, 4)
        self._sync()

    def press(self, pressed=True):
        """The left button: button(time, BTN_LEFT, state), then frame."""
        self._send(self.device, 2, struct.pack("<III", 0, 0x110, int(pressed)))
        self._send(self.device, 4)
        self._sync()


class HeldKeyboard(WaylandWireClient):
    """A keyboard on the compositor's seat that types nothing, for as long as this connection
    lasts (wlroots' virtual keyboard protocol). Each wtype run is a keyboard of its own that
    comes and goes; on a seat with no other keyboard, its coming tells each client that the
    seat has a keyboard now, and a key the compositor handles before the client has asked for
    its keyboard (a round trip later) goes to no one: wtype's first key was lost that way.
    Held from before the program starts, this one keeps the seat's keyboard there."""

    # wtype's own form of keymap: one key, types and compatibility from the system's rules.
    KEYMAP = b"""xkb_keymap {
xkb_keycodes "(unnamed)" { minimum = 8; maximum = 255; <K1> = 9; };
xkb_types "(unnamed)" { include "complete" };
xkb_compatibility "(unnamed)" { include "complete" };
xkb_symbols "(unnamed)" { key <K1> { [ VoidSymbol ] }; };
};
\0"""

    def __init__(self, sway):
        super().__init__(sway)
        seat = self._bind("wl_seat", 1)
        manager = self._bind("zwp_virtual_keyboard_manager_v1", 1)
        keyboard = self._new_id()
        self._send(manager, 0, struct.pack("<II", seat, keyboard))  # create_virtual_keyboard
        keymap = os.memfd_create("keymap")
        try:
            os.write(keymap, self.KEYMAP)
            # keymap(format: xkb v1, fd, size)
            self._send(keyboard, 0, struct.pack("<II", 1, len(self.KEYMAP)), [keymap])
        finally:
            os.close(keymap)
        self._sync()


class StalledClipboardOwner(WaylandWireClient):
    """A clipboard owner that offers text and never writes it: through wlroots' data control
    protocol (which needs no input serial), it takes the selection, and the pipe of every
    reader stays open and empty for as long as this connection lasts."""

    def __init__(self, sway):
        super().__init__(sway)
        seat = self._bind("wl_seat", 1)
        manager = self._bind("zwlr_data_control_manager_v1", 1)
        source = self._new_id()
        self._send(manager, 0, struct.pack("<I", source))  # create_data_source(id)
        self._send(source, 0, self._string("text/plain;charset=utf-8"))  # offer(type)
        device = self._new_id()
        self._send(manager, 1, struct.pack("<II", device, seat))  # get_data_device(id, seat)
        self._send(device, 0, struct.pack("<I", source))  # set_selection(source)
        self._sync()


class InputMethod(WaylandWireClient):
    """An input method on the compositor's seat (wlroots' input method protocol, version 2):
    it commits text to whichever text input the compositor activates for it."""

    def __init__(self, sway):
        super().__init__(sway)
        seat = self._bind("wl_seat", 1)
        manager = self._bind("zwp_input_method_manager_v2", 1)
        self.method = self._new_id()
        self._send(manager, 0, struct.pack("<II", seat, self.method))  # get_input_method
        self.active = False
        self.ready = False  # active, and a done event has confirmed it
        self.done_count = 0  # commit names the number of done events seen
        # The compositor may activate the method at once, before it answers the sync.
        self._sync(self._follow)

    def _follow(self, target, opcode, _):
        """Keeps up with the method's events: activate and deactivate, then done."""
        if target != self.method:
            return
        if opcode == 0:  # activate
            self.active, self.ready = True, False
        elif opcode == 1:  # deactivate
            self.active, self.ready = False, False
        elif opcode == 5:  # done
            self.done_count += 1
            self.ready = self.active
        elif opcode == 6:  # unavailable: another input method is there
            raise RuntimeError("the seat has an input method already")

    def commit_when_active(self, text):
        """Waits until a text input is active (activate, then done), then commits the text."""
        messages = self._messages()
        while not self.ready:
            self._follow(*next(messages))
        self._send(self.method, 0, self._string(text))  # commit_string
        self._send(self.method, 3, struct.pack("<I", self.done_count))  # commit(serial)
        self._sync()
