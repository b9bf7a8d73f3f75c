#!/usr/bin/python3
"""veldran.html end to end: an image given to the page's file input in a
real browser, every kind of picture taken from the page, and each set beside
what veldran make writes from the same image and settings.

    page_test.py --page veldran.html --veldran VELDRAN [--browser chromium|firefox|webkit] CASE

The browsers are driven as the web page's tests drive them (tests/web/):
Chromium over the DevTools protocol, Firefox over WebDriver BiDi, WebKit over
WebKitWebDriver.
"""

import argparse
import base64
import math
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "web"))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "terminal"))
from chromium import Chromium  # noqa: E402
from end_to_end import cases_in, check, constants, load_constants  # noqa: E402
from end_to_end import shown as rgb8  # noqa: E402
from firefox import Firefox  # noqa: E402

# The kinds every build of the page carries; a build with the ARM cross
# compiler carries linux-arm64 too.
KINDS = ("linux", "windows", "dos", "html")


# ---- images

def png_bytes(width, height, rgb_rows, alpha=False):
    """An 8-bit RGB PNG of the rows given (each bytes of width × 3), or RGBA
    (width × 4) with `alpha`."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + row for row in rgb_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def photo_rows(width, height):
    """Something like a photograph: soft gradients, round shapes and grain."""
    seed = 12345
    rows = []
    for y in range(height):
        row = bytearray(width * 3)
        for x in range(width):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            grain = (seed >> 16) % 24 - 12
            ring = 60 * math.sin(math.hypot(x - width * 0.3, y - height * 0.6) / 23.0)
            r = 255 * x / width + ring / 2 + grain
            g = 255 * y / height - ring + grain
            b = 128 + 100 * math.sin(x / 41.0 + y / 67.0) + grain
            row[3 * x:3 * x + 3] = bytes(max(0, min(255, int(v))) for v in (r, g, b))
        rows.append(bytes(row))
    return rows


def write_photo(path, width=640, height=480):
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, photo_rows(width, height)))
    return path


def convert(source, out, *options, prefix=""):
    """ImageMagick's convert, for the formats the page reads otherwise;
    `prefix` ("PNG8:") chooses the form of the format written."""
    subprocess.run(["convert", source, *options, prefix + out], check=True)
    return out


# ---- veldran beside the page

class Case:
    def __init__(self, args, folder):
        self.args = args
        self.folder = folder

    def path(self, name):
        return os.path.join(self.folder, name)

    def browser(self):
        if self.args.browser == "webkit":
            from webkit import WebKit
            return WebKit()
        return {"chromium": Chromium, "firefox": Firefox}[self.args.browser]()

    def make(self, image, kind, *options, name="picture"):
        """What veldran make writes from `image` as a picture of `kind` named
        `name` (a page takes its name as its title)."""
        folder = self.path(f"made-{len(os.listdir(self.folder))}")
        os.mkdir(folder)
        out = os.path.join(folder, name)
        subprocess.run([self.args.veldran, "make", image, "--target", kind, "-o", out, "--quiet", *options],
                       check=True)
        with open(out, "rb") as f:
            return f.read()

    def info(self, picture_bytes, kind):
        path = self.path(f"info-{kind}")
        with open(path, "wb") as f:
            f.write(picture_bytes)
        run = subprocess.run([self.args.veldran, "info", path], capture_output=True, text=True)
        check(run.returncode == 0, f"veldran info refused the {kind} picture: {run.stderr.strip()}")
        return run.stdout

    def page_path(self):
        """The page, copied into the case's folder: cases run side by side,
        and a driver may write beside the page it opens."""
        path = self.path("veldran.html")
        if not os.path.exists(path):
            shutil.copyfile(self.args.page, path)
        return path

    def open(self, browser):
        page = browser.open_page("file://" + self.page_path())
        page.wait_for("document.body && document.body.dataset.ready === 'true'", what="the page's start")
        return page


def give_file(page, path):
    """The file as a person gives it to the page's file input."""
    if hasattr(page, "set_input_file"):
        page.set_input_file("#image-file", path)
        return
    with open(path, "rb") as f:
        data = base64.b64encode(f.read()).decode("ascii")
    page.evaluate(f"""(() => {{
        const bytes = Uint8Array.from(atob("{data}"), (c) => c.charCodeAt(0));
        const input = document.getElementById("image-file");
        const files = new DataTransfer();
        files.items.add(new File([bytes], {os.path.basename(path)!r}));
        input.files = files.files;
        input.dispatchEvent(new Event("change"));
    }})()""")


def wait_taken(page, what):
    """Until the page has drawn the picture or said why not; gives the message."""
    page.wait_for("document.getElementById('working').hidden && "
                  "(!document.getElementById('message').hidden || !document.getElementById('picture').hidden)",
                  timeout=60, what=what)
    return page.evaluate("document.getElementById('message').hidden ? '' : "
                         "document.getElementById('message').textContent")


def take(page, path):
    page.evaluate("(() => { document.getElementById('picture').hidden = true;"
                  " document.getElementById('message').hidden = true; })()")
    give_file(page, path)
    message = wait_taken(page, f"the page to take {os.path.basename(path)}")
    check(message == "", f"the page refused {os.path.basename(path)}: {message}")


def made_as_page(case, page, image, kind, *options):
    """What veldran make writes from `image` into the file the page names."""
    return case.make(image, kind, *options, name=page.evaluate(f"veldranPage.fileNameOf('{kind}')"))


def check_made_as_veldran_makes(case, page, images):
    """Gives the page each of `images` in turn: its DOS picture of each is the
    very bytes veldran make writes from it."""
    for image in images:
        take(page, image)
        check(picture_from_page(page, "dos") == made_as_page(case, page, image, "dos"),
              f"the picture of {os.path.basename(image)} differs from veldran make's")


def picture_from_page(page, kind):
    """The picture of `kind` as the page's download holds it."""
    data = page.evaluate(f"(() => {{ const b = veldranPage.pictureOf('{kind}'); let s = '';"
                         " for (let i = 0; i < b.length; i += 32768) s += String.fromCharCode(...b.subarray(i, i + 32768));"
                         " return btoa(s); })()")
    return base64.b64decode(data)


def set_settings(page, fit, crop, dither, fade_in, fade_out, tone_in, tone_out, delay):
    """The page's settings as a person sets them, each change announced: the
    fit and the crop by veldran's names for them ("" the default crop)."""
    page.evaluate(f"""(() => {{
        const fire = (e) => e.dispatchEvent(new Event("input", {{ bubbles: true }}));
        const fit = document.querySelector('input[name="fit"][data-name="{fit}"]'); fit.checked = true; fire(fit);
        const crop = document.getElementById("crop");
        crop.value = crop.querySelector('option[data-name="{crop}"]').value; fire(crop);
        const dither = document.getElementById("dither"); dither.value = "{dither}"; fire(dither);
        for (const [id, on] of [["fade-in", {int(fade_in)}], ["fade-out", {int(fade_out)}],
                                ["tone-in", {int(tone_in)}], ["tone-out", {int(tone_out)}]]) {{
            const box = document.getElementById(id); box.checked = !!on; fire(box);
        }}
        const delay = document.getElementById("step-delay"); delay.value = "{delay}"; fire(delay);
    }})()""")
    page.wait_for("document.getElementById('working').hidden", what="the redraw")


def carried_kinds(page):
    kinds = page.evaluate("veldranPage.kinds()")
    check(set(KINDS) <= set(kinds), f"the page carries the show programs of {kinds} only")
    return kinds


def block_of(picture):
    """The block of a picture whose block is its last bytes (not a page's)."""
    return picture[-constants.block_size:]


def shown_rgb(block):
    """The 320×200 picture as the display shows it: each pixel's palette
    entry, its 6-bit levels at 8 bits."""
    palette = block[constants.palette_offset:constants.palette_offset + constants.palette_bytes]
    pixels = block[constants.pixels_offset:constants.pixels_offset + constants.pixel_bytes]
    return [rgb8(palette[3 * p + c] & constants.max_intensity) for p in pixels for c in range(3)]


def psnr(a, b):
    error = sum((x - y) ** 2 for x, y in zip(a, b)) / len(a)
    return float("inf") if error == 0 else 10 * math.log10(255 ** 2 / error)


# ---- the cases

# veldran make's options and the page's settings for the same picture.
# A fade turned off takes its tone: the page's tone stays ticked in the
# second row, as a person may leave it, and is not stored.
SETTINGS = [
    ([], dict(fit="contain", crop="", dither=1, fade_in=1, fade_out=1, tone_in=1, tone_out=1, delay=15)),
    (["--fit", "cover", "--dither", "0.5", "--no-fade-out", "--no-tone-in", "--delay", "40"],
     dict(fit="cover", crop="", dither=0.5, fade_in=1, fade_out=0, tone_in=0, tone_out=1, delay=40)),
    (["--fit", "cover", "--crop", "right", "--no-tones"],
     dict(fit="cover", crop="right", dither=1, fade_in=1, fade_out=1, tone_in=0, tone_out=0, delay=15)),
    (["--fit", "stretch", "--dither", "0", "--no-fade-in", "--no-tone-out", "--delay", "0"],
     dict(fit="stretch", crop="", dither=0, fade_in=0, fade_out=1, tone_in=1, tone_out=0, delay=0)),
]


def case_same_as_make(case):
    """A PNG through the page gives, for every kind and each row of
    settings, the very bytes veldran make writes."""
    photo = write_photo(case.path("photo.png"), 700, 420)
    with case.browser() as browser:
        page = case.open(browser)
        take(page, photo)
        kinds = carried_kinds(page)
        for options, settings in SETTINGS:
            set_settings(page, **settings)
            for kind in kinds:
                ours = picture_from_page(page, kind)
                theirs = made_as_page(case, page, photo, kind, *options)
                check(ours == theirs, f"the {kind} picture with {options or 'the defaults'} differs from "
                      f"veldran make's ({len(ours)} bytes beside {len(theirs)})")
        # Nothing is fetched but the page itself and what it makes in memory
        # (where the driver shows requests).
        if "watch requests" not in getattr(page, "cannot", {}):
            urls = page.requested_urls()
            check(urls, "the requests were not watched: not even the page's own")
            others = [u[:80] for u in urls if u != "file://" + case.page_path()
                      and not u.startswith(("data:", "blob:"))]
            check(not others, f"requests beyond the page: {others}")


# Four flat quadrants, top left, top right, bottom left, bottom right: what
# a terminal's cells and a screenshot can be read for.
QUADRANTS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]


def quadrant_rows(width, height):
    return [b"".join(bytes(QUADRANTS[2 * (y >= height // 2) + (x >= width // 2)]) for x in range(width))
            for y in range(height)]


def quadrants_at(pixel, centres):
    return [pixel(x, y) for x, y in centres] == QUADRANTS


def shows_in_tmux(case, picture):
    """The Linux picture, run in tmux with no display, shows its quadrants
    in half blocks (64×48 dots in the middle of 80×24) and ends on a key."""
    from terminal_e2e import Tmux, dots, no_display_env, rgb_of
    os.chmod(picture, 0o755)
    with Tmux(case.folder, shlex.quote(picture), no_display_env(COLORTERM="truecolor")) as t:
        def shown():
            picture_dots = [row[8:72] for row in dots(t.cells(), rgb_of)]
            return len(picture_dots) >= 48 and quadrants_at(lambda x, y: picture_dots[y][x] if x < len(picture_dots[y])
                                                            else None, [(16, 12), (48, 12), (16, 36), (48, 36)])
        t.wait_for("the Linux picture's quadrants in tmux", shown)
        t.keys("x")
        check(t.exit_code() == 0, "the Linux picture did not end with 0 on a key")


def wait_quadrants_on_screen(page, what, box=None):
    """Until the screen shows the quadrants in `box` (left, top, width,
    height; the whole viewport without it)."""
    def shown():
        width, height, rgb = page.screen_pixels()
        left, top, w, h = box or (0, 0, width, height)
        def pixel(x, y):
            return tuple(rgb[3 * (y * width + x):3 * (y * width + x) + 3])
        return quadrants_at(pixel, [(left + w // 4, top + h // 4), (left + 3 * w // 4, top + h // 4),
                                    (left + w // 4, top + 3 * h // 4), (left + 3 * w // 4, top + 3 * h // 4)])
    deadline = time.monotonic() + 20
    while not shown():
        check(time.monotonic() < deadline, f"{what} did not show the quadrants")
        page.pause(0.2)


def shows_in_chromium(picture):
    """The web page picture, opened from disk, shows its quadrants."""
    with Chromium() as browser:
        page = browser.open_page("file://" + picture)
        page.wait_for("document.readyState === 'complete'", what="the web page picture's load")
        wait_quadrants_on_screen(page, "the web page picture")


def write_quadrants(case, name="quadrants.png"):
    path = case.path(name)
    with open(path, "wb") as f:
        f.write(png_bytes(320, 240, quadrant_rows(320, 240)))
    return path


def hide_preview(page):
    """The page's own drawing of the picture set out of sight, so that only
    the show can put the quadrants on the screen."""
    page.evaluate("(() => { document.getElementById('shown').style.visibility = 'hidden'; })()")


def case_drop_and_paste(case):
    """An image dropped on the page, or pasted, is taken as one chosen is."""
    photo = write_photo(case.path("photo.png"), 320, 240)
    with open(photo, "rb") as f:
        data = base64.b64encode(f.read()).decode("ascii")
    made = case.make(photo, "linux", name="photo")
    events = {
        "dropped": "document.getElementById('drop').dispatchEvent(new DragEvent('drop', "
                "{ dataTransfer: files, bubbles: true, cancelable: true }))",
        "pasted": "document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: files, bubbles: true }))",
    }
    with case.browser() as browser:
        page = case.open(browser)
        for how, event in events.items():
            page.evaluate("(() => { document.getElementById('picture').hidden = true; })()")
            page.evaluate(f"""(() => {{
                const bytes = Uint8Array.from(atob("{data}"), (c) => c.charCodeAt(0));
                const files = new DataTransfer();
                files.items.add(new File([bytes], "photo.png", {{ type: "image/png" }}));
                {event};
            }})()""")
            message = wait_taken(page, f"the {how} image")
            check(message == "" and picture_from_page(page, "linux") == made,
                  f"the {how} image is not taken as veldran make takes it: {message!r}")


def case_show_in_place(case):
    """A click on Play runs the show over the page with the new picture; the
    show's page closes and the page goes on with the next image."""
    quadrants = write_quadrants(case)
    with case.browser() as browser:
        page = case.open(browser)
        take(page, quadrants)
        hide_preview(page)
        page.evaluate("document.getElementById('play').click()")
        wait_quadrants_on_screen(page, "the show in place")
        page.evaluate("document.getElementById('stop-show').click()")
        check(page.evaluate("document.getElementById('stage').hidden"), "the show stays over the page")
        check_made_as_veldran_makes(case, page, [write_photo(case.path("photo.png"), 320, 240)])


def case_phone(case):
    """On a phone's screen (390×844 CSS pixels, touch) the page fits its
    width, and a tap on Play runs the show."""
    quadrants = write_quadrants(case)
    with case.browser() as browser:
        page = case.open(browser)
        page.send("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=1, mobile=True)
        page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        take(page, quadrants)
        hide_preview(page)
        overflow = page.evaluate("document.documentElement.scrollWidth")
        check(overflow <= 390, f"the page is {overflow} pixels wide on a phone of 390")
        page.evaluate("document.getElementById('play').scrollIntoView()")
        box = page.evaluate("(() => { const r = document.getElementById('play').getBoundingClientRect();"
                            " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        for kind in ("touchStart", "touchEnd"):
            page.send("Input.dispatchTouchEvent", type=kind,
                      touchPoints=[{"x": box[0], "y": box[1]}] if kind == "touchStart" else [])
        # The 4:3 picture across the phone's width, in the middle of its height.
        wait_quadrants_on_screen(page, "the show after a tap", (0, (844 - 292) // 2, 390, 292))


def case_downloads(case):
    """Each kind's download, named after the image, is a whole picture of
    its kind to veldran info, and the page says who opens it; the Linux
    picture shows in a terminal and the web page in a browser."""
    photo = case.path("holiday photo.png")
    with open(photo, "wb") as f:
        f.write(png_bytes(320, 240, quadrant_rows(320, 240)))
    downloads = case.path("downloads")
    os.mkdir(downloads)
    with case.browser() as browser:
        page = case.open(browser)
        browser.allow_downloads(downloads)
        take(page, photo)
        kinds = carried_kinds(page)
        names = {}
        for kind in kinds:
            names[kind] = page.evaluate(f"document.querySelector('button[data-kind={kind}]').textContent")
            page.evaluate(f"document.querySelector('button[data-kind={kind}]').click()")
        lines = page.evaluate("Array.from(document.querySelectorAll('.who'), (e) => e.textContent)")
        expected = {"linux": "holiday photo", "windows": "holiday photo.exe", "dos": "HOLI_DOS.EXE",
                    "html": "holiday photo.html", "linux-arm64": "holiday photo-linux-arm64"}
        expected = {kind: name for kind, name in expected.items() if kind in kinds}
        deadline = time.monotonic() + 20
        while set(os.listdir(downloads)) != set(expected.values()) and time.monotonic() < deadline:
            browser.pump(0.1)
        check(set(os.listdir(downloads)) == set(expected.values()), f"downloaded: {sorted(os.listdir(downloads))}")
    for kind, name in expected.items():
        check(names[kind] == f"Download {name}", f"the {kind} button says {names[kind]!r}")
        with open(os.path.join(downloads, name), "rb") as f:
            info = case.info(f.read(), kind)
        check(re.search(rf"^kind +{kind} picture$", info, re.M) and re.search(r"^shows as made +yes$", info, re.M),
              f"veldran info of {name}: {info}")
    check(len(lines) == len(expected) and all(line.startswith("Opens on ") and "to show it" in line for line in lines),
          f"the lines: {lines}")
    shows_in_tmux(case, os.path.join(downloads, expected["linux"]))
    shows_in_chromium(os.path.join(downloads, expected["html"]))


def write_qoi(path, width, height, rgb_rows):
    """A QOI of the rows, every pixel a plain RGB op (ImageMagick has no QOI)."""
    body = b"".join(b"\xfe" + row[i:i + 3] for row in rgb_rows for i in range(0, len(row), 3))
    with open(path, "wb") as f:
        f.write(b"qoif" + struct.pack(">IIBB", width, height, 3, 0) + body + b"\0" * 7 + b"\1")
    return path


def case_own_decoders(case):
    """The formats the page decodes with veldran's own code give the very
    bytes veldran make writes from them."""
    width, height = 400, 300
    photo = write_photo(case.path("photo.png"), width, height)
    images = [convert(photo, case.path("photo.tga")), convert(photo, case.path("photo.pcx")),
              convert(photo, case.path("photo.ppm")), convert(photo, case.path("photo.bmp"), "-type", "TrueColor"),
              write_qoi(case.path("photo.qoi"), width, height, photo_rows(width, height))]
    with case.browser() as browser:
        check_made_as_veldran_makes(case, case.open(browser), images)


def case_transparency(case):
    """A PNG of every degree of transparency, which the browser decodes, gives
    the very bytes veldran make writes: its partly transparent pixels come
    to veldran unchanged (WebGL's read-back, not a 2D canvas's)."""
    width, height = 400, 300
    rows = [b"".join(bytes([x * 7 % 256, y * 5 % 256, x * y % 256, (x + y) % 256]) for x in range(width))
            for y in range(height)]
    image = case.path("logo.png")
    with open(image, "wb") as f:
        f.write(png_bytes(width, height, rows, alpha=True))
    with case.browser() as browser:
        check_made_as_veldran_makes(case, case.open(browser), [image])


def case_vga_art(case):
    """A 320×200 PNG or GIF with a palette, which the browser decodes, keeps
    its palette and indices as veldran make keeps them."""
    photo = write_photo(case.path("photo.png"), 320, 200)
    images = [convert(photo, case.path("art.png"), "-colors", "200", prefix="PNG8:"),
              convert(photo, case.path("art.gif"), "-colors", "100")]
    with case.browser() as browser:
        check_made_as_veldran_makes(case, case.open(browser), images)


def turned_jpeg(path, orientation):
    """The JPEG at `path` with an EXIF segment saying to show it turned by
    `orientation` (6: a quarter clockwise), as a camera writes it."""
    with open(path, "rb") as f:
        jpeg = f.read()
    tiff = b"II*\0" + struct.pack("<IHHHIHHI", 8, 1, 0x0112, 3, 1, orientation, 0, 0)
    app1 = b"Exif\0\0" + tiff
    with open(path, "wb") as f:
        f.write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + jpeg[2:])
    return path


def case_jpeg(case):
    """A JPEG that EXIF says to turn a quarter (as phones store portraits)
    comes out turned, within the decoders' difference of veldran make's."""
    photo = write_photo(case.path("photo.png"), 640, 480)
    jpeg = turned_jpeg(convert(photo, case.path("portrait.jpg"), "-quality", "92"), 6)
    with case.browser() as browser:
        page = case.open(browser)
        take(page, jpeg)
        ours = shown_rgb(block_of(picture_from_page(page, "linux")))
    theirs = shown_rgb(block_of(case.make(jpeg, "linux")))
    quality = psnr(ours, theirs)
    print(f"the page beside veldran make: {quality:.1f} dB")
    check(quality >= 45, f"the page's picture is {quality:.1f} dB from veldran make's")
    # Turned, a 4:3 landscape is a portrait: contained, the sides are black.
    check(all(v == 0 for v in ours[:3 * 40]), "the picture's left edge is not black: the JPEG was not turned")


def huge_png(width, height):
    """A PNG of one colour, too large to take: small on disk all the same."""
    packer = zlib.compressobj(9)
    row = b"\0" * (1 + 3 * width)
    data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))


def case_bad_input(case):
    """What the page cannot take it says, in words, and it goes on: the next
    good image is drawn and the message goes."""
    photo = write_photo(case.path("photo.png"), 320, 240)
    with open(photo, "rb") as f:
        good_png = f.read()
    tga = convert(photo, case.path("photo.tga"))
    with open(tga, "rb") as f:
        good_tga = f.read()
    picture = case.make(photo, "linux", name="photo")
    damaged_png = bytearray(good_png)
    damaged_png[30:60] = b"\xff" * 30  # in the image data's first bytes
    bad = [
        ("notes.txt", b"just some words\n" * 10, "not an image this browser can read"),
        ("broken.png", bytes(damaged_png), "damaged"),
        ("cut.tga", good_tga[:len(good_tga) // 2], "cut short"),
        ("huge.pnm", b"P6\n20000 20000\n255\n" + b"\0" * 100, "more than veldran takes (100 megapixels"),
        ("huge.png", huge_png(12000, 9000), "more than veldran takes (100 megapixels"),
        ("picture", picture, "a self-showing picture already"),
    ]
    with case.browser() as browser:
        page = case.open(browser)
        for name, data, expected in bad:
            path = case.path(name)
            with open(path, "wb") as f:
                f.write(data)
            page.evaluate("(() => { document.getElementById('message').hidden = true; })()")
            give_file(page, path)
            message = wait_taken(page, f"the page's answer to {name}")
            check(expected in message, f"{name}: the page says {message!r}, not {expected!r}")
        take(page, photo)
        check(page.evaluate("document.getElementById('message').hidden"), "the last message stays after a good image")
        check(picture_from_page(page, "linux") == picture, "the picture after the bad input differs from make's")


def main():
    cases = cases_in(globals())
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--veldran", required=True)
    parser.add_argument("--constants", required=True, help="the build's selfshow_constants.json")
    parser.add_argument("--browser", choices=["chromium", "firefox", "webkit"], default="chromium")
    parser.add_argument("case", choices=sorted(cases))
    args = parser.parse_args()
    load_constants(args.constants)
    folder = tempfile.mkdtemp(prefix="veldran-page-")
    try:
        started = time.monotonic()
        cases[args.case](Case(args, folder))
        print(f"{args.case}: passed in {time.monotonic() - started:.1f} s")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
