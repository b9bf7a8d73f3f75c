#!/usr/bin/python3
"""The web page end to end: a picture made from the built page template, opened
from disk in headless Chromium (over the DevTools protocol), Firefox (over
WebDriver BiDi) or WebKit (over classic WebDriver), watched and driven.

    web_page_test.py --template selfshow.html --constants JSON --make-test-picture PATH [--browser firefox] CASE

The test picture ("stripes", see tests/tools/make_test_picture.cpp): the left
half flat, colour 1 (63, 32, 1) above and colour 4 (10, 20, 40) below, the
right half black and white stripes 8 pixels wide.
"""

import argparse
import base64
import os
import re
import struct
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from chromium import Chromium  # noqa: E402
from end_to_end import (BAD_SIZE_MESSAGE, CUT_PICTURE_NOTE, NO_VGA_MESSAGE, STRIPES_LOWER, STRIPES_UPPER,  # noqa: E402
                        add_picture_arguments, bursts, check, constants, load_constants, make_picture, own_file_span,
                        rising_crossings, sounded_hz)
from end_to_end import shown as rgb8  # noqa: E402
from x_desktop import poll  # noqa: E402
from firefox import Firefox  # noqa: E402
from webkit import WebKit  # noqa: E402

BROWSERS = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}

UPPER = STRIPES_UPPER  # colour 1, sampled at (80, 50)
LOWER = STRIPES_LOWER  # colour 4, sampled at (80, 150)
AUTOPLAY_PROMPT = "click or press a key"

# Runs before the page's own script, after recordedScreen (the screen's size)
# is set: records each presented frame (time and two sampled pixels) and
# every block of samples sent to the audio worklet, and lets a case hide the
# page.
RECORDER = """
window.recorded = { frames: [], samples: [], sampleRate: 0 };
const putImageData = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
  if (image.width === recordedScreen.width && image.height === recordedScreen.height) {
    const at = (x, y) => Array.from(image.data.subarray((y * image.width + x) * 4, (y * image.width + x) * 4 + 3));
    window.recorded.frames.push({ t: performance.now(), upper: at(80, 50), lower: at(80, 150) });
  }
  return putImageData.call(this, image, ...rest);
};
const postMessage = MessagePort.prototype.postMessage;
MessagePort.prototype.postMessage = function (message, ...rest) {
  if (message instanceof Float32Array) window.recorded.samples.push(message.slice());
  return postMessage.call(this, message, ...rest);
};
if (window.AudioWorkletNode) {
  const Node = window.AudioWorkletNode;
  window.AudioWorkletNode = class extends Node {
    constructor(context, ...rest) {
      super(context, ...rest);
      window.recorded.sampleRate = context.sampleRate;
      window.recorded.audio = context;
    }
  };
}
window.pageHidden = false;
Object.defineProperty(document, "hidden", { configurable: true, get: () => window.pageHidden });
Object.defineProperty(document, "visibilityState", {
  configurable: true, get: () => (window.pageHidden ? "hidden" : "visible") });
window.setPageHidden = (hidden) => {
  window.pageHidden = hidden;
  document.dispatchEvent(new Event("visibilitychange"));
};
"""


def shown(color, level):
    """The colour a fade-in shows of `color` at intensity step `level`."""
    return [rgb8(min(level, c)) for c in color]


class Case:
    def __init__(self, args, workdir):
        self.args = args
        self.workdir = workdir

    def browser(self, **options):
        return BROWSERS[self.args.browser](**options)

    def picture(self, name, leading=None, **settings):
        """The stripes in the page template, with the block's settings by their
        names; `leading`: the own file's leading part in bytes, in place of the mark."""
        return make_picture(self.args, "html", self.args.template, os.path.join(self.workdir, name + ".html"),
                            pattern="stripes", extra=[] if leading is None else ["--leading", str(leading)], **settings)

    def open(self, browser, path, before_load="", **options):
        screen = f"window.recordedScreen = {{ width: {constants.screen_width}, height: {constants.screen_height} }};"
        page = browser.open_page("file://" + path, before_load=screen + RECORDER + before_load, **options)
        page.wait_for("typeof selfshowPage !== 'undefined' && selfshowPage.status.phase !== 'loading'", what="the page's start")
        return page


def status(page):
    return page.evaluate("selfshowPage.status")


def prompt_text(page):
    return page.evaluate("document.getElementById('prompt').hidden ? null : "
                         "document.getElementById('prompt').textContent")


def wait_key_wait(page):
    """Until the picture is up in full and the show waits: mode 13h, colour 1
    at its own brightness, no frame for 300 ms."""
    full = ",".join(map(str, shown(UPPER, 63)))
    page.wait_for("selfshowPage.status.videoMode === 19 && recorded.frames.length > 0 && "
                  f"recorded.frames[recorded.frames.length - 1].upper.join() === '{full}' && "
                  "performance.now() - recorded.frames[recorded.frames.length - 1].t > 300",
                  what="the key wait")


def wait_ended(page):
    page.wait_for("selfshowPage.status.exitCode !== null", what="the end of the show")
    return status(page)


def lit_cells(page, columns):
    """The text screen as the page shows it: for each of the 25 rows, the
    columns whose cell holds text pixels (light grey, attribute 07h). The
    screen fills the page at the default 4:3 viewport; the prompt over it is
    set aside."""
    # Once drawn so: WebKit's screenshot is of the last frame it drew.
    page.evaluate("new Promise((drawn) => { document.getElementById('prompt').style.visibility = 'hidden';"
                  " requestAnimationFrame(() => requestAnimationFrame(drawn)); })", await_promise=True)
    width, height, rgb = page.screen_pixels()
    page.evaluate("document.getElementById('prompt').style.visibility = ''")
    lit = [set() for _ in range(25)]
    for y in range(height):
        for x in range(width):
            i = (y * width + x) * 3
            r, g, b = rgb[i:i + 3]
            if r == g == b and 100 <= r <= 200:  # not the white of the stripes
                lit[y * 25 // height].add(x * columns // width)
    return lit


# ---- the cases

def case_opens_from_disk(case):
    """Nothing is fetched but the page itself and data: URLs (the speaker's
    worklet); nothing fails."""
    path = case.picture("tones", fadeInFlag=1, toneInFlag=1, stepDelay=5)
    with case.browser() as browser:
        page = case.open(browser, path)
        wait_key_wait(page)
        if "watch requests" in page.cannot:
            print(f"requests not watched: {page.cannot['watch requests']}")
        else:
            urls = page.requested_urls()
            # Chromium reports the page's own request, Firefox the worklet's.
            check(urls, "the requests were not watched: none is reported")
            others = [u[:100] for u in urls if u != "file://" + path and not u.startswith("data:")]
            check(not others, f"requests beyond the page: {others}")
        errors = page.errors()
        check(not errors, f"failures: {errors}")
        check(status(page)["failure"] is None, f"the page failed: {status(page)}")


def case_fade_in(case):
    """Each pass shows round(v × 255 / 63) of its level, and the 64 passes
    last 64 × stepDelay."""
    step_delay = 20
    path = case.picture("fade", fadeInFlag=1, stepDelay=step_delay)
    with case.browser() as browser:
        page = case.open(browser, path)
        wait_key_wait(page)
        frames = page.evaluate("recorded.frames")
    # A frame a pass, and one for the upload after them; but the page shows at
    # most one a display refresh, and a pass cut short to make up for a late
    # one may fall between two.
    check(len(frames) >= 56, f"{len(frames)} frames of 64 passes and the upload after them")
    levels = []
    for frame in frames:
        level = next((v for v in range(1, 64) if frame["upper"] == shown(UPPER, v)), None)
        check(level is not None and frame["lower"] == shown(LOWER, level),
              f"a frame of no pass: {frame['upper']} {frame['lower']}")
        levels.append(level)
    check(levels[0] == 1 and levels[-1] == 63 and levels == sorted(levels), f"the passes shown: {levels}")
    check(levels.count(63) >= 2, "the last pass, which changes nothing, and the upload after it are not shown")
    length = frames[-1]["t"] - frames[0]["t"]
    expected = 64 * step_delay
    check(abs(length - expected) <= 0.02 * expected, f"the fade took {length:.1f} ms, not {expected} ms")


def case_geometry(case):
    """On a wide page the picture is 4:3, centred, and crisp: each pixel edge
    softened by at most one screen pixel, at a size where the stripes fall
    between screen pixels (8 picture pixels are 23.3 screen pixels)."""
    path = case.picture("plain")
    with case.browser(width=1000, height=700) as browser:
        page = case.open(browser, path)
        wait_key_wait(page)
        browser.pump(0.2)
        width, height, rgb = page.screen_pixels()
    check((width, height) == (1000, 700), f"page {width}×{height}")

    def pixel(x, y):
        i = (y * width + x) * 3
        return tuple(rgb[i:i + 3])

    columns = [x for x in range(width) if pixel(x, 300) != (0, 0, 0) or pixel(x, 100) != (0, 0, 0)]
    rows = [y for y in range(height) if pixel(40, y) != (0, 0, 0)]
    # 933 × 700 is 4:3 to the pixel; (1000 - 933) / 2 = 33 to each side.
    check(columns[0] == 33 and columns[-1] == 965, f"picture columns {columns[0]}..{columns[-1]}, not 33..965")
    check(rows[0] == 0 and rows[-1] == 699, f"picture rows {rows[0]}..{rows[-1]}, not 0..699")
    check(pixel(200, 100) == tuple(shown(UPPER, 63)), f"colour 1 shows as {pixel(200, 100)}")
    check(pixel(200, 600) == tuple(shown(LOWER, 63)), f"colour 4 shows as {pixel(200, 600)}")
    check_crisp([pixel(x, 150) for x in range(520, 960)])


def check_crisp(line):
    """A line across the stripes: each of their edges softened by at most one
    screen pixel."""
    soft = 0
    edges = 0
    previous = line[0]
    for p in line:
        if p not in ((0, 0, 0), (255, 255, 255)):
            soft += 1
        elif p != previous:
            edges += 1
            previous = p
    check(edges >= 17, f"{edges} stripe edges")
    check(soft <= edges + 1, f"{soft} softened pixels at {edges} edges")


def case_key_and_again(case):
    """A key ends the wait; the page then offers the show again, and a click
    starts it anew."""
    path = case.picture("plain")
    with case.browser() as browser:
        page = case.open(browser, path)
        wait_key_wait(page)
        check(status(page)["exitCode"] is None and prompt_text(page) is None, "the show did not wait")
        page.key("KeyA", "a", 65, text="a")
        ended = wait_ended(page)
        check(ended["exitCode"] == constants.exit_shown and ended["videoMode"] == 3, f"after the key: {ended}")
        check(prompt_text(page) == "click or press a key to show it again", f"offer: {prompt_text(page)}")
        page.click()
        page.wait_for("selfshowPage.status.phase === 'showing' && selfshowPage.status.videoMode === 19",
                      what="the second run")
        browser.pump(0.5)
        check(status(page)["exitCode"] is None, "the click that asked for the second run ended it")


def case_extended_keys(case):
    """Extended keys (function keys, the grey cursor block, the keypad without
    Num Lock) end the wait like any key; Alt+Enter is the page's full screen,
    with the cursor hidden, never the show's key."""
    path = case.picture("plain")
    for code, key, key_code in (("F1", "F1", 112), ("ArrowUp", "ArrowUp", 38), ("Numpad8", "8", 104)):
        with case.browser() as browser:
            page = case.open(browser, path)
            wait_key_wait(page)
            page.key("Enter", "Enter", 13, modifiers=1)
            if "full screen" in page.cannot:
                print(f"full screen not tried: {page.cannot['full screen']}")
                browser.pump(0.3)
            else:
                page.wait_for("document.fullscreenElement !== null", what="full screen")
                check(page.evaluate("getComputedStyle(document.getElementById('screen')).cursor") == "none",
                      "the cursor shows in full screen")
            check(status(page)["exitCode"] is None, "Alt+Enter reached the show")
            page.key(code, key, key_code)
            ended = wait_ended(page)
            check(ended["exitCode"] == constants.exit_shown, f"{code}: {ended}")


def case_ctrl_break(case):
    """Ctrl+Pause at the key wait: "^C" on the picture, exit code 255."""
    path = case.picture("plain")
    with case.browser() as browser:
        page = case.open(browser, path)
        wait_key_wait(page)
        page.key("Pause", "Pause", 19, modifiers=2)
        ended = wait_ended(page)
        check(ended["exitCode"] == constants.exit_break and ended["videoMode"] == 19, f"after Ctrl+Pause: {ended}")
        screen = page.evaluate("selfshowPage.textScreen()")
        check(screen[0] == "^C", f"text screen: {screen[:2]}")
        drawn = lit_cells(page, 40)
        check(drawn[0] == {0, 1} and not any(drawn[1:]), f"text drawn at {drawn}")


def case_autoplay_refused(case):
    """Tones, and a browser that wants a gesture first: the prompt on black;
    the key that answers it starts the show and is not the show's key."""
    path = case.picture("tones", fadeInFlag=1, toneInFlag=1, stepDelay=5)
    with case.browser(autoplay=False, width=1280, height=960) as browser:
        page = case.open(browser, path)
        page.wait_for("selfshowPage.status.phase === 'prompt'", what="the prompt")
        browser.pump(0.5)
        check(prompt_text(page) == AUTOPLAY_PROMPT, f"prompt: {prompt_text(page)}")
        # A call to click that a visitor sees: in the middle, sized to the page.
        box = page.evaluate("(() => { const b = document.querySelector('#prompt span').getBoundingClientRect();"
                            " return [b.left, b.top, b.width, b.height]; })()")
        left, top, width, height = box
        check(abs(left + width / 2 - 640) <= 2 and abs(top + height / 2 - 480) <= 2, f"the prompt at {box}")
        check(width >= 0.25 * 1280 and height >= 0.05 * 960, f"the prompt is {width:.0f}×{height:.0f} px")
        check(status(page)["videoMode"] == 3 and not page.evaluate("recorded.frames.length"),
              "the show started before the gesture")
        page.key("KeyA", "a", 65, text="a")
        wait_key_wait(page)
        check(prompt_text(page) is None, "the prompt stayed")
        check(page.evaluate("selfshowPage.status.exitCode") is None, "the answering key reached the show")
        check(page.evaluate("recorded.samples.length") > 0, "no sound after the gesture")


def case_autoplay_needs_no_prompt(case):
    """No prompt where the browser allows sound, nor where there is no sound."""
    for autoplay, tones in ((True, 1), (False, 0)):
        path = case.picture(f"tones-{tones}", fadeInFlag=1, toneInFlag=tones, stepDelay=5)
        with case.browser(autoplay=autoplay) as browser:
            page = case.open(browser, path)
            wait_key_wait(page)
            check(prompt_text(page) is None and status(page)["phase"] == "showing",
                  f"autoplay {autoplay}, tones {tones}: {status(page)}, prompt {prompt_text(page)}")


def check_refused(page, name, note):
    """The bad-size message on the text screen, with the line for the receiver
    of a picture cut short below it if `note`, exit code 1, and no offer to
    show it again."""
    ended = wait_ended(page)
    screen = page.evaluate("selfshowPage.textScreen()")
    check(ended["exitCode"] == constants.exit_bad_size and ended["videoMode"] == 3, f"{name}: {ended}")
    lines = ["", BAD_SIZE_MESSAGE] + ([CUT_PICTURE_NOTE] if note else [])
    check(screen[:len(lines)] == lines and not any(screen[len(lines):]), f"{name}: {screen[:4]}")
    drawn = lit_cells(page, 80)
    expected = [set()] + [{column for column, c in enumerate(line) if c != " "} for line in lines[1:]]
    check(drawn[:len(lines)] == expected and not any(drawn[len(lines):]), f"{name}: text drawn at {drawn[:4]}")
    page.pause(0.2)
    check(prompt_text(page) is None, f"{name}: a refused page offers {prompt_text(page)!r}")


def case_damaged(case):
    """A page whose picture file is cut short, mangled or too small, or a page
    itself cut off in its picture file, or one whose base64 veldran calls
    damaged (a form feed inside, a character or junk after its end), or one
    with its picture's element twice: the bad-size message on the text
    screen, exit code 1, and no call for sound, though the flags ask for it
    (a browser that wants a gesture first would show its prompt). A file cut
    short says so in one line more."""
    good = open(case.picture("good", fadeInFlag=1, toneInFlag=1)).read()
    start, end = own_file_span(good)
    element = good.rindex("<script", 0, start)
    head = good.index("<head>") + len("<head>")
    damages = {
        "cut": (good[:start] + good[start:start + (end - start) // 2] + good[end:], True),
        "mangled": (good[:start] + "!" * 40 + good[start + 40:], False),
        "empty": (good[:start] + good[end:], False),
        "page cut off": (good[:start + (end - start) // 2], True),
        "the block alone": (open(case.picture("block-alone", fadeInFlag=1, toneInFlag=1, leading=0)).read(), True),
        "a form feed inside": (good[:start + 100] + "\f" + good[start + 100:], False),
        "a character after its end": (good[:end] + "A" + good[end:], False),
        "junk after its end": (good[:end] + "!junk" + good[end:], False),
        "its element twice": (good[:head] + good[element:end] + "</script>" + good[head:], False),
    }
    for name, (text, cut) in damages.items():
        path = os.path.join(case.workdir, name.replace(" ", "-") + ".html")
        open(path, "w").write(text)
        with case.browser(autoplay=False) as browser:
            check_refused(case.open(browser, path), name, cut)


def case_cut(case):
    """A page cut off as a download that stopped early leaves it, its own file
    one byte past the program's mark, with half of its block, and one byte
    short of whole: refused with the line for its receiver, nothing shown."""
    good = open(case.picture("good")).read()
    start, end = own_file_span(good)
    own_bytes = len(base64.b64decode(good[start:end]))
    mark_bytes = own_bytes - constants.block_size
    for length in (mark_bytes + 1, mark_bytes + constants.block_size // 2, own_bytes - 1):
        # The base64 characters that give `length` bytes: four for each three, and two or three for the rest.
        characters = length // 3 * 4 + (0, 2, 3)[length % 3]
        path = os.path.join(case.workdir, f"cut{length}.html")
        open(path, "w").write(good[:start + characters])
        with case.browser() as browser:
            check_refused(case.open(browser, path), f"cut to {length} bytes", True)


def case_long_leading_part(case):
    """An own file with a leading part of 3 MB, past the page's memory: shown
    like any other, as on the other machines."""
    path = case.picture("long", leading=3_000_000)
    with case.browser() as browser:
        page = case.open(browser, path)
        wait_key_wait(page)
        page.key("KeyA", "a", 65, text="a")
        ended = wait_ended(page)
        check(ended["exitCode"] == constants.exit_shown and ended["failure"] is None, f"after the key: {ended}")


def case_no_canvas(case):
    """A browser that gives the page no 2D canvas: the VGA message on the
    page, as text, and exit code 2; no offer to show it again."""
    path = case.picture("plain")
    no_canvas = """
const getContext = HTMLCanvasElement.prototype.getContext;
HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
  return kind === "2d" ? null : getContext.call(this, kind, ...rest);
};
"""
    with case.browser() as browser:
        page = case.open(browser, path, before_load=no_canvas)
        ended = wait_ended(page)
        browser.pump(0.3)
        check(ended["exitCode"] == constants.exit_no_vga and ended["videoMode"] == 3, f"without a canvas: {ended}")
        shown = page.evaluate("""(() => {
            const e = document.getElementById('text-screen'), box = e.getBoundingClientRect();
            return { hidden: e.hidden, text: e.textContent, width: box.width, height: box.height };
        })()""")
        check(not shown["hidden"] and shown["width"] > 0 and shown["height"] > 0, f"the text screen: {shown}")
        check(shown["text"].split("\n")[:2] == ["", NO_VGA_MESSAGE], f"on the page: {shown['text']!r}")
        check(prompt_text(page) is None and status(page)["failure"] is None, f"after it: {status(page)}")


def case_broken_program(case):
    """A page whose show cannot start says so on the page, not only in the
    console: its WebAssembly damaged (packed again, so that it unpacks), or
    its packing."""
    good = open(case.picture("good")).read()
    wasm = re.search(r'id="show-program">([A-Za-z0-9+/=]{1000,})<', good)
    check(wasm, "no WebAssembly in the page")
    program = bytearray(zlib.decompress(base64.b64decode(wasm.group(1))))
    program[8:200] = bytes(192)
    # (name, packed program, what the message names: each engine says a
    # damaged packing in words of its own)
    damages = [("program", base64.b64encode(zlib.compress(bytes(program))).decode(), "CompileError"),
               ("packing", wasm.group(1)[:500] + "AAAA" * 64 + wasm.group(1)[756:], "Error")]
    for name, text, error in damages:
        path = os.path.join(case.workdir, name + ".html")
        open(path, "w").write(good[:wasm.start(1)] + text + good[wasm.end(1):])
        with case.browser() as browser:
            page = case.open(browser, path)
            page.wait_for("selfshowPage.status.phase === 'failed'", what="the failure")
            shown = prompt_text(page)
            check(shown and shown.startswith("selfshow stopped: ") and error in shown, f"{name}: on the page: {shown}")


def case_click_is_a_key(case):
    """A click is a key for the show: at the key wait it ends the show; made
    during the fade-in it ends the wait as soon as the fade is done, as a key
    typed ahead does."""
    with case.browser() as browser:
        page = case.open(browser, case.picture("plain"))
        wait_key_wait(page)
        page.click(400, 300)
        ended = wait_ended(page)
        check(ended["exitCode"] == constants.exit_shown, f"after the click: {ended}")
    with case.browser() as browser:
        page = case.open(browser, case.picture("fade", fadeInFlag=1, stepDelay=10))
        page.wait_for("recorded.frames.length >= 5", what="the fade's first passes")
        page.click(400, 300)
        ended = wait_ended(page)
        # The fade's last passes may fall within one display refresh, the
        # end's text screen with them.
        last = page.evaluate("recorded.frames.at(-1)")
        check(ended["exitCode"] == constants.exit_shown and last["upper"] in [shown(UPPER, v) for v in (61, 62, 63)],
              f"after a click in the fade: {ended}, the last frame {last}")


def picture_box(page):
    """The screen's rectangle on the page, in CSS pixels: (left, top, width, height)."""
    return page.evaluate("(() => { const b = document.getElementById('screen').getBoundingClientRect();"
                         " return [b.left, b.top, b.width, b.height]; })()")


def check_fits(page, width, height, insets=(0, 0, 0, 0)):
    """The picture 4:3, as large as the page less its safe-area `insets`
    (left, top, right, bottom) allows, in the middle of what they leave."""
    x, y, w, h = picture_box(page)
    width, height = width - insets[0] - insets[2], height - insets[1] - insets[3]
    check(abs(w - min(width, height * 4 / 3)) <= 1 and abs(w / h - 4 / 3) <= 0.01,
          f"the picture {w}×{h} on {width}×{height}")
    check(abs(x - insets[0] - (width - w) / 2) <= 1 and abs(y - insets[1] - (height - h) / 2) <= 1,
          f"the picture at {x}, {y} on {width}×{height} within {insets}")


# A phone's safe area, (left, top, right, bottom) CSS pixels: the notch and
# the rounded corners, the home bar.
PORTRAIT_INSETS = (0, 47, 0, 34)
LANDSCAPE_INSETS = (47, 0, 47, 21)


def set_insets(page, insets):
    page.send("Emulation.setSafeAreaInsetsOverride", insets=dict(zip(("left", "top", "right", "bottom"), insets)))


def case_phone(case):
    """A phone (390×844 at a ratio of 3, touch only, no keyboard) where sound
    waits for a gesture: "tap to show it"; the tap starts the show and its
    sound, in full screen; the picture fits at 4:3 clear of the notch and the
    corners, and again after a turn to landscape; a tap ends the wait, and
    the fade-out follows; a pinch zooms nothing."""
    width, height = 390, 844
    path = case.picture("phone", fadeInFlag=1, fadeOutFlag=1, toneInFlag=1, toneOutFlag=1, stepDelay=5)
    with case.browser(autoplay=False) as browser:
        page = case.open(browser, path, phone=(width, height))
        page.wait_for("selfshowPage.status.phase === 'prompt'", what="the prompt")
        check(prompt_text(page) == "tap to show it", f"prompt: {prompt_text(page)}")
        set_insets(page, PORTRAIT_INSETS)
        page.tap(width // 2, height // 2)
        wait_key_wait(page)
        check(page.evaluate("document.fullscreenElement !== null"), "the first tap brought no full screen")
        check(page.evaluate("recorded.audio.state") == "running" and page.evaluate("recorded.samples.length") > 0,
              f"no sound after the tap: {page.evaluate('recorded.audio.state')}")
        check_fits(page, width, height, PORTRAIT_INSETS)
        frames = page.evaluate("recorded.frames.length")
        set_insets(page, LANDSCAPE_INSETS)
        page.emulate_phone(height, width)
        page.wait_for(f"recorded.frames.length > {frames}", what="a frame after the turn")
        check_fits(page, height, width, LANDSCAPE_INSETS)
        frames = page.evaluate("recorded.frames.length")
        page.tap(height // 2, width // 2)
        ended = wait_ended(page)
        check(ended["exitCode"] == constants.exit_shown, f"after the tap: {ended}")
        after = [sum(f["upper"]) for f in page.evaluate(f"recorded.frames.slice({frames})")]
        check(len(after) >= 10 and after[-1] <= 12 and after == sorted(after, reverse=True),
              f"the fade-out after the tap, colour 1's brightness: {after}")
        page.wait_for("selfshowPage.status.phase === 'prompt'", what="the offer to show it again")
        check(prompt_text(page) == "tap to show it again", f"offer: {prompt_text(page)}")
        # Out of full screen (a phone's user may leave it; an iPhone has none),
        # where a pinch would zoom; its first finger is a tap, for the show.
        page.evaluate("document.exitFullscreen()", await_promise=True)
        page.pinch(height // 2, width // 2)
        browser.pump(0.3)
        scale = page.evaluate("visualViewport.scale")
        check(scale == 1, f"a pinch zoomed the page to {scale}")


def case_no_audio_worklet(case):
    """A browser with no audio worklet (a page from a server that is not
    https): the speaker still sounds, a buffer at a time."""
    no_worklet = """
Object.defineProperty(BaseAudioContext.prototype, "audioWorklet", { get: () => undefined });
delete window.AudioWorkletNode;
window.recorded.buffers = 0;
const start = AudioBufferSourceNode.prototype.start;
AudioBufferSourceNode.prototype.start = function (...rest) { window.recorded.buffers += 1; return start.apply(this, rest); };
"""
    path = case.picture("tones", fadeInFlag=1, toneInFlag=1, stepDelay=5)
    with case.browser() as browser:
        page = case.open(browser, path, before_load=no_worklet)
        wait_key_wait(page)
        check(page.evaluate("recorded.buffers") > 10, f"{page.evaluate('recorded.buffers')} buffers played")
        page.key("KeyA", "a", 65, text="a")
        ended = wait_ended(page)
        check(ended["exitCode"] == constants.exit_shown and ended["failure"] is None, f"after the key: {ended}")


def case_no_from_base64(case):
    """A browser without Uint8Array.fromBase64 (Chrome before 140, Safari
    before 18.2, Firefox before 133): the page reads the show's parts through
    atob, and the show runs as anywhere."""
    path = case.picture("older", fadeInFlag=1, stepDelay=5)
    with case.browser() as browser:
        page = case.open(browser, path, before_load="delete Uint8Array.fromBase64;")
        wait_key_wait(page)
        page.key("KeyA", "a", 65, text="a")
        ended = wait_ended(page)
        check(ended["exitCode"] == constants.exit_shown and ended["failure"] is None, f"after the key: {ended}")


def case_still(case):
    """Where no script runs, the page shows its still: the picture at 4:3 in
    its colours (at the display's levels), crisp, with a line of text under
    it; its title is the picture's name. Where the script runs, the still is
    not shown."""
    path = case.picture("still")
    with case.browser(scripts=False) as browser:
        page = browser.open_page("file://" + path)
        browser.pump(1.0)  # the page's load, which no script of the page's reports
        upper = tuple(shown(UPPER, 63))

        def picture_shown():
            width, height, rgb = page.screen_pixels()
            found = any(tuple(rgb[i:i + 3]) == upper for i in range(0, len(rgb), 3 * 97))
            return found and (width, height, rgb)
        width, height, rgb = poll("the still", 20, picture_shown, interval=0.2)
        title = page.title()

    def pixel(x, y):
        i = (y * width + x) * 3
        return tuple(rgb[i:i + 3])
    row = next(y for y in range(height) if upper in (pixel(x, y) for x in range(0, width, 4)))
    left = next(x for x in range(width) if pixel(x, row + 2) == upper)
    right = max(x for x in range(width) if pixel(x, row + 2) != (0, 0, 0))
    column = left + 4
    bottom = max(y for y in range(height) if pixel(column, y) == tuple(shown(LOWER, 63)))
    w, h = right - left + 1, bottom - row + 1
    check(abs(w / h - 4 / 3) <= 0.02 and w >= 0.5 * width, f"the still is {w}×{h} on {width}×{height}")
    check(pixel(left + w // 4, row + h // 4) == upper and pixel(left + w // 4, row + 3 * h // 4) == tuple(shown(LOWER, 63)),
          "the still's colours are not the picture's")
    check_crisp([pixel(x, row + h // 2) for x in range(left + w // 2 + 2, right - 2)])
    below = [y for y in range(bottom + 1, height) if any(pixel(x, y) != (0, 0, 0) for x in range(0, width, 2))]
    check(below, "no line under the still")
    check(title == "still.html", f"the title is {title!r}")
    with case.browser() as browser:
        page = case.open(browser, path)
        wait_key_wait(page)
        check(page.evaluate("getComputedStyle(document.getElementById('still')).display") == "none",
              "the still shows where the script runs")


def measured_pitches(samples, rate):
    """(time in s, frequency in Hz) of each period of the wave, from its
    rising zero crossings, placed between the samples."""
    crossings = [at / rate for at in rising_crossings(samples, strict=True)]  # silence has none
    return [((t0 + t1) / 2, 1 / (t1 - t0)) for t0, t1 in zip(crossings, crossings[1:])]


def sounding_runs(samples, rate):
    """(start, end) in seconds of each stretch of sound, split at a silence of
    more than 20 ms."""
    return [(start / rate, last / rate) for start, last in bursts(samples, 0.02 * rate)]


def case_tone_schedule(case):
    """The rising sweep during the fade-in, the falling one during the
    fade-out: each pass at the pitch of its divisor, for stepDelay; and the
    tone ramps out at the end of the run, not cut off."""
    step_delay = 40
    path = case.picture("sweep", fadeInFlag=1, fadeOutFlag=1, toneInFlag=1, toneOutFlag=1, stepDelay=step_delay)
    with case.browser() as browser:
        page = case.open(browser, path)
        wait_key_wait(page)
        page.key("KeyA", "a", 65, text="a")
        wait_ended(page)
        browser.pump(0.2)
        rate = page.evaluate("recorded.sampleRate")
        packed = page.evaluate("""(() => {
            const all = recorded.samples; let n = 0; for (const c of all) n += c.length;
            const joined = new Float32Array(n); let at = 0; for (const c of all) { joined.set(c, at); at += c.length; }
            const bytes = new Uint8Array(joined.buffer); let s = '';
            for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode(...bytes.subarray(i, i + 8192));
            return btoa(s);
        })()""")
    raw = base64.b64decode(packed)
    samples = struct.unpack(f"<{len(raw) // 4}f", raw)
    check(rate > 0, "no sample rate")
    check(samples[-1] == 0 and max(abs(x) for x in samples[-rate // 1000:]) < 0.1,
          "the sound was cut off at the end, not ramped out (a click)")
    runs = sounding_runs(samples, rate)
    check(len(runs) == 2, f"sound runs {runs}, not the two sweeps")
    pitches = measured_pitches(samples, rate)
    d = step_delay / 1000
    for (start, end), first_hz, step in zip(runs, (250, 314), (+1, -1)):
        length = end - start
        check(abs(length - 64 * d) <= 0.02 * 64 * d, f"a sweep lasted {length * 1000:.1f} ms, not {64 * d * 1000} ms")
        # Each period takes the pass whose pitch it has; a period across a
        # change of pitch has neither. The passes must follow each other in
        # order, each for about its stepDelay (a late timer moves a change by
        # a few milliseconds, which the next pass makes up).
        expected = [sounded_hz(first_hz + step * n) for n in range(64)]
        periods = {}
        order = []
        for t, f in pitches:
            if not start <= t <= end:
                continue
            n = min(range(64), key=lambda k: abs(expected[k] - f))
            if abs(expected[n] - f) > 0.3:
                continue
            if not order or order[-1] != n:
                order.append(n)
            periods[n] = periods.get(n, 0) + 1
        check(order == list(range(64)), f"the passes sound in the order {order}")
        for n, count in periods.items():
            full = expected[n] * d
            check(count >= full / 2 - 1, f"pass {n} sounds for {count} periods, not about {full:.0f}")


def case_hidden_tab(case):
    """Hidden, the page holds the show's clock: no pass is shown meanwhile,
    and the fade goes on where it was."""
    step_delay = 20
    path = case.picture("hidden", fadeInFlag=1, stepDelay=step_delay)
    with case.browser() as browser:
        page = case.open(browser, path)
        page.wait_for("recorded.frames.length >= 20", what="the fade's first passes")
        hidden_at = page.evaluate("setPageHidden(true), performance.now()")
        browser.pump(1.0)
        shown_at = page.evaluate("setPageHidden(false), performance.now()")
        wait_key_wait(page)
        frames = page.evaluate("recorded.frames")
    during = [f for f in frames if hidden_at < f["t"] < shown_at]
    check(not during, f"{len(during)} passes shown while hidden")
    length = frames[-1]["t"] - frames[0]["t"] - (shown_at - hidden_at)
    expected = 64 * step_delay
    check(abs(length - expected) <= 0.02 * expected + 5, f"the fade took {length:.1f} ms of shown time, not {expected}")


CASES = {
    "opens-from-disk": case_opens_from_disk,
    "fade-in": case_fade_in,
    "geometry": case_geometry,
    "key-and-again": case_key_and_again,
    "extended-keys": case_extended_keys,
    "ctrl-break": case_ctrl_break,
    "autoplay-refused": case_autoplay_refused,
    "autoplay-needs-no-prompt": case_autoplay_needs_no_prompt,
    "damaged": case_damaged,
    "cut": case_cut,
    "long-leading-part": case_long_leading_part,
    "no-canvas": case_no_canvas,
    "broken-program": case_broken_program,
    "tone-schedule": case_tone_schedule,
    "hidden-tab": case_hidden_tab,
    "click-is-a-key": case_click_is_a_key,
    "phone": case_phone,
    "no-audio-worklet": case_no_audio_worklet,
    "no-from-base64": case_no_from_base64,
    "still": case_still,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--template", required=True)
    add_picture_arguments(parser)
    parser.add_argument("--browser", choices=sorted(BROWSERS), default="chromium")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    load_constants(args.constants)
    with tempfile.TemporaryDirectory(prefix="selfshow-web-") as workdir:
        started = time.monotonic()
        CASES[args.case](Case(args, workdir))
        print(f"{args.case}: passed in {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    main()
