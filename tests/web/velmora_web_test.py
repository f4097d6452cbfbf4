"""The page in headless Chromium: build/web served on 127.0.0.1, driven through the DevTools
protocol as a person would use it (keys, the mouse, the clipboard), and read back from the
canvas, which must equal the headless display's picture of the same state pixel for pixel, and
from the browser's accessibility tree, where the program mirrors its window tree.

    velmora_web_test.py PAGE_FOLDER HEADLESS_PICTURES_PROGRAM
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from devtools_pipe import headless_chromium, open_page
from static_server import served
from velmora_testing import wait_for

PAGE, PICTURES_PROGRAM = sys.argv[1], sys.argv[2]
TITLE = "Velmora 2 - Quillbrook Development"
HEART = (238, 33)  # the heart button, in the client area's logical pixels
FIRST_BOX = (16, 24, 196, 44)  # the first name box: left, top, right, bottom
SECOND_BOX = (277, 24, 457, 44)
BAR_ROW = 75
BAR_INNER_WIDTH = 459
BOX_LIMIT = 32767  # an edit box's characters, before EM_LIMITTEXT
HIGHLIGHT = bytes((0, 120, 215))  # a selection's background
PHONE = (360, 740)  # a phone's screen in CSS pixels, portrait
PHONE_SCALE = 3
SECONDS = 60  # generous: the machine is shared and a first WebAssembly compile is slow


def read_ppm(path):
    with open(path, "rb") as file:
        data = file.read()
    magic, width, height, maximum, pixels = data.split(maxsplit=4)
    assert magic == b"P6" and maximum == b"255"
    return int(width), int(height), pixels


def headless_pictures():
    with tempfile.TemporaryDirectory(prefix="velmora-pictures-") as folder:
        subprocess.run([PICTURES_PROGRAM, folder], check=True, timeout=300)
        return {name: read_ppm(os.path.join(folder, name + ".ppm"))
                for name in ("start", "scored", "pasted")}


class Canvas:
    """What the canvas shows, read with getImageData: width, height and RGB bytes."""

    def __init__(self, page):
        self.page = page

    def size(self):
        return self.page.evaluate(
            "[document.getElementById('velmora').width, document.getElementById('velmora').height]")

    def rgb(self):
        encoded = self.page.evaluate("""(() => {
            const canvas = document.getElementById('velmora');
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            let rgb = '';
            for (let i = 0; i < data.length; i += 4)
                rgb += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
            return btoa(rgb);
        })()""")
        return base64.b64decode(encoded)

    def shows(self, picture):
        width, height, pixels = picture
        return self.size() == [width, height] and self.rgb() == pixels

    def filled(self, scale=1):
        """How many pixels of the bar's row are the fill's green."""
        width = self.size()[0]
        row = self.rgb()[BAR_ROW * scale * width * 3:(BAR_ROW * scale + 1) * width * 3]
        return sum(1 for x in range(width)
                   if row[3 * x + 1] > row[3 * x] + 40 and row[3 * x + 1] > row[3 * x + 2] + 40)


def differences(canvas, picture):
    width, height, expected = picture
    actual = canvas.rgb()
    if canvas.size() != [width, height]:
        return f"canvas {canvas.size()}, headless {width}x{height}"
    wrong = [i // 3 for i in range(0, len(expected), 3) if actual[i:i + 3] != expected[i:i + 3]]
    if not wrong:
        return "none"
    first = wrong[0]
    return (f"{len(wrong)} pixels differ, the first at {first % width},{first // width}: canvas "
            f"{actual[3 * first:3 * first + 3].hex()}, headless {expected[3 * first:3 * first + 3].hex()}")


class Keyboard:
    def __init__(self, page):
        self.page = page

    def key(self, kind, key, code="", virtual_key=0, text="", modifiers=0):
        parameters = {"type": kind, "key": key, "code": code,
                      "windowsVirtualKeyCode": virtual_key, "modifiers": modifiers}
        if text:
            parameters["text"] = text
        self.page.send("Input.dispatchKeyEvent", parameters)

    def press(self, key, code="", virtual_key=0, text="", modifiers=0):
        self.key("keyDown" if text else "rawKeyDown", key, code, virtual_key, text, modifiers)
        self.key("keyUp", key, code, virtual_key, "", modifiers)

    def type(self, characters):
        for character in characters:
            if character.isascii() and character.isalpha():
                self.press(character, "Key" + character.upper(), ord(character.upper()),
                           character, 8 if character.isupper() else 0)
            else:  # a character of no key on this layout arrives as its key alone
                self.press(character, text=character)

    def with_modifier(self, modifier, key, code, virtual_key):
        names = {"Shift": ("ShiftLeft", 16, 8), "Control": ("ControlLeft", 17, 2)}
        modifier_code, modifier_key, flag = names[modifier]
        self.key("rawKeyDown", modifier, modifier_code, modifier_key, modifiers=flag)
        self.key("rawKeyDown", key, code, virtual_key, modifiers=flag)
        self.key("keyUp", key, code, virtual_key, modifiers=flag)
        self.key("keyUp", modifier, modifier_code, modifier_key)

    def tab(self):
        self.press("Tab", "Tab", 9)

    def space(self):
        self.press(" ", "Space", 32, " ")


def click(page, x, y):
    origin = page.evaluate(
        "(() => { const r = document.getElementById('velmora').getBoundingClientRect();"
        " return [r.left, r.top]; })()")
    at = {"x": origin[0] + x + 0.5, "y": origin[1] + y + 0.5}
    page.send("Input.dispatchMouseEvent", {"type": "mouseMoved", **at})
    for kind in ("mousePressed", "mouseReleased"):
        page.send("Input.dispatchMouseEvent",
                  {"type": kind, "button": "left", "clickCount": 1, **at})


def accessible(page):
    """(role, name, value) of every node of the page's accessibility tree that is not ignored."""
    page.send("Accessibility.enable")
    nodes = page.send("Accessibility.getFullAXTree")["nodes"]
    return {(node.get("role", {}).get("value", ""), node.get("name", {}).get("value", ""),
             str(node.get("value", {}).get("value", ""))) for node in nodes
            if not node.get("ignored")}


def bar_range(page):
    """(minimum, maximum) of the progress bar in the page's accessibility tree."""
    page.send("Accessibility.enable")
    for node in page.send("Accessibility.getFullAXTree")["nodes"]:
        if node.get("role", {}).get("value") == "progressbar":
            properties = {p["name"]: p["value"].get("value") for p in node.get("properties", [])}
            return properties.get("valuemin"), properties.get("valuemax")
    return None


def focused_control(page):
    """(role, name) of the node the focused element names as its active descendant: the one
    a screen reader announces as focused."""
    page.send("Accessibility.enable")
    nodes = page.send("Accessibility.getFullAXTree")["nodes"]
    by_dom_node = {node.get("backendDOMNodeId"): node for node in nodes}
    for node in nodes:
        properties = {p["name"]: p["value"] for p in node.get("properties", [])}
        if properties.get("focused", {}).get("value") and "activedescendant" in properties:
            related = properties["activedescendant"].get("relatedNodes", [])
            target = by_dom_node.get(related[0]["backendDOMNodeId"]) if related else None
            if target:
                return (target.get("role", {}).get("value", ""),
                        target.get("name", {}).get("value", ""))
    return None


def text_of_box(page, name):
    """The text of the mirrored text box with this name, as the page holds it."""
    return page.evaluate(f"""(() => {{
        const box = Array.from(document.querySelectorAll('#velmora-accessible [role=textbox]'))
            .find((each) => each.getAttribute('aria-label') === {json.dumps(name)});
        return box ? box.textContent : null; }})()""")


def as_phone(page, width=PHONE[0], height=PHONE[1]):
    """The tab as a phone shows it: its screen, its scale, touch only."""
    page.send("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": PHONE_SCALE, "mobile": True})
    page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})


def started(browser, url, clipboard=False, phone=False):
    if clipboard:
        browser.send("Browser.grantPermissions", {
            "origin": url.rstrip("/"),
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    page = open_page(browser, url, as_phone if phone else None)
    wait_for(lambda: page.evaluate("document.title") == TITLE, "the window's title as the "
             "page's", SECONDS, evidence=lambda: page.evaluate("document.title"))
    return page


class VelmoraPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pictures = headless_pictures()

    def wait_for_first_frame(self, canvas):
        wait_for(lambda: canvas.shows(self.pictures["start"]), "the form's first frame",
                 SECONDS, evidence=lambda: differences(canvas, self.pictures["start"]))

    def test_typing_tab_space_click_copy_paste_and_escape(self):
        with served(PAGE) as url, headless_chromium() as browser:
            page = started(browser, url, clipboard=True)
            canvas = Canvas(page)
            keyboard = Keyboard(page)
            self.assertEqual(page.evaluate("document.activeElement.id"), "velmora-input",
                             "the first box's caret field has the keyboard")
            self.wait_for_first_frame(canvas)

            # "Zoë" into the first box, Tab, "Anna" into the second, Tab to the heart, Space.
            keyboard.type("Zoë")
            keyboard.tab()
            keyboard.type("Anna")
            keyboard.tab()
            keyboard.space()
            wait_for(lambda: canvas.shows(self.pictures["scored"]),
                     "the canvas to equal the headless picture after scoring", SECONDS,
                     evidence=lambda: differences(canvas, self.pictures["scored"]))
            self.assertEqual(canvas.filled(), round(BAR_INNER_WIDTH * 0.78),
                             "Zoë and Anna fill exactly 78% of the bar")
            # The browser's own accessibility tree, as a screen reader reads the page.
            expected = {("textbox", "Your Name", "Zoë"), ("textbox", "Partner's name", "Anna"),
                        ("progressbar", "", "78")}
            wait_for(lambda: expected <= accessible(page), "the boxes named by their captions "
                     "and the bar's value in the accessibility tree", SECONDS,
                     evidence=lambda: accessible(page))
            self.assertIn("button", {role for role, _, _ in accessible(page)})
            self.assertEqual(bar_range(page), (0, 100), "the bar's range, as the bar answers it")

            # Back to the first box (Tab selects all of it), copy; on to the second, paste;
            # then the heart, clicked.
            page.evaluate("navigator.clipboard.writeText('before')", await_promise=True)
            keyboard.with_modifier("Shift", "Tab", "Tab", 9)
            keyboard.with_modifier("Shift", "Tab", "Tab", 9)
            keyboard.with_modifier("Control", "c", "KeyC", 67)
            wait_for(lambda: page.evaluate("navigator.clipboard.readText()", await_promise=True)
                     == "Zoë", "the first box's text on the clipboard", SECONDS)
            keyboard.tab()
            keyboard.with_modifier("Control", "v", "KeyV", 86)
            click(page, *HEART)
            wait_for(lambda: canvas.shows(self.pictures["pasted"]),
                     "the canvas to equal the headless picture after pasting and clicking",
                     SECONDS, evidence=lambda: differences(canvas, self.pictures["pasted"]))

            keyboard.press("Escape", "Escape", 27)
            wait_for(lambda: page.evaluate("document.title") == "Velmora has ended",
                     "the page to say Velmora has ended", SECONDS)
            self.assertTrue(page.evaluate(
                "!document.getElementById('velmora-ended').hidden &&"
                " document.getElementById('velmora').hidden"))
            self.assertIn("Velmora has ended", page.evaluate(
                "document.getElementById('velmora-ended').innerText"))

    def test_input_method_cursor_and_focus(self):
        with served(PAGE) as url, headless_chromium() as browser:
            page = started(browser, url)
            canvas = Canvas(page)
            keyboard = Keyboard(page)
            self.wait_for_first_frame(canvas)

            # The first box has the focus: the keyboard is in the input method's field, which
            # stands on the caret drawn in the box, and the screen reader hears of the box.
            def field():
                return page.evaluate("""(() => { const f = document.getElementById('velmora-input');
                    return [document.activeElement === f, f.offsetLeft, f.offsetTop,
                            f.offsetHeight]; })()""")
            focused, left, top, height = field()
            self.assertTrue(focused, "the field has the keyboard")
            left_of_box, top_of_box, right_of_box, bottom_of_box = FIRST_BOX
            self.assertTrue(left_of_box < left < right_of_box and top_of_box < top and
                            top + height < bottom_of_box, f"field at {left},{top} +{height}")
            width = canvas.size()[0]
            caret = canvas.rgb()[3 * ((top + height // 2) * width + left):][:3]
            self.assertLess(max(caret), 0x40, "the caret is drawn where the field stands")
            wait_for(lambda: focused_control(page) == ("textbox", "Your Name"),
                     "the first box as the focused element's active descendant", SECONDS,
                     evidence=lambda: focused_control(page))

            # Keys typed in the field reach the program as on the canvas; a dead key and what
            # it composes (or an input method's composition) types only what is committed.
            keyboard.type("Zo")
            keyboard.key("rawKeyDown", "Dead", "Quote", 222)
            page.send("Input.imeSetComposition",
                      {"text": "´", "selectionStart": 1, "selectionEnd": 1})
            keyboard.key("keyUp", "Dead", "Quote", 222)
            page.send("Input.imeSetComposition",
                      {"text": "é", "selectionStart": 1, "selectionEnd": 1})
            wait_for(lambda: text_of_box(page, "Your Name") == "Zo",
                     "the keys before the composition typed", SECONDS,
                     evidence=lambda: text_of_box(page, "Your Name"))
            page.send("Input.insertText", {"text": "é"})
            wait_for(lambda: text_of_box(page, "Your Name") == "Zoé",
                     "the composed é in the first box", SECONDS,
                     evidence=lambda: text_of_box(page, "Your Name"))
            wait_for(lambda: field()[1] > left, "the field following the caret", SECONDS,
                     evidence=field)
            keyboard.press("Backspace", "Backspace", 8)
            wait_for(lambda: text_of_box(page, "Your Name") == "Zo",
                     "Backspace from the field reaching the box", SECONDS,
                     evidence=lambda: text_of_box(page, "Your Name"))
            self.assertEqual(page.evaluate("document.getElementById('velmora-input').value"),
                             "", "the field keeps nothing: the program shows the text")

            # Shift held as the page loses the focus is let go: back in by Tab (the canvas is
            # in the page's tab order), Home moves the caret rather than selecting to it.
            keyboard.key("rawKeyDown", "Shift", "ShiftLeft", 16, modifiers=8)
            page.evaluate("document.activeElement.blur()")
            wait_for(lambda: page.evaluate("document.activeElement === document.body"),
                     "the page's body focused", SECONDS)
            keyboard.tab()
            wait_for(lambda: field()[0], "the field focused again by Tab", SECONDS,
                     evidence=lambda: page.evaluate("document.activeElement.id"))
            keyboard.press("Home", "Home", 36)
            keyboard.type("x")
            wait_for(lambda: text_of_box(page, "Your Name") == "xZo",
                     "x typed at the start, Shift no longer held", SECONDS,
                     evidence=lambda: text_of_box(page, "Your Name"))

            # The I-beam over the boxes, the arrow over the heart.
            def cursor_at(x, y):
                origin = page.evaluate("(() => { const r = document.getElementById('velmora')"
                                       ".getBoundingClientRect(); return [r.left, r.top]; })()")
                page.send("Input.dispatchMouseEvent", {
                    "type": "mouseMoved", "x": origin[0] + x + 0.5, "y": origin[1] + y + 0.5})

            for (x, y), shape in (((100, 34), "text"), (HEART, "default"),
                                  ((300, 34), "text"), ((5, 70), "default")):
                cursor_at(x, y)
                wait_for(lambda: page.evaluate(
                    "getComputedStyle(document.getElementById('velmora')).cursor") == shape,
                    f"the {shape} cursor at {x},{y}", SECONDS, evidence=lambda: page.evaluate(
                        "getComputedStyle(document.getElementById('velmora')).cursor"))

            # Tab twice to the heart: no caret, so the canvas has the keyboard again, and the
            # button is the active descendant.
            keyboard.tab()
            keyboard.tab()
            wait_for(lambda: focused_control(page) == ("button", ""),
                     "the heart as the focused element's active descendant", SECONDS,
                     evidence=lambda: focused_control(page))
            self.assertEqual(page.evaluate("document.activeElement.id"), "velmora")

    def test_a_huge_paste_is_cut_before_the_program_holds_it(self):
        with served(PAGE) as url, headless_chromium() as browser:
            page = started(browser, url, clipboard=True)
            canvas = Canvas(page)
            keyboard = Keyboard(page)
            self.wait_for_first_frame(canvas)
            # 16 MiB of UTF-8, every character a surrogate pair in the page's string: the box
            # takes its limit of characters, not half as many UTF-16 units, and the program's
            # memory does not grow to hold the whole text it never needed.
            heap = "wasmMemory.buffer.byteLength"
            before = page.evaluate(heap)
            pasted_bytes = 16 << 20
            page.evaluate("navigator.clipboard.writeText('Zoë' + String.fromCodePoint(0x1F600)"
                          f".repeat({pasted_bytes // 4}))", await_promise=True)
            keyboard.with_modifier("Control", "v", "KeyV", 86)
            wait_for(lambda: len(text_of_box(page, "Your Name")) == BOX_LIMIT,
                     "the box filled to its limit", SECONDS,
                     evidence=lambda: len(text_of_box(page, "Your Name")))
            self.assertTrue(text_of_box(page, "Your Name").startswith("Zoë"))
            self.assertLess(page.evaluate(heap) - before, pasted_bytes,
                            "the program's memory grew by the whole paste")

    def test_scale_bounded_and_followed_without_input(self):
        with served(PAGE) as url, headless_chromium() as browser:
            page = started(browser, url)
            canvas = Canvas(page)
            width, height, _ = self.pictures["start"]
            self.wait_for_first_frame(canvas)
            # Each ratio redrawn as it comes, no key typed; past 8, drawn at 8 on both sides.
            # Headless Chromium fires no media query change for an emulated ratio, and its
            # resize may come before the ratio changes: the ratio is set first, then the
            # window resized, as a zoom does.
            def emulate(window_width, ratio):
                page.send("Emulation.setDeviceMetricsOverride", {
                    "width": window_width, "height": 600, "deviceScaleFactor": ratio,
                    "mobile": False})

            emulate(800, 1)
            wait_for(lambda: page.evaluate("innerWidth") == 800, "the emulated window", SECONDS)
            for step, (ratio, scale) in enumerate(((2, 2), (100, 8), (30, 8), (3, 3), (1, 1))):
                emulate(800 + step, ratio)
                wait_for(lambda: page.evaluate("devicePixelRatio") == ratio,
                         f"devicePixelRatio {ratio}", SECONDS)
                emulate(801 + step, ratio)
                wait_for(lambda: canvas.size() == [scale * width, scale * height],
                         f"the canvas drawn at scale {scale} for devicePixelRatio {ratio}",
                         SECONDS, evidence=canvas.size)
            wait_for(lambda: canvas.shows(self.pictures["start"]), "the form at scale 1 again",
                     SECONDS, evidence=lambda: differences(canvas, self.pictures["start"]))

    def test_phone_fits_the_form_at_device_pixels_portrait_and_landscape(self):
        with served(PAGE) as url, headless_chromium() as browser:
            page = started(browser, url, phone=True)
            width, height, _ = self.pictures["start"]
            # The canvas holds as many pixels as its box covers on the screen: the program
            # painted the form at that scale, not the browser enlarged it.
            layout = """(() => { const r = document.getElementById('velmora').getBoundingClientRect();
                const c = document.getElementById('velmora');
                return {left: r.left, right: r.right, width: r.width, height: r.height,
                        canvas: [c.width, c.height], page: innerWidth,
                        scroll: document.documentElement.scrollWidth,
                        zoom: visualViewport.scale}; })()"""

            def fits_at_device_pixels(turned):
                seen = page.evaluate(layout)
                drawn = seen["canvas"] == [round(seen["width"] * PHONE_SCALE),
                                           round(seen["height"] * PHONE_SCALE)]
                # Portrait is narrower than the form: it fits, never wider than the page, no
                # sideways scroll, no zoom-out. Landscape has room: the form's own size.
                placed = (seen["left"] >= 0 and seen["right"] <= seen["page"] and
                          seen["scroll"] <= seen["page"] and seen["zoom"] == 1 and
                          (seen["width"] == width if turned else seen["width"] < width))
                return drawn and placed

            for screen, turned in ((PHONE, False), (PHONE[::-1], True), (PHONE, False)):
                as_phone(page, *screen)
                wait_for(lambda: fits_at_device_pixels(turned), f"the form fitting {screen[0]} "
                         f"x {screen[1]} at the device's pixels", SECONDS,
                         evidence=lambda: page.evaluate(layout))

    def test_phone_touch_and_on_screen_keyboard(self):
        with served(PAGE) as url, headless_chromium() as browser:
            page = started(browser, url, phone=True)
            canvas = Canvas(page)
            wait_for(lambda: text_of_box(page, "Your Name") == "", "the form on the page",
                     SECONDS)

            def touch(x, y, kind):
                """A finger at the form's logical x, y, as the page shows it."""
                left, top, zoom = page.evaluate(
                    "(() => { const r = document.getElementById('velmora').getBoundingClientRect();"
                    " return [r.left, r.top, r.width / VelmoraPage.width]; })()")
                points = [{"x": left + (x + 0.5) * zoom, "y": top + (y + 0.5) * zoom}]
                page.send("Input.dispatchTouchEvent", {
                    "type": kind, "touchPoints": [] if kind == "touchEnd" else points})

            def tap(x, y):
                touch(x, y, "touchStart")
                touch(x, y, "touchEnd")

            def keyboard_field_focused():
                return page.evaluate("document.activeElement.id") == "velmora-input"

            def phone_key(command):
                """What a phone's keyboard sends for a key: code 229 and the edit."""
                for kind in ("rawKeyDown", "keyUp"):
                    page.send("Input.dispatchKeyEvent", {
                        "type": kind, "windowsVirtualKeyCode": 229, "key": "Unidentified",
                        **({"commands": [command]} if kind == "rawKeyDown" else {})})

            # A tap on the heart takes the keyboard's field away; a tap on the second box
            # gives it back, inside the tap's own handler.
            tap(*HEART)
            wait_for(lambda: not keyboard_field_focused(), "the heart tapped: no keyboard",
                     SECONDS, evidence=lambda: page.evaluate("document.activeElement.id"))
            tap(330, 34)
            wait_for(keyboard_field_focused, "the second box tapped: the keyboard's field",
                     SECONDS, evidence=lambda: page.evaluate("document.activeElement.id"))
            self.assertEqual(page.evaluate(
                "(() => { const f = document.getElementById('velmora-input');"
                " return [f.getAttribute('autocapitalize'), f.getAttribute('autocorrect'),"
                " f.spellcheck]; })()"), ["off", "off", False], "no capitals or corrections")

            # A committed name, a Backspace sent as an edit; a word being composed shown at
            # the caret, underlined, until it is committed.
            page.send("Input.insertText", {"text": "Lee Annx"})
            phone_key("deleteBackward")
            wait_for(lambda: text_of_box(page, "Partner's name") == "Lee Ann",
                     "the name committed and one character taken back", SECONDS,
                     evidence=lambda: text_of_box(page, "Partner's name"))
            composing = """(() => { const f = document.getElementById('velmora-input');
                const s = getComputedStyle(f);
                return [f.value, s.opacity, s.color, f.getBoundingClientRect().width]; })()"""
            page.send("Input.imeSetComposition",
                      {"text": "a", "selectionStart": 1, "selectionEnd": 1})
            wait_for(lambda: page.evaluate(composing)[:3] == ["a", "1", "rgb(0, 0, 0)"] and
                     page.evaluate(composing)[3] > 2, "the word composed shown at the caret",
                     SECONDS, evidence=lambda: page.evaluate(composing))
            self.assertEqual(text_of_box(page, "Partner's name"), "Lee Ann",
                             "nothing typed before the word is committed")
            page.send("Input.insertText", {"text": "a"})
            wait_for(lambda: text_of_box(page, "Partner's name") == "Lee Anna",
                     "the composed word committed into the box", SECONDS,
                     evidence=lambda: text_of_box(page, "Partner's name"))
            self.assertEqual(page.evaluate(composing)[1], "0", "the field hidden again")

            # A long press on "Lee" selects the word and the space after it, as a double
            # click does; the keyboard's Backspace takes them away.
            touch(288, 34, "touchStart")
            wait_for(lambda: self.highlighted(canvas, SECOND_BOX) > 0,
                     "a long press selecting a word",
                     SECONDS)
            touch(288, 34, "touchEnd")
            phone_key("deleteBackward")
            wait_for(lambda: text_of_box(page, "Partner's name") == "Anna",
                     "the word selected and taken away", SECONDS,
                     evidence=lambda: text_of_box(page, "Partner's name"))

            # The first box, then the heart, tapped: the score as on the desktop.
            tap(100, 34)
            wait_for(keyboard_field_focused, "the first box tapped", SECONDS)
            page.send("Input.insertText", {"text": "Zoë"})
            tap(*HEART)
            wait_for(lambda: ("progressbar", "", "78") in accessible(page),
                     "the heart tapped: the score", SECONDS, evidence=lambda: accessible(page))
            self.assertFalse(keyboard_field_focused(), "the heart has the focus, no keyboard")
            self.assertEqual(page.evaluate("document.documentElement.scrollWidth"), PHONE[0])
            self.assertEqual(page.evaluate("visualViewport.scale"), 1, "no zoom from the taps")

    @staticmethod
    def highlighted(canvas, box):
        """How many pixels inside the box (logical left, top, right, bottom), within its
        border (drawn in the highlight's colour while the box has the focus), are the
        selection's highlight, at whatever scale the canvas is drawn."""
        width = canvas.size()[0]
        scale = width / canvas.page.evaluate("VelmoraPage.width")
        inside = (box[0] + 3, box[1] + 3, box[2] - 3, box[3] - 3)
        left, top, right, bottom = (round(side * scale) for side in inside)
        rgb = canvas.rgb()
        return sum(1 for y in range(top, bottom) for x in range(left, right)
                   if rgb[3 * (y * width + x):3 * (y * width + x) + 3] == HIGHLIGHT)

    def test_loading_line_then_the_form(self):
        with served(PAGE) as url, headless_chromium() as browser:
            # The program's download held back: the page says what Velmora is meanwhile.
            page = open_page(browser, url, lambda tab: tab.send("Fetch.enable", {
                "patterns": [{"urlPattern": "*velmora.wasm"}]}))
            loading = """(() => { const l = document.getElementById('velmora-loading');
                return l ? [l.hidden, l.innerText, !!l.querySelector('progress')] : [true]; })()"""
            wait_for(lambda: page.evaluate(loading)[0] is False and
                     "two names" in page.evaluate(loading)[1] and page.evaluate(loading)[2],
                     "the loading line with its progress", SECONDS,
                     evidence=lambda: page.evaluate(loading))
            # (Each command reads the events that came before its answer.)
            paused = wait_for(lambda: page.evaluate("1") and next((event["params"]["requestId"]
                                            for event in browser.events
                                            if event.get("method") == "Fetch.requestPaused"),
                                           None), "the program's download held", SECONDS)
            page.send("Fetch.continueRequest", {"requestId": paused})
            wait_for(lambda: page.evaluate("document.title") == TITLE, "the program started",
                     SECONDS)
            self.assertTrue(page.evaluate(loading)[0], "the loading line gone with the form")

    def test_cannot_start_says_why(self):
        def cannot_start(page, why):
            failed = """(() => { const f = document.getElementById('velmora-failed');
                return f && !f.hidden ? f.innerText : null; })()"""
            wait_for(lambda: why in (page.evaluate(failed) or ""), f"the page saying {why}",
                     SECONDS, evidence=lambda: page.evaluate(failed))
            self.assertIsNone(page.evaluate("document.getElementById('velmora-loading')"))

        with headless_chromium() as browser:
            cannot_start(open_page(browser, "file://" + os.path.abspath(PAGE) + "/index.html"),
                         "opened as a file")
        for missing, why in (("velmora.wasm", "program could not be downloaded"),
                             ("velmora.js", "program could not be downloaded"),
                             ("DejaVuSans.ttf", "font could not be downloaded")):
            with tempfile.TemporaryDirectory(prefix="velmora-page-") as folder:
                for name in os.listdir(PAGE):
                    if name != missing:
                        shutil.copy(os.path.join(PAGE, name), folder)
                with served(folder) as url, headless_chromium() as browser:
                    cannot_start(open_page(browser, url), why)

    def test_installed_page_starts_with_the_server_gone(self):
        with headless_chromium() as browser:
            with served(PAGE) as url:
                page = started(browser, url, phone=True)
                manifest = page.send("Page.getAppManifest")
                self.assertEqual(manifest.get("errors"), [], manifest)
                self.assertIn('"display": "standalone"', manifest.get("data", ""))
                wait_for(lambda: page.evaluate(
                    "!!navigator.serviceWorker.controller &&"
                    " navigator.serviceWorker.controller.state === 'activated'"),
                    "the page's worker in charge", SECONDS)
            page.send("Page.reload")
            wait_for(lambda: page.evaluate("document.title") == TITLE and page.evaluate(
                "document.getElementById('velmora').width > 0"),
                "the form again, the server gone", SECONDS,
                evidence=lambda: page.evaluate("document.title"))

    def test_scale_2_draws_every_device_pixel(self):
        with served(PAGE) as url, headless_chromium(["--force-device-scale-factor=2"]) as browser:
            page = started(browser, url)
            canvas = Canvas(page)
            width, height, _ = self.pictures["start"]
            wait_for(lambda: canvas.size() == [2 * width, 2 * height],
                     "a canvas of twice the window's size in device pixels", SECONDS,
                     evidence=canvas.size)
            self.assertEqual(page.evaluate(
                "getComputedStyle(document.getElementById('velmora')).width"), f"{width}px")
            # Drawn at scale 2, not enlarged: text and edges have detail inside 2x2 blocks
            # (an enlargement by copying has none)...
            wait_for(lambda: self.detailed_blocks(canvas) > 200,
                     "2x2 blocks of unequal pixels (text drawn at scale 2)", SECONDS,
                     evidence=lambda: self.detailed_blocks(canvas))
            # ...and the bar's edges are as sharp as at scale 1 (an enlargement by blending
            # greys them).
            blurred, edges = self.blurred_bar_edges(canvas, self.pictures["start"])
            self.assertGreater(edges, 0, "edges to look at")
            self.assertEqual(blurred, [], "edges of the bar that are not two device pixels of "
                                          "each colour")

    @staticmethod
    def detailed_blocks(canvas):
        width, height = canvas.size()
        rgb = canvas.rgb()

        def pixel(x, y):
            return rgb[3 * (y * width + x):3 * (y * width + x) + 3]

        return sum(1 for y in range(0, height - 1, 2) for x in range(0, width - 1, 2)
                   if len({pixel(x, y), pixel(x + 1, y), pixel(x, y + 1),
                           pixel(x + 1, y + 1)}) > 1)

    @staticmethod
    def blurred_bar_edges(canvas, picture):
        """The bar's straight edges, found in the scale-1 picture: between two logical pixels
        of a row inside the bar that differ, each the same in the rows above and below.
        At scale 2 each edge must be two device pixels of one colour beside two of the
        other, in both device rows. Answers the edges that are not so, and how many there
        were."""
        width, _, pixels = picture
        device_width = canvas.size()[0]
        rgb = canvas.rgb()

        def logical(x, y):
            return pixels[3 * (y * width + x):3 * (y * width + x) + 3]

        def device(x, y):
            return rgb[3 * (y * device_width + x):3 * (y * device_width + x) + 3]

        blurred, edges = [], 0
        for y in range(BAR_ROW - 8, BAR_ROW + 8):
            for x in range(width - 1):
                left, right = logical(x, y), logical(x + 1, y)
                flat = all(logical(x, row) == left and logical(x + 1, row) == right
                           for row in (y - 1, y + 1))
                if left == right or not flat:
                    continue
                edges += 1
                for row in (2 * y, 2 * y + 1):
                    seen = [device(column, row) for column in range(2 * x, 2 * x + 4)]
                    if seen != [left, left, right, right]:
                        blurred.append((x, y, row))
        return blurred, edges


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
