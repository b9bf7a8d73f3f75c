#!/usr/bin/env python3
"""End to end: a picture veldran makes runs in the real selfshow and shows the image.

    shows_in_selfshow.py VELDRAN SELFSHOW

Draws an image of four flat quadrants, makes a picture of it with fades on
(1 ms a step, so they are quick) and runs it on an X server of its own
(Xvfb, which picks a free display itself, with openbox for full screen as a
desktop has it). It reads the screen back with xwd until the four colours
show where they belong, presses a key with xdotool and expects the show to
end with exit code 0.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1024, 768
QUADRANTS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]  # top left, top right, bottom left, bottom right


def write_ppm(path, width, height):
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            rows += bytes(QUADRANTS[(2 if y >= height // 2 else 0) + (1 if x >= width // 2 else 0)])
    with open(path, "wb") as out:
        out.write(f"P6\n{width} {height}\n255\n".encode() + rows)


def screen_pixels(display):
    """The root window as a function (x, y) -> (r, g, b), from xwd's dump; None if xwd could not take one
    (it can fail while the window is being mapped or resized: the caller tries again)."""
    taken = subprocess.run(["xwd", "-root", "-silent", "-display", display], capture_output=True)
    if taken.returncode != 0:
        return None
    dump = taken.stdout
    if len(dump) < 100:
        return None
    fields = struct.unpack(">25I", dump[:100])
    header_size, byte_order, bits_per_pixel, bytes_per_line = fields[0], fields[7], fields[11], fields[12]
    masks, colours = fields[14:17], fields[19]
    if bits_per_pixel not in (24, 32):
        raise RuntimeError(f"xwd gave {bits_per_pixel} bits a pixel; expected 24 or 32")
    size = bits_per_pixel // 8
    data = dump[header_size + 12 * colours:]
    if len(dump) < 100 or len(data) < bytes_per_line * fields[5]:  # cut short: try again
        return None
    order = "little" if byte_order == 0 else "big"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    def pixel(x, y):
        at = y * bytes_per_line + size * x
        value = int.from_bytes(data[at:at + size], order)
        return tuple(channel(value, m) for m in masks)

    return pixel


def shows_quadrants(pixel):
    if pixel is None:
        return False
    centres = [(WIDTH // 4, HEIGHT // 4), (3 * WIDTH // 4, HEIGHT // 4), (WIDTH // 4, 3 * HEIGHT // 4),
               (3 * WIDTH // 4, 3 * HEIGHT // 4)]
    return [pixel(x, y) for x, y in centres] == QUADRANTS


def start(command, env=None, **kwargs):
    return subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, **kwargs)


def main():
    veldran, selfshow = sys.argv[1], sys.argv[2]
    for tool in ("Xvfb", "xwd", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing: run scripts/install-deps.sh")
    processes = []
    with tempfile.TemporaryDirectory(prefix="veldran-e2e-") as folder:
        try:
            image, picture = os.path.join(folder, "quadrants.ppm"), os.path.join(folder, "picture")
            write_ppm(image, 400, 300)
            subprocess.run([veldran, "make", image, "-o", picture, "--program", selfshow, "--delay", "1"], check=True)

            read_end, write_end = os.pipe()
            xvfb = start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten",
                          "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            processes.append(xvfb)
            os.close(write_end)
            with os.fdopen(read_end) as numbers:
                display = ":" + numbers.readline().strip()
            if display == ":":
                sys.exit("Xvfb did not start")
            # In a sanitizer build the X and graphics libraries' own leftovers
            # at exit are no fault of the show.
            env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
            if shutil.which("openbox"):
                processes.append(start(["openbox", "--sm-disable"], env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL))
                time.sleep(0.5)

            show = start([picture], env)
            processes.append(show)
            deadline = time.monotonic() + 30
            while not shows_quadrants(screen_pixels(display)):
                if show.poll() is not None:
                    sys.exit(f"the show ended with {show.returncode} before the picture showed")
                if time.monotonic() > deadline:
                    sys.exit("the picture did not show within 30 s")
                time.sleep(0.1)
            print("the picture shows, each quadrant in its colour")

            subprocess.run(["xdotool", "key", "space"], env=env, check=True)
            code = show.wait(timeout=30)
            if code != 0:
                sys.exit(f"the show ended with exit code {code} after the key; expected 0")
            print("a key ended the show with exit code 0")
        finally:
            for process in reversed(processes):
                if process.poll() is None:
                    process.terminate()
                    try:
                        process.wait(timeout=5)
                    except subprocess.TimeoutExpired:
                        process.kill()
                        process.wait()


if __name__ == "__main__":
    main()
