#!/usr/bin/python3
"""The web page in a browser beside a peer page, in one run.

    bench/web_page.py BUILD_DIR [ROUNDS]
    SELFSHOW_BENCH_PAGE_SIZE=1920x1440 bench/web_page.py BUILD_DIR   (the page's size; 1280x960 unless given)
    SELFSHOW_BENCH_BROWSER=firefox bench/web_page.py BUILD_DIR       (chromium unless given; or webkit)

BUILD_DIR is a build holding programs/selfshow.html,
tests/tools/make_test_picture and constants/selfshow_constants.json. The peer is the least a page does to show the
same picture: it decodes the same own file from base64 in the page, puts the
320x200 picture with putImageData into a canvas of that size, lets CSS scale
it to the 4:3 rectangle, and fades it in from black, a frame a level. Prints, each as a median
over ROUNDS rounds (a fresh browser each, the two pages in turn):

- navigation to the first drawn frame (the first 320x200 putImageData, on the
  page's own clock, whose zero is the navigation's start);
- the same for the picture with the fade's tones, as veldran makes it unless
  told otherwise: the show opens the sound (an AudioContext and its worklet)
  before its first frame, the browser allowing sound without a gesture;
- CPU of the whole browser (every process) per frame during a fade of 64
  passes at stepDelay 16 ms: the show's fade-out from its key, the peer's
  fade.

and, once, the size of a photograph's page (docs/astronaut-photo.jpg, made by
the build's veldran, with its still) beside the peer page of the same own
file, and beside 249,873 bytes, the page of before the show was packed.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import types

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests")
sys.path[:0] = [TESTS, os.path.join(TESTS, "web")]
from end_to_end import load_constants, make_picture, own_file_span  # noqa: E402
from web_page_test import BROWSERS, RECORDER  # noqa: E402

STEP_DELAY = 16
PHOTO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "astronaut-photo.jpg")
UNPACKED_PAGE_BYTES = 249_873  # a picture's page when the show was carried as plain base64
WIDTH, HEIGHT = (int(v) for v in os.environ.get("SELFSHOW_BENCH_PAGE_SIZE", "1280x960").split("x"))
BROWSER = BROWSERS[os.environ.get("SELFSHOW_BENCH_BROWSER", "chromium")]
TICKS = os.sysconf("SC_CLK_TCK")

PEER = """<!doctype html>
<html><head><meta charset="utf-8"><style>
html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: #000; }
canvas { position: absolute; image-rendering: pixelated; }
</style></head><body><canvas id="picture" width="SCREEN_WIDTH" height="SCREEN_HEIGHT"></canvas>
<script type="application/octet-stream" id="own-file">OWN_FILE</script>
<script>
const bytes = Uint8Array.from(atob(document.getElementById("own-file").textContent), (c) => c.charCodeAt(0));
const block = bytes.subarray(bytes.length - BLOCK_SIZE);
const canvas = document.getElementById("picture");
const fit = () => {
  const width = Math.min(innerWidth, innerHeight * 4 / 3), height = width * 3 / 4;
  Object.assign(canvas.style, { width: width + "px", height: height + "px",
                                left: (innerWidth - width) / 2 + "px", top: (innerHeight - height) / 2 + "px" });
};
fit();
addEventListener("resize", fit);
const context = canvas.getContext("2d", { alpha: false });
const image = context.createImageData(canvas.width, canvas.height);
const pixels = new Uint32Array(image.data.buffer);
function put(level) {
  const colors = new Uint32Array(256);
  for (let i = 0; i < 256; ++i) {
    const c = [0, 1, 2].map((k) => Math.round(Math.min(level, block[3 * i + k] & MAX) * 255 / MAX));
    colors[i] = 0xff000000 | c[2] << 16 | c[1] << 8 | c[0];
  }
  for (let i = 0; i < pixels.length; ++i) pixels[i] = colors[block[PIXELS_OFFSET + i]];
  context.putImageData(image, 0, 0);
}
put(0);
window.peerFade = () => new Promise((resolve) => {
  let level = 0;
  const pass = () => { put(++level); level < MAX ? setTimeout(pass, STEP_DELAY) : resolve(); };
  setTimeout(pass, STEP_DELAY);
});
</script></body></html>
"""


def own_file_of(page):
    start, end = own_file_span(page)
    return page[start:end]


def peer_page(constants, own_file):
    page = PEER
    # The own file last: its base64 could hold any of the other names.
    for name, value in (("BLOCK_SIZE", constants.block_size), ("PIXELS_OFFSET", constants.pixels_offset),
                        ("MAX", constants.max_intensity), ("SCREEN_WIDTH", constants.screen_width),
                        ("SCREEN_HEIGHT", constants.screen_height), ("STEP_DELAY", STEP_DELAY),
                        ("OWN_FILE", own_file)):
        page = page.replace(name, str(value))
    return page


def browser_cpu_seconds(root_pid):
    """User and system time of the browser and every process under it."""
    children = {}
    times = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            fields = open(f"/proc/{entry}/stat").read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
        times[int(entry)] = int(fields[11]) + int(fields[12])
    total, todo = 0, [root_pid]
    while todo:
        pid = todo.pop()
        total += times.get(pid, 0)
        todo.extend(children.get(pid, []))
    return total / TICKS


def frames(page):
    return page.evaluate("recorded.frames.length")


def measure_show(path, recorder):
    with BROWSER(width=WIDTH, height=HEIGHT) as browser:
        page = browser.open_page("file://" + path, before_load=recorder)
        page.wait_for("typeof selfshowPage !== 'undefined' && selfshowPage.status.phase === 'showing' && "
                      "recorded.frames.length > 0 && performance.now() - recorded.frames.at(-1).t > 300",
                      what="the key wait")
        first = page.evaluate("recorded.frames[0].t")
        before, cpu = frames(page), browser_cpu_seconds(browser._process.pid)
        page.key("KeyA", "a", 65, text="a")
        page.wait_for("selfshowPage.status.exitCode !== null", what="the end of the show")
        return first, (browser_cpu_seconds(browser._process.pid) - cpu) / (frames(page) - before)


def measure_peer(path, recorder):
    with BROWSER(width=WIDTH, height=HEIGHT) as browser:
        page = browser.open_page("file://" + path, before_load=recorder)
        page.wait_for("typeof peerFade !== 'undefined' && recorded.frames.length > 0", what="the peer's start")
        browser.pump(0.3)
        first = page.evaluate("recorded.frames[0].t")
        before, cpu = frames(page), browser_cpu_seconds(browser._process.pid)
        page.evaluate("peerFade().then(() => true)", await_promise=True)  # a value WebKit can hand back
        return first, (browser_cpu_seconds(browser._process.pid) - cpu) / (frames(page) - before)


def main():
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    constants = load_constants(os.path.join(build, "constants", "selfshow_constants.json"))
    recorder = (f"window.recordedScreen = {{ width: {constants.screen_width}, height: {constants.screen_height} }};" +
                RECORDER)
    with tempfile.TemporaryDirectory(prefix="selfshow-web-bench-") as workdir:
        show = os.path.join(workdir, "show.html")
        tools = types.SimpleNamespace(make_test_picture=os.path.join(build, "tests/tools/make_test_picture"))
        make_picture(tools, "html", os.path.join(build, "programs/selfshow.html"), show, pattern="stripes",
                     fadeInFlag=1, fadeOutFlag=1, stepDelay=STEP_DELAY)
        toned = os.path.join(workdir, "toned.html")
        make_picture(tools, "html", os.path.join(build, "programs/selfshow.html"), toned, pattern="stripes",
                     fadeInFlag=1, fadeOutFlag=1, toneInFlag=1, toneOutFlag=1, stepDelay=STEP_DELAY)
        peer = os.path.join(workdir, "peer.html")
        open(peer, "w").write(peer_page(constants, own_file_of(open(show).read())))
        results = {"show": [], "toned": [], "peer": []}
        for _ in range(rounds):
            results["show"].append(measure_show(show, recorder))
            results["toned"].append(measure_show(toned, recorder))
            results["peer"].append(measure_peer(peer, recorder))
        photo = os.path.join(workdir, "photo.html")
        subprocess.run([os.path.join(build, "veldran", "veldran"), "make", PHOTO, "-o", photo], check=True,
                       stdout=subprocess.DEVNULL)
        sizes = os.path.getsize(photo), len(peer_page(constants, own_file_of(open(photo).read())))
    median = {name: [statistics.median(r[i] for r in runs) for i in range(2)] for name, runs in results.items()}
    print("| figure | selfshow.html | peer page | ratio |")
    print("|---|---|---|---|")
    print(f"| navigation to the first drawn frame | {median['show'][0]:.1f} ms | {median['peer'][0]:.1f} ms | "
          f"{median['show'][0] / median['peer'][0]:.2f}x |")
    print(f"| the same, the picture with its tones | {median['toned'][0]:.1f} ms | {median['peer'][0]:.1f} ms | "
          f"{median['toned'][0] / median['peer'][0]:.2f}x |")
    print(f"| browser CPU per frame of a fade | {median['show'][1] * 1000:.2f} ms | {median['peer'][1] * 1000:.2f} ms | "
          f"{median['show'][1] / median['peer'][1]:.2f}x |")
    print(f"| page of a photograph, with its still | {sizes[0]:,} bytes | {sizes[1]:,} bytes | {sizes[0] / sizes[1]:.2f}x "
          f"({sizes[0] / UNPACKED_PAGE_BYTES:.2f}x the unpacked page's {UNPACKED_PAGE_BYTES:,}) |")


if __name__ == "__main__":
    main()
