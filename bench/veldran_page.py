#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later (measures veldran.html)
"""veldran.html in headless Chromium beside veldran make, in one run.

    bench/veldran_page.py BUILD_DIR [ROUNDS]

BUILD_DIR holds veldran/page/veldran.html, veldran/veldran and
bench/veldran_quality (bench/run makes one). For photo-like JPEGs of 1, 12
and 24 megapixels (drawn by veldran_quality: gradients, texture, grain),
each a median over ROUNDS (3 unless given):

- the page: from the file given to its file input to the picture drawn (the
  browser's decoding, veldran's shrink, fit and colours in WebAssembly, the
  drawing on the page), on the page's clock;
- veldran make of the same file, wall clock, writing a Linux picture;
- a JPEG of 100 megapixels, which the browser shrinks as it decodes it, the
  page's WebAssembly memory after it beside its limit;
- the page's redraw when a setting changes (dither, then fit), which is to
  stay within 100 ms for a photograph: a draft, drawn at once, and the
  picture in full, which follows when the setting rests.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests")
sys.path[:0] = [TESTS, os.path.join(TESTS, "web")]

SIZES = [(1224, 816), (4240, 2832), (6000, 4000)]  # 1, 12 and 24 megapixels
LARGEST = (12240, 8160)  # 100 megapixels, the most veldran takes: the browser shrinks it as it decodes


def _program(build, path):
    program = os.path.join(str(build), path)
    if not os.path.exists(program):
        raise FileNotFoundError(f"{program} is not built")
    return program


def page_times(page_path, photo, rounds):
    from chromium import Chromium
    takes, redraws = [], []
    with Chromium() as browser:
        page = browser.open_page("file://" + page_path)
        page.wait_for("document.body && document.body.dataset.ready === 'true'", what="the page's start")
        for _ in range(rounds):
            page.evaluate("veldranPage.lastTakeMs = null")
            page.set_input_file("#image-file", photo)
            takes.append(page.wait_for("veldranPage.lastTakeMs", timeout=120, what="the picture"))
            for change in ("document.getElementById('dither').value = 0.5",
                           "document.querySelector('input[name=fit][value=\"1\"]').checked = true"):
                redraws.append(page.evaluate(f"(() => {{ {change}; const t = performance.now();"
                                             " veldranPage.redraw(); const draft = performance.now() - t;"
                                             " veldranPage.drawInFull(); return [draft, performance.now() - t - draft];"
                                             " })()"))
        memory = page.evaluate("veldranPage.memoryBytes()")
    drafts, fulls = zip(*redraws)
    return statistics.median(takes), statistics.median(drafts), statistics.median(fulls), memory


def make_time(veldran, photo, out, rounds):
    times = []
    for _ in range(rounds):
        started = time.monotonic()
        subprocess.run([veldran, "make", photo, "-o", out, "--force", "--quiet"], check=True)
        times.append(time.monotonic() - started)
    return statistics.median(times) * 1000


def measure(build, rounds=3):
    try:
        import websocket  # noqa: F401
    except ImportError:
        raise FileNotFoundError("this python has no websocket module (Debian's python3-websocket is for "
                                "/usr/bin/python3)") from None
    page_path = os.path.abspath(str(_program(build, "veldran/page/veldran.html")))
    veldran = _program(build, "veldran/veldran")
    quality = _program(build, "bench/veldran_quality")
    rows = []
    with tempfile.TemporaryDirectory(prefix="veldran-page-bench-") as folder:
        for width, height in SIZES:
            photo = os.path.join(folder, f"{width}x{height}.jpg")
            subprocess.run([quality, "source", photo, str(width), str(height)], check=True)
            take, draft, full, _ = page_times(page_path, photo, rounds)
            make = make_time(veldran, photo, os.path.join(folder, "picture"), rounds)
            mp = width * height / 1e6
            rows.append((f"veldran.html, a {mp:.0f} MP JPEG to its picture (Chromium)", f"{take:.0f} ms",
                         f"veldran make {make:.0f} ms", f"{take / make:.2f}×"))
            rows.append((f"veldran.html, redrawn on a change of setting, {mp:.0f} MP JPEG", f"{draft:.0f} ms",
                         "goal 100 ms", f"{draft / 100:.2f}×"))
            rows.append((f"veldran.html, then drawn in full, {mp:.0f} MP JPEG", f"{full:.0f} ms",
                         "—", "—"))
        width, height = LARGEST
        photo = os.path.join(folder, "largest.jpg")
        subprocess.run([quality, "source", photo, str(width), str(height)], check=True)
        take, _, _, memory = page_times(page_path, photo, 1)
        make = make_time(veldran, photo, os.path.join(folder, "picture"), 1)
        rows.append(("veldran.html, a 100 MP JPEG to its picture (Chromium)", f"{take:.0f} ms",
                     f"veldran make {make:.0f} ms", f"{take / make:.2f}×"))
        rows.append(("veldran.html, its WebAssembly memory after the 100 MP JPEG", f"{memory / 2 ** 20:.0f} MiB",
                     "limit 512 MiB", f"{memory / 2 ** 29:.2f}×"))
    size = os.path.getsize(page_path)
    rows.append(("veldran.html, the page's size", f"{size / 1e6:.2f} MB", "goal 2 MiB", f"{size / 2 ** 21:.2f}×"))
    return rows


def main():
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    for row in measure(build, rounds):
        print(" | ".join(row))


if __name__ == "__main__":
    main()
