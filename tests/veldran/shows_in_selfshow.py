#!/usr/bin/env python3
"""End to end: a picture veldran makes runs in the real selfshow and shows the image.

    shows_in_selfshow.py VELDRAN SELFSHOW

Draws an image of four flat quadrants, makes a picture of it with fades on
(1 ms a step, so they are quick) and runs it on a private X desktop of its
own (x_desktop.py: Xvfb, which picks a free display itself, with openbox for
full screen as a desktop has it). It reads the screen back until the four
colours show where they belong, presses a key and expects the show to end
with exit code 0.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from end_to_end import Failure, end_process  # noqa: E402
from x_desktop import XDesktop, poll  # noqa: E402

WIDTH, HEIGHT = 1024, 768
QUADRANTS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]  # top left, top right, bottom left, bottom right


def write_ppm(path, width, height):
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            rows += bytes(QUADRANTS[(2 if y >= height // 2 else 0) + (1 if x >= width // 2 else 0)])
    with open(path, "wb") as out:
        out.write(f"P6\n{width} {height}\n255\n".encode() + rows)


def shows_quadrants(x):
    screen = x.screen()
    centres = [(WIDTH // 4, HEIGHT // 4), (3 * WIDTH // 4, HEIGHT // 4), (WIDTH // 4, 3 * HEIGHT // 4),
               (3 * WIDTH // 4, 3 * HEIGHT // 4)]
    return [screen.at(cx, cy) for cx, cy in centres] == QUADRANTS


def run(veldran, selfshow, folder):
    image, picture = os.path.join(folder, "quadrants.ppm"), os.path.join(folder, "picture")
    write_ppm(image, 400, 300)
    subprocess.run([veldran, "make", image, "-o", picture, "--program", selfshow, "--delay", "1"], check=True)
    # In a sanitizer build the X and graphics libraries' own leftovers at exit
    # are no fault of the show.
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    with XDesktop(WIDTH, HEIGHT, env) as x:
        show = subprocess.Popen([picture], env=x.env, stdin=subprocess.DEVNULL)
        try:
            poll("the picture", 30, lambda: show.poll() is not None or shows_quadrants(x), interval=0.1)
            if show.poll() is not None:
                raise Failure(f"the show ended with {show.returncode} before the picture showed")
            print("the picture shows, each quadrant in its colour")

            x.xdotool("key", "space")
            code = show.wait(timeout=30)
            if code != 0:
                raise Failure(f"the show ended with exit code {code} after the key; expected 0")
            print("a key ended the show with exit code 0")
        finally:
            end_process(show)


def main():
    veldran, selfshow = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="veldran-e2e-") as folder:
        try:
            run(veldran, selfshow, folder)
        except (Failure, subprocess.SubprocessError) as failure:
            sys.exit(str(failure))


if __name__ == "__main__":
    main()
