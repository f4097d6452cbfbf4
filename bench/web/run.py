#!/usr/bin/env python3
"""The page's figures beside the floor (floor_canvas.cpp, built the same way): the size of each
file served, plain and gzipped (level 9, as a static server would send it), and the time from
navigation to the first frame on the canvas in headless Chromium, median of RUNS fresh tabs
each (a fresh browser profile, so nothing is cached between the two pages' runs either).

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


def first_frame_milliseconds(folder, runs):
    times = []
    with served(folder) as url:
        for _ in range(runs):
            with headless_chromium() as browser:
                page = open_page(browser, url)
                times.append(wait_for(lambda: page.evaluate(
                    "(performance.getEntriesByName('velmora-first-frame')[0] || {}).startTime"),
                    "the first frame", 60))
    return statistics.median(times)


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
        print(f"  navigation to first frame: {first_frame_milliseconds(folder, runs):.0f} ms "
              f"(median of {runs})")


if __name__ == "__main__":
    main()
