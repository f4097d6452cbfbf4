#!/usr/bin/env python3
"""The page's figures beside the floor (floor_canvas.cpp, built the same way): the size of each
file served, plain and gzipped (level 9, as a static server would send it), and the time from
navigation to the first frame on the canvas in headless Chromium, median of RUNS fresh tabs
each (a fresh browser profile, so nothing is cached between the two pages' runs either); for
Velmora also a key press: "a" then Backspace into the first box, 100 times, dispatched on the
canvas by the page's own script, each handled, painted and presented before dispatchEvent
returns (the program wakes from Asyncify's sleep inside the event handler).

    bench/web/run.py [WEB_BUILD] [RUNS]   (default: build, 10; run `make web` first)
"""
import gzip
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "..", "tests", "web"),
                os.path.join(HERE, "..", "..", "tests", "support")]

from devtools_pipe import headless_chromium, open_page  # noqa: E402
from static_server import served  # noqa: E402
from velmora_testing import wait_for  # noqa: E402

FILES = ["index.html", "velmora.js", "velmora.wasm", "DejaVuSans.ttf"]


def sizes(folder):
    rows = []
    for name in FILES:
        with open(os.path.join(folder, name), "rb") as file:
            data = file.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


KEY_PRESSES = """(() => {
    const canvas = document.getElementById('velmora');
    const start = performance.now();
    for (let i = 0; i < 100; ++i)
        for (const [key, code] of [['a', 'KeyA'], ['Backspace', 'Backspace']])
            for (const kind of ['keydown', 'keyup'])
                canvas.dispatchEvent(new KeyboardEvent(kind, {key, code, bubbles: true}));
    return (performance.now() - start) / 200;
})()"""


def page_figures(folder, runs, with_keys):
    """Medians of navigation to first frame and, with_keys, of one key press (ms)."""
    first_frames, key_presses = [], []
    with served(folder) as url:
        for _ in range(runs):
            with headless_chromium() as browser:
                page = open_page(browser, url)
                first_frames.append(wait_for(lambda: page.evaluate(
                    "(performance.getEntriesByName('velmora-first-frame')[0] || {}).startTime"),
                    "the first frame", 60))
                if with_keys:
                    key_presses.append(page.evaluate(KEY_PRESSES))
    return statistics.median(first_frames), key_presses and statistics.median(key_presses)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    pages = {"velmora": os.path.join(build, "web"),
             "floor": os.path.join(build, "web-build", "floor")}
    for name, folder in pages.items():
        rows = sizes(folder)
        print(f"{name}:")
        for file, plain, packed in rows:
            print(f"  {file:16} {plain:>9} bytes  {packed:>9} gzipped")
        print(f"  {'total':16} {sum(r[1] for r in rows):>9} bytes  "
              f"{sum(r[2] for r in rows):>9} gzipped")
        first_frame, key_press = page_figures(folder, runs, name == "velmora")
        print(f"  navigation to first frame: {first_frame:.0f} ms (median of {runs})")
        if key_press:
            print(f"  a key press, handled and painted: {key_press:.2f} ms (median of {runs})")


if __name__ == "__main__":
    main()
