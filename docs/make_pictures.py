#!/usr/bin/python3
"""Makes the README's pictures again, with the programs of a build.

    docs/make_pictures.py [--build build] [--photo astronaut.png]

A photograph (by default NASA's portrait of Eileen Collins, public domain,
taken from the sample data of Debian's python3-skimage, downloaded with
apt-get download into a temporary folder) is made into a picture of every
kind with veldran, and each is shown where it runs, on a private X server
(Xvfb with openbox, as the end-to-end tests run them): the Linux picture as a
window on the desktop, the same in xterm as a sixel terminal and as half
blocks, the Windows and MS-DOS picture in DOSBox, the web page in Chromium,
and veldran.html, the tool as a page, in headless Chromium with the
photograph given to it.
Each window is captured with xwd when the fade-in is over, and written to
docs/ as a PNG of at most 256 colours; beside them go the picture as veldran
extract gives it, the photograph itself, small, as a JPEG (a PNG of a
photograph would be six times the size), and veldran preview's GIF of the demo. Needs the tests' packages
(scripts/install-deps.sh test).
"""

import argparse
import base64
import glob
import os
import subprocess
import sys
import tempfile
import time

DOCS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(DOCS, "..", "tests"))
from end_to_end import end_process, kill_process  # noqa: E402
from x_desktop import XDesktop, poll  # noqa: E402

PHOTO_PACKAGE = "python3-skimage"
PHOTO_IN_PACKAGE = "usr/lib/python3/dist-packages/skimage/data/astronaut.png"
SCREEN = (960, 720)


def run(*command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def fetch_photo(folder):
    """The astronaut photograph out of Debian's package, unpacked in folder."""
    run("apt-get", "download", PHOTO_PACKAGE, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    package = glob.glob(os.path.join(folder, PHOTO_PACKAGE + "_*.deb"))[0]
    run("dpkg-deb", "-x", package, os.path.join(folder, "package"))
    return os.path.join(folder, "package", PHOTO_IN_PACKAGE)


def write_png(source, name):
    """source (any image ImageMagick reads) to docs/name, in at most 256 colours."""
    full = os.path.join(os.path.dirname(source), "full-" + name)
    run("convert", source, full)
    run("pngquant", "--force", "--speed", "1", "--nofs", "256", "--strip", "--output", os.path.join(DOCS, name), full)
    print("wrote docs/" + name)


class Screen:
    """The X server's windows: found, waited for and captured."""

    def __init__(self, x, folder):
        self.x, self.folder = x, folder

    def windows(self, *search):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", *search], env=self.x.env,
                               capture_output=True, text=True)
        return found.stdout.split()

    def frame(self, window):
        """The window manager's frame around window (its ancestor just below the root),
        or None while the window is between frames."""
        while True:
            tree = subprocess.run(["xwininfo", "-tree", "-id", window], env=self.x.env, capture_output=True,
                                  text=True)
            if tree.returncode != 0:
                return None
            parent_line = next(line for line in tree.stdout.splitlines() if "Parent window id:" in line)
            if "(the root window)" in parent_line:
                return window
            window = parent_line.split()[3]

    def capture(self, window):
        """xwd's picture of window, its frame included, once two captures a moment apart
        agree: the fade-in is over, and the window manager done with it. A capture can
        fail while the window is framed anew (after Alt+Enter); it is taken again."""
        def settled():
            frame = self.frame(window)
            first = frame and self._xwd(frame)
            time.sleep(0.5)
            second = first and self._xwd(frame)
            return second if second and first == second and second.count(0) < len(second) * 0.9 else None
        path = os.path.join(self.folder, f"capture-{window}.xwd")
        with open(path, "wb") as f:
            f.write(poll("the picture shown in full", 40, settled, interval=0.5))
        return path

    def _xwd(self, window):
        result = subprocess.run(["xwd", "-id", window, "-silent"], env=self.x.env, capture_output=True)
        return result.stdout if result.returncode == 0 else None


def start(command, folder, env):
    return subprocess.Popen(command, cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def end(x, window, process):
    """A key ends the show; it must end as a show that ran does."""
    x.xdotool("windowactivate", "--sync", window)
    x.xdotool("key", "space")
    try:
        code = process.wait(20)
    except subprocess.TimeoutExpired:
        kill_process(process)
        raise
    if code != 0:
        raise SystemExit(f"{process.args[0]} ended with exit code {code}")


def on_the_desktop(x, screen, folder, env):
    """Full screen at first, as it starts; Alt+Enter makes it a window."""
    process = start(["./astronaut"], folder, env)
    window = poll("the show's window", 30, lambda: (screen.windows("--pid", str(process.pid)) or [None])[0])
    screen.capture(window)  # the fade-in over
    x.xdotool("windowactivate", "--sync", window)
    x.xdotool("key", "alt+Return")
    write_png(screen.capture(window), "on-the-desktop.png")
    end(x, window, process)


def in_dosbox(x, screen, folder, env):
    """The Windows picture's DOS program, started as the README says."""
    process = start(["dosbox", "ASTRO.EXE", "-exit", "-c", "config -set render aspect=true"], folder, env)
    window = poll("the DOSBox window", 30, lambda: (screen.windows("--class", "dosbox") or [None])[0])
    write_png(screen.capture(window), "in-dosbox.png")
    end(x, window, process)


def in_a_browser(screen, folder, env):
    """The web page opened from disk."""
    # Chromium refuses to run as root inside its sandbox; --test-type keeps the warning
    # about that off the picture.
    unsandboxed = ["--no-sandbox", "--test-type"] if os.geteuid() == 0 else []
    process = start(["chromium", *unsandboxed, "--no-first-run", "--no-default-browser-check", "--disable-gpu",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     f"--user-data-dir={folder}/profile", "--window-size=640,520", "--window-position=40,40",
                     "file://" + os.path.join(folder, "astronaut.html")], folder, env)
    try:
        window = poll("the browser's window", 30, lambda: (screen.windows("--class", "chromium") or [None])[-1])
        write_png(screen.capture(window), "in-a-browser.png")
    finally:
        end_process(process, seconds=20)


def the_tool_as_a_page(build, photo, folder):
    """veldran.html in a phone-sized window with the photograph given to it
    and cover chosen, as far down as its picture and settings."""
    sys.path.insert(0, os.path.join(DOCS, "..", "tests", "web"))
    from chromium import Chromium  # needs Debian's python3-websocket
    with Chromium(width=480, height=900) as browser:
        page = browser.open_page("file://" + os.path.abspath(os.path.join(build, "veldran", "page", "veldran.html")))
        page.wait_for("document.body && document.body.dataset.ready === 'true'")
        page.set_input_file("#image-file", photo)
        page.wait_for("!document.getElementById('picture').hidden")
        page.evaluate("(() => { const cover = document.querySelector('input[name=fit][value=\"1\"]');"
                      " cover.checked = true; cover.dispatchEvent(new Event('input')); veldranPage.drawInFull(); })()")
        shot = os.path.join(folder, "veldran-page.png")
        with open(shot, "wb") as f:
            f.write(base64.b64decode(page.screenshot_png()))
    write_png(shot, "veldran-page.png")


def in_terminals(x, screen, folder, env):
    """The Linux picture started with no display: sixel at the terminal's pixels, and half
    blocks at its cells, in a small font whose cells are twice as tall as wide, so that
    they show more than a thumbnail's worth."""
    command = "env -u DISPLAY ./astronaut"
    for name, options, size, extra in (
            ("in-a-terminal.png", ["-ti", "vt340"], ["-fs", "10", "-geometry", "88x30+40+40"], {}),
            ("in-a-terminal-half-blocks.png", [], ["-fs", "6", "-geometry", "128x52+40+40"],
             {"COLORTERM": "truecolor"})):
        process = start(["xterm", *options, "-fa", "DejaVu Sans Mono", *size,
                         "-T", " ".join(["xterm", *options, "-e", command]), "-e", "sh", "-c", command],
                        folder, dict(env, **extra))
        window = poll("the terminal", 30, lambda: (screen.windows("--class", "xterm") or [None])[0])
        write_png(screen.capture(window), name)
        end(x, window, process)


def main():
    parser = argparse.ArgumentParser(description="Makes the README's pictures with a build's programs.")
    parser.add_argument("--build", default=os.path.join(DOCS, "..", "build"), help="the build folder (build)")
    parser.add_argument("--photo", help="the photograph (by default the astronaut from python3-skimage)")
    args = parser.parse_args()
    veldran = os.path.abspath(os.path.join(args.build, "veldran", "veldran"))

    with tempfile.TemporaryDirectory(prefix="pictures-") as folder:
        photo = os.path.abspath(args.photo) if args.photo else fetch_photo(folder)
        for out in ("astronaut", "ASTRO.EXE", "astronaut.html"):
            run(veldran, "make", photo, "-o", os.path.join(folder, out), "--fit", "cover")
        run(veldran, "extract", os.path.join(folder, "astronaut"), "-o",
            os.path.join(DOCS, "astronaut-picture.png"), "--force")
        print("wrote docs/astronaut-picture.png")
        run("convert", photo, "-resize", "300x300", "-quality", "88", "-strip",
            os.path.join(DOCS, "astronaut-photo.jpg"))
        print("wrote docs/astronaut-photo.jpg")
        # The demo as ./demo.sh shows it, fast, in the screen's own pixels (the README
        # shows it at 4:3); its first frame is the picture held, for thumbnails.
        run(veldran, "demo", "-o", os.path.join(folder, "demo"), "--delay", "3")
        run(veldran, "preview", os.path.join(folder, "demo"), "-o", os.path.join(DOCS, "demo-preview.gif"),
            "--scale", "native", "--force")
        print("wrote docs/demo-preview.gif")
        the_tool_as_a_page(args.build, photo, folder)

        home = os.path.join(folder, "home")
        os.makedirs(home)
        with XDesktop(*SCREEN) as x:
            # A home of their own for DOSBox's and Chromium's settings; no sound device.
            env = dict(x.env, HOME=home, SDL_AUDIODRIVER="dummy")
            screen = Screen(x, folder)
            on_the_desktop(x, screen, folder, env)
            in_dosbox(x, screen, folder, env)
            in_a_browser(screen, folder, env)
            in_terminals(x, screen, folder, env)
    return 0


if __name__ == "__main__":
    sys.exit(main())
