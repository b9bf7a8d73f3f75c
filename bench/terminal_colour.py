#!/usr/bin/env python3
"""The colour error of the terminal show's fixed-palette drawings, as the eye
takes it in: the 256-colour palette (a terminal that says nothing of 24-bit
colour, over ssh or in tmux) and the Linux console's 16 colours.

    bench/terminal_colour.py BUILD_DIR [SELFSHOW ...]

Each selfshow given (default: BUILD_DIR's) shows two pictures in a tmux pane
of 160×60 cells, its picture 160×120 dots: one of many colours (240 patches
of 15 hues, light to dark, bright to grey, drawn here) and the README's
photograph (docs/astronaut-photo.jpg, made into a picture by BUILD_DIR's
veldran). What tmux holds for each cell (capture-pane -e) is what the
terminal was told to show; it is seen here as the terminals show it: the
256-colour palette as xterm defines it, and on the Linux console the 16
colours of its default palette, a background only the first 8 of them, and
any other colour taken to one of those as the console's own rule takes it
(drivers/tty/vt/vt.c: a component counts if it is above half the largest;
bright if the largest is above two thirds).

The reference is the picture's own colours, read from its block: each dot
shows one pixel of the 320×200 picture. Each region of 8×8 dots (8 cells by
4: two periods of the show's 4×4 dither pattern each way) is averaged in
linear light, as drawn and as the picture has it, and the two compared in
CIELAB (ΔE 1976); the figure is the mean over the regions, with the 95th
percentile beside it, and the same over regions of 4×4 dots, one period. Prints a table; bench/run takes the rows from
measure().
"""
import json
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

from figure_table import print_table

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The block's layout, as the C++ defines it: read from the build's constants
# file by measure(), before anything uses it.
BLOCK = PALETTE_BYTES = WIDTH = HEIGHT = MAX_INTENSITY = 0


def load_layout(build):
    global BLOCK, PALETTE_BYTES, WIDTH, HEIGHT, MAX_INTENSITY
    layout = json.loads((build / "constants/selfshow_constants.json").read_text())
    BLOCK, PALETTE_BYTES = layout["block_size"], layout["palette_bytes"]
    WIDTH, HEIGHT = layout["screen_width"], layout["screen_height"]
    MAX_INTENSITY = layout["max_intensity"]
COLUMNS, ROWS = 160, 60  # the pane: a picture of 160×120 dots fills it
REGIONS = (8, 4)  # dots a side: two periods of the 4×4 dither pattern each way, and one
TERMINALS = {"256 colours": "xterm-256color", "16 colours": "linux"}

XTERM_LEVELS = (0, 95, 135, 175, 215, 255)
CONSOLE = [(0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0), (0, 0, 170), (170, 0, 170), (0, 170, 170),
           (170, 170, 170), (85, 85, 85), (255, 85, 85), (85, 255, 85), (255, 255, 85), (85, 85, 255),
           (255, 85, 255), (85, 255, 255), (255, 255, 255)]


def xterm_colour(n):
    if n < 16:
        return CONSOLE[n]
    if n >= 232:
        return (8 + 10 * (n - 232),) * 3
    n -= 16
    return XTERM_LEVELS[n // 36], XTERM_LEVELS[n // 6 % 6], XTERM_LEVELS[n % 6]


def console_colour(colour, background):
    """What the Linux console shows for an SGR colour: ("basic", n) or ("rgb", r, g, b)."""
    if colour[0] == "basic":
        n = colour[1]
    else:
        r, g, b = colour[1:] if colour[0] == "rgb" else xterm_colour(colour[1])
        if colour[0] == "palette" and colour[1] < 16:
            n = colour[1]
        elif background:
            n = (r >> 7) | (g >> 7) << 1 | (b >> 7) << 2
        else:
            top = max(r, g, b)
            n = (r > top // 2) | (g > top // 2) << 1 | (b > top // 2) << 2
            if n == 7 and top <= 0x55:
                n = 8
            elif top > 0xAA:
                n |= 8
    return CONSOLE[n & 7 if background else n]


def shown_colour(colour, background, terminal):
    if colour is None:
        return (0, 0, 0)
    if terminal == "linux":
        return console_colour(colour, background)
    if colour[0] == "basic":
        return CONSOLE[colour[1]]
    return colour[1:] if colour[0] == "rgb" else xterm_colour(colour[1])


def parse_capture(text, terminal):
    """capture-pane -e's rows as rows of (upper dot, lower dot) colours."""
    rows = []
    for line in text.split("\n")[:ROWS]:
        fg = bg = None
        row = []
        for match in re.finditer(r"\x1b\[([0-9;:]*)m|(.)", line):
            char = match.group(2)
            if char is not None:
                front, back = shown_colour(fg, False, terminal), shown_colour(bg, True, terminal)
                row.append({"\u2580": (front, back), "\u2584": (back, front), "\u2588": (front, front)}.get(
                    char, (back, back)))
                continue
            params = [int(p) if p else 0 for p in re.split("[;:]", match.group(1))]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0:
                    fg = bg = None
                elif 30 <= p <= 37 or 90 <= p <= 97:
                    fg = ("basic", p - 30 if p < 90 else p - 90 + 8)
                elif 40 <= p <= 47 or 100 <= p <= 107:
                    bg = ("basic", p - 40 if p < 100 else p - 100 + 8)
                elif p == 39:
                    fg = None
                elif p == 49:
                    bg = None
                elif p in (38, 48):
                    if params[i + 1] == 5:
                        colour, i = ("palette", params[i + 2]), i + 2
                    else:
                        colour, i = ("rgb", *params[i + 2:i + 5]), i + 4
                    fg, bg = (colour, bg) if p == 38 else (fg, colour)
                i += 1
        rows.append(row)
    return rows


def linear(component):
    c = component / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def lab(rgb_linear):
    """CIELAB (D65) of a linear-light sRGB colour."""
    r, g, b = rgb_linear
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def colour_error(drawn, reference, region):
    """Mean and 95th percentile of the regions' ΔE, each region averaged in linear light."""
    errors = []
    for top in range(0, len(reference), region):
        for left in range(0, len(reference[0]), region):
            sums = [[0.0] * 3, [0.0] * 3]
            for y in range(top, top + region):
                for x in range(left, left + region):
                    for k, picture in enumerate((drawn, reference)):
                        for c in range(3):
                            sums[k][c] += linear(picture[y][x][c]) / region ** 2
            errors.append(math.dist(lab(sums[0]), lab(sums[1])))
    errors.sort()
    return sum(errors) / len(errors), errors[int(len(errors) * 0.95)]


# --- the pictures -----------------------------------------------------------

def many_colours_block():
    """240 patches (15 hues by 16 shades, light to dark and bright to grey, and
    a grey ramp), 20×13 pixels each, as a picture block with no fades."""
    import colorsys
    palette, patches = [], []
    for shade in range(16):
        for hue in range(15):
            light = 0.15 + 0.7 * (shade % 8) / 7
            saturation = 1.0 if shade < 8 else 0.45
            palette.append(colorsys.hls_to_rgb(hue / 15, light, saturation))
        patches.append(None)
    colours = palette[:240]
    dac = bytearray()
    for r, g, b in colours + [(i / 15, i / 15, i / 15) for i in range(15)]:
        dac += bytes(round(c * MAX_INTENSITY) for c in (r, g, b))
    dac += bytes(PALETTE_BYTES - len(dac))
    pixels = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            column, row = x * 16 // WIDTH, y * 16 // HEIGHT
            pixels.append(240 + row if column == 15 and row < 15 else (row * 15 + min(column, 14)) % 240)
    return bytes(dac) + bytes(pixels) + bytes(BLOCK - len(dac) - len(pixels))  # no fades, no tones, no delay


def photograph_block(build, folder):
    out = folder / "astronaut"
    subprocess.run([str(build / "veldran/veldran"), "make", str(ROOT / "docs/astronaut-photo.jpg"), "-o", str(out),
                    "--target", "linux", "--no-fade-in", "--no-fade-out", "--force", "--quiet", "--program",
                    str(build / "programs/selfshow")], check=True)
    return out.read_bytes()[-BLOCK:]


def reference_dots(block):
    """What each dot of the 160×120 drawing shows of the picture, in 8-bit RGB."""
    dac, pixels = block[:PALETTE_BYTES], block[PALETTE_BYTES:PALETTE_BYTES + WIDTH * HEIGHT]
    colours = [tuple((dac[3 * i + k] * 255 + MAX_INTENSITY // 2) // MAX_INTENSITY for k in range(3))
               for i in range(256)]
    return [[colours[pixels[(y * HEIGHT // (2 * ROWS)) * WIDTH + x * WIDTH // COLUMNS]] for x in range(COLUMNS)]
            for y in range(2 * ROWS)]


# --- a run in tmux ------------------------------------------------------------

def drawn_dots(picture, terminal, folder):
    socket = folder / "tmux.sock"
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "COLORTERM")}
    command = f"env -u COLORTERM TERM={terminal} {picture}; sleep 60"
    subprocess.run(["tmux", "-S", str(socket), "-f", "/dev/null", "new-session", "-d", "-x", str(COLUMNS), "-y",
                    str(ROWS), "sh", "-c", command], env=env, check=True)
    try:
        last, deadline = None, time.monotonic() + 30
        while time.monotonic() < deadline:
            time.sleep(0.5)
            text = subprocess.run(["tmux", "-S", str(socket), "capture-pane", "-e", "-N", "-p", "-t", "0"],
                                  capture_output=True, check=True).stdout.decode("utf-8", "replace")
            if text == last and "\u2580" in text:
                break
            last = text
        else:
            raise TimeoutError("the picture did not settle in tmux")
        cells = parse_capture(text, terminal)
    finally:
        subprocess.run(["tmux", "-S", str(socket), "kill-server"], capture_output=True)
    dots = []
    for row in cells:
        row = (row + [((0, 0, 0), (0, 0, 0))] * COLUMNS)[:COLUMNS]
        dots += [[cell[0] for cell in row], [cell[1] for cell in row]]
    return dots


def measure(build, programs=None):
    build = pathlib.Path(build)
    load_layout(build)
    programs = programs or [build / "programs/selfshow"]
    for needed in (build / "veldran/veldran", *programs):
        if not pathlib.Path(needed).exists():
            raise FileNotFoundError(needed)
    if shutil.which("tmux") is None:
        raise FileNotFoundError("tmux")
    rows = []
    with tempfile.TemporaryDirectory(prefix="selfshow-colour-") as tmp:
        folder = pathlib.Path(tmp)
        blocks = {"many colours": many_colours_block(), "the photograph": photograph_block(build, folder)}
        for program in programs:
            for name, block in blocks.items():
                picture = folder / "picture"
                picture.write_bytes(pathlib.Path(program).read_bytes() + block)
                picture.chmod(0o755)
                reference = reference_dots(block)
                for palette, terminal in TERMINALS.items():
                    drawn = drawn_dots(picture, terminal, folder)
                    figures = []
                    for region in REGIONS:
                        mean, p95 = colour_error(drawn, reference, region)
                        figures.append(f"ΔE {mean:.2f} mean, {p95:.2f} at the 95th percentile over {region}×{region}")
                    label = f"terminal colour error, {palette}, {name}"
                    if len(programs) > 1:
                        label += f" ({program})"
                    rows.append((label, "; ".join(figures), "the picture's own colours", "—"))
    return rows


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    rows = measure(sys.argv[1], [pathlib.Path(p) for p in sys.argv[2:]] or None)
    print_table(rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
