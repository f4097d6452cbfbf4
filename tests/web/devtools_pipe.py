"""A small client of the Chrome DevTools protocol over --remote-debugging-pipe: the browser
reads commands on its descriptor 3 and writes answers and events on its descriptor 4, each a
JSON object ended by a NUL byte. No port, no websocket: only the standard library.
"""
import contextlib
import json
import os
import select
import shutil
import subprocess
import tempfile
import time

from velmora_testing import WaitedInVain, end_processes, program_environment


class DevToolsError(AssertionError):
    """The browser answered a command with an error."""


class Browser:
    def __init__(self, process, to_browser, from_browser):
        self.process = process
        self.to_browser = to_browser
        self.from_browser = from_browser
        self.next_id = 0
        self.buffer = b""
        self.events = []

    def _read_message(self, deadline, what):
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_browser], [], [], left)[0]:
                raise WaitedInVain(f"the browser did not answer {what} in time")
            more = os.read(self.from_browser, 1 << 20)
            if not more:
                raise WaitedInVain(f"the browser closed its pipe before answering {what}")
            self.buffer += more
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None, seconds=30):
        """Runs one command and answers its result; events that arrive meanwhile are kept."""
        self.next_id += 1
        command = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            command["sessionId"] = session
        os.write(self.to_browser, json.dumps(command).encode() + b"\0")
        deadline = time.monotonic() + seconds
        while True:
            message = self._read_message(deadline, method)
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise DevToolsError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)


class Page:
    """One tab, attached through a flat session."""

    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def send(self, method, params=None, seconds=30):
        return self.browser.send(method, params, self.session, seconds)

    def evaluate(self, expression, await_promise=False):
        result = self.send("Runtime.evaluate", {
            "expression": expression, "returnByValue": True, "awaitPromise": await_promise,
            "userGesture": True})
        if "exceptionDetails" in result:
            raise DevToolsError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")


@contextlib.contextmanager
def headless_chromium(extra_arguments=()):
    """Debian's chromium, headless, with a profile of its own; answers the Browser."""
    chromium = shutil.which("chromium")
    if not chromium:
        raise AssertionError("chromium is missing: run scripts/install-deps test")
    profile = tempfile.mkdtemp(prefix="velmora-chromium-")
    to_browser_read, to_browser_write = os.pipe()
    from_browser_read, from_browser_write = os.pipe()

    def on_descriptors_3_and_4():
        # Duplicated out of the way first: either end may itself be descriptor 3 or 4.
        reading, writing = os.dup(to_browser_read), os.dup(from_browser_write)
        os.dup2(reading, 3)
        os.dup2(writing, 4)

    arguments = [chromium, "--headless=new", "--no-sandbox", "--disable-gpu",
                 "--remote-debugging-pipe", f"--user-data-dir={profile}", "--no-first-run",
                 "--no-default-browser-check", "--disable-extensions",
                 "--disable-background-networking", "--disable-component-update",
                 *extra_arguments, "about:blank"]
    # Headless, and with nothing of the caller's desktop (its display, its session bus).
    process = subprocess.Popen(arguments, preexec_fn=on_descriptors_3_and_4, pass_fds=(3, 4),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, env=program_environment())
    os.close(to_browser_read)
    os.close(from_browser_write)
    try:
        yield Browser(process, to_browser_write, from_browser_read)
    finally:
        os.close(to_browser_write)
        os.close(from_browser_read)
        end_processes([process])
        shutil.rmtree(profile, ignore_errors=True)


def open_page(browser, url, before_navigating=None):
    """A new tab on url, attached; answers its Page once the document has loaded.
    before_navigating(page), if given, runs on the blank tab first (to emulate a device)."""
    target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
    session = browser.send("Target.attachToTarget",
                           {"targetId": target, "flatten": True})["sessionId"]
    page = Page(browser, session)
    page.send("Page.enable")
    page.send("Runtime.enable")
    # A headless tab is never the focused window: without this, focus and blur never fire.
    page.send("Emulation.setFocusEmulationEnabled", {"enabled": True})
    if before_navigating:
        before_navigating(page)
    page.send("Page.navigate", {"url": url})
    return page
