#!/usr/bin/env python3
"""The real selfshow in a terminal: tmux, xterm as a sixel terminal, kitty.

    terminal_e2e.py --selfshow PATH [--target KIND] --constants JSON --make-test-picture PATH CASE

Each case makes its self-showing files from the selfshow given (four coloured
quadrants, see tests/tools/make_test_picture.cpp) and runs them with no display in
a terminal of its own: tmux on a private socket, whose capture-pane gives each
cell's colours, or xterm and kitty on a private X server, read back with xwd.
Every wait is a bounded poll; everything started goes away at the end.
"""

import fcntl
import math
import os
import pty
import select
import re
import shlex
import signal
import subprocess
import struct
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from end_to_end import (BAD_SIZE_MESSAGE, CUT_PICTURE_NOTE, NO_VGA_MESSAGE, QUADRANT_DAC, Failure,  # noqa: E402
                        cases_in, check, constants, cut_copies, kill_process, make_picture, run_program_case,
                        shown, without_sdl)
from x_desktop import XDesktop, poll  # noqa: E402

COLOURS = {name: tuple(map(shown, dac)) for name, dac in QUADRANT_DAC.items()}
NO_VGA = f"\n{NO_VGA_MESSAGE}\n"
WAIT = 20.0


def make_show(args, folder, name, **settings):
    """The quadrants behind the selfshow given, with the block's settings by their names."""
    path = make_picture(args, args.target, args.selfshow, os.path.join(folder, name), **settings)
    os.chmod(path, 0o755)
    return path


def no_display_env(**extra):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "COLORTERM")}
    env.update(extra)
    return env


# --- tmux ------------------------------------------------------------------

class Tmux:
    """A tmux server of our own running one shell command in an 80×24 pane.

    The command runs under sh, which notes the terminal's modes before and
    after the show and the show's exit code in files beside it."""

    def __init__(self, folder, command, env, columns=80, rows=24, prefix=()):
        self.folder = folder
        self.socket = os.path.join(folder, "tmux.sock")
        self.code_path = os.path.join(folder, "code")
        script = (f"stty -g > {folder}/before; {command}; echo $? > {folder}/code.tmp; "
                  f"mv {folder}/code.tmp {folder}/code; stty -g > {folder}/after; sleep 60")
        subprocess.run([*prefix, "tmux", "-S", self.socket, "-f", "/dev/null", "new-session", "-d", "-x",
                        str(columns), "-y", str(rows), "sh", "-c", script], env=env, check=True, timeout=30)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True, timeout=30)
        return False

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, *args], capture_output=True, check=True,
                              timeout=30).stdout.decode("utf-8", errors="replace")

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "0", *keys)

    def pane(self, name):
        """One of tmux's formats for the pane (cursor_flag, alternate_on, ...)."""
        return self.tmux("display-message", "-p", "-t", "0", "#{" + name + "}").strip()

    def text(self):
        return self.tmux("capture-pane", "-p", "-t", "0")

    def cells(self):
        return parse_cells(self.tmux("capture-pane", "-e", "-N", "-p", "-t", "0"))

    def exit_code(self, timeout=15):
        poll("the show's exit", timeout, lambda: os.path.exists(self.code_path))
        with open(self.code_path) as f:
            return int(f.read())

    def modes_kept(self):
        def read(name):
            path = os.path.join(self.folder, name)
            poll(f"stty -g {name}", 10, lambda: os.path.exists(path) and os.path.getsize(path) > 0)
            with open(path) as f:
                return f.read()
        return read("before") == read("after")

    def wait_for(self, what, probe):
        return poll(what, WAIT, probe, interval=0.1)


def palette_rgb(n):
    """The colour of entry n of the 256-colour palette's cube and greys."""
    if n >= 232:
        return (8 + 10 * (n - 232),) * 3
    n -= 16
    level = (0, 95, 135, 175, 215, 255)
    return level[n // 36], level[n // 6 % 6], level[n % 6]


def sgr_colour(params, i):
    """The colour at params[i] ("2;r;g;b" or "5;n") and how many it takes."""
    if params[i] == 2:
        return tuple(params[i + 1:i + 4]), 4
    return ("palette", params[i + 1]), 2


def parse_cells(text):
    """capture-pane -e's lines as rows of (character, foreground, background)."""
    rows = []
    fg = bg = None
    for line in text.split("\n"):
        row = []
        for match in re.finditer(r"\x1b\[([0-9;]*)m|(.)", line):
            if match.group(2) is not None:
                row.append((match.group(2), fg, bg))
                continue
            params = [int(p) if p else 0 for p in match.group(1).split(";")]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0:
                    fg = bg = None
                elif p == 39:
                    fg = None
                elif p == 49:
                    bg = None
                elif p in (38, 48):
                    colour, used = sgr_colour(params, i + 1)
                    fg, bg = (colour, bg) if p == 38 else (fg, colour)
                    i += used
                i += 1
        rows.append(row)
    return rows


def dots(rows, to_rgb):
    """The half-block picture as rows of dots (two a cell), as RGB; None where a cell shows no colour."""
    out = []
    for row in rows:
        upper, lower = [], []
        for char, fg, bg in row:
            shown = {"\u2580": (fg, bg), "\u2584": (bg, fg), "\u2588": (fg, fg), " ": (bg, bg)}.get(char, (None, bg))
            upper.append(to_rgb(shown[0]))
            lower.append(to_rgb(shown[1]))
        out += [upper, lower]
    return out


def rgb_of(colour):
    if colour is None:
        return None
    if colour[0] == "palette":
        return palette_rgb(colour[1]) if colour[1] >= 16 else None
    return colour


def check_quadrants(picture, colour_near, width, height):
    """Every dot of a width × height picture at the top left of `picture` in its quadrant's colour."""
    for y in range(height):
        for x in range(width):
            name = ("top" if y < height // 2 else "bottom") + (" left" if x < width // 2 else " right")
            got = picture[y][x] if y < len(picture) and x < len(picture[y]) else None
            check(got is not None and colour_near(got, COLOURS[name]),
                  f"dot {x},{y} shows {got}, not the {name} quadrant's {COLOURS[name]}")


def half_block_case(args, folder, colorterm, check_picture):
    """The picture in half blocks: 64×24 cells (64×48 dots, 4:3) centred in 80×24, black around it,
    the key ends it with the shown exit code, the alternate screen is left and the terminal's modes are kept."""
    path = make_show(args, folder, "picture", fadeInFlag=1, fadeOutFlag=1, stepDelay=2)
    env = no_display_env(**({"COLORTERM": colorterm} if colorterm else {}))
    with Tmux(folder, shlex.quote(path), env) as t:
        def picture_shown():
            rows = t.cells()
            picture = [row[8:72] for row in dots(rows, rgb_of)]
            try:
                check_picture(picture)
            except Failure:
                return None
            return rows
        rows = t.wait_for("the half-block picture", picture_shown)
        # tmux leaves out the erased cells at the end of a line.
        for y, row in enumerate(rows[:24]):
            for x in list(range(0, 8)) + list(range(72, min(80, len(row)))):
                check(rgb_of(row[x][2]) == (0, 0, 0), f"cell {x},{y} beside the picture is {row[x]}, not black")
        check(t.pane("cursor_flag") == "0" and t.pane("alternate_on") == "1",
              "the picture is not on the alternate screen with the cursor hidden")
        t.keys("x")
        check(t.exit_code() == constants.exit_shown, f"exit code not {constants.exit_shown}")
        check(t.modes_kept(), "the terminal's modes were not put back")
        check(t.pane("alternate_on") == "0" and "\u2580" not in t.text(), "the alternate screen was not left")
        check(t.pane("cursor_flag") == "1", "the cursor was not shown again")


def case_tmux_24bit(args, folder):
    half_block_case(args, folder, "truecolor", lambda picture: check_quadrants(picture, lambda got, want: got == want,
                                                                              64, 48))


def linear_light(rgb):
    return [c / 255 / 12.92 if c <= 10 else ((c / 255 + 0.055) / 1.055) ** 2.4 for c in rgb]


def check_mixed_quadrants(picture):
    """Each quadrant of a 64×48-dot picture in entries of the 256-colour palette (no 24-bit colour), which,
    averaged in linear light as the eye averages them, come nearer its colour than any one entry (a colour
    the palette has not is dithered between two that it has), or are its colour. Its inner 24×16 dots, clear
    of its edges."""
    entries = [linear_light(palette_rgb(n)) for n in range(16, 256)]
    for name, want in COLOURS.items():
        left, top = (4 if "left" in name else 36), (4 if "top" in name else 28)
        block = [picture[y][x] if y < len(picture) and x < len(picture[y]) else None
                 for y in range(top, top + 16) for x in range(left, left + 24)]
        check(all(dot is not None for dot in block), f"the {name} quadrant has dots in no palette colour")
        mean = [sum(linear_light(dot)[k] for dot in block) / len(block) for k in range(3)]
        goal = linear_light(want)
        nearest = min(math.dist(entry, goal) for entry in entries)
        error = math.dist(mean, goal)
        check(error < nearest or error < 1e-9,
              f"the {name} quadrant averages {mean}, no nearer {goal} than the nearest entry ({nearest})")


def case_tmux_256_colours(args, folder):
    """In tmux, which reads back no colour asked of it (and takes the 24-bit ones it is sent to the nearest of
    the 256 where its own terminal lacks them), the show draws in the 256-colour palette, dithered."""
    half_block_case(args, folder, None, check_mixed_quadrants)


def case_tmux_resize(args, folder):
    """A resized terminal gets the picture again at 4:3 in its new size: 80×30 cells at 100×30."""
    path = make_show(args, folder, "picture")
    with Tmux(folder, shlex.quote(path), no_display_env(COLORTERM="truecolor")) as t:
        picture_running(t)
        t.tmux("resize-window", "-t", "0", "-x", "100", "-y", "30")

        def picture_shown():
            picture = [row[10:90] for row in dots(t.cells(), rgb_of)]
            try:
                check_quadrants(picture, lambda got, want: got == want, 80, 60)
            except Failure:
                return False
            return True
        t.wait_for("the picture at the new size", picture_shown)
        t.keys("x")
        check(t.exit_code() == constants.exit_shown, f"exit code not {constants.exit_shown}")


def picture_running(t):
    t.wait_for("the picture", lambda: "\u2580" in t.text() or any(
        rgb_of(cell[2]) == COLOURS["top right"] for row in t.cells() for cell in row))


KEY_CASES = [
    # tmux's name of the key, the exit code's constant, whether "^C" is written after the show
    ("F5", "exit_shown", False),
    ("Up", "exit_shown", False),
    ("C-c", "exit_shown", False),  # an ordinary key, as Ctrl+C is in the show
    ("Escape", "exit_shown", False),  # alone: it waits a moment for a sequence that never comes
    ("C-\\", "exit_break", True),  # Ctrl-Break
]


def case_tmux_keys(args, folder):
    """Each key ends the wait; Ctrl+\\ is Ctrl-Break: "^C" on the terminal's screen and the break's exit code."""
    path = make_show(args, folder, "picture")
    for key, code_name, mark in KEY_CASES:
        code = getattr(constants, code_name)
        run_folder = tempfile.mkdtemp(dir=folder)
        with Tmux(run_folder, shlex.quote(path), no_display_env(COLORTERM="truecolor")) as t:
            picture_running(t)
            t.keys(key)
            got = t.exit_code()
            check(got == code, f"{key}: exit code {got}, expected {code}")
            check(("^C" in t.text()) == mark, f"{key}: the screen {'lacks' if mark else 'has'} ^C: {t.text()!r}")
            check(t.modes_kept(), f"{key}: the terminal's modes were not put back")


def case_tmux_typed_ahead(args, folder):
    """A key typed before the show starts is in the terminal's input when the show asks the terminal what it
    can draw, ahead of the answers: it ends the show's key wait as a key typed later does."""
    path = make_show(args, folder, "picture")
    for key in ("x", "Up", "Escape"):
        run_folder = tempfile.mkdtemp(dir=folder)
        started = os.path.join(run_folder, "started")
        with Tmux(run_folder, f"touch {started}; sleep 1; {shlex.quote(path)}",
                  no_display_env(COLORTERM="truecolor")) as t:
            poll("the shell", WAIT, lambda: os.path.exists(started))
            t.keys(key)
            got = t.exit_code()
            check(got == constants.exit_shown, f"{key}: exit code {got}, expected {constants.exit_shown}")
            check(t.modes_kept(), f"{key}: the terminal's modes were not put back")


def case_tmux_stop(args, folder):
    """SIGTERM and SIGPIPE (sent, as kill -PIPE does) in the key wait end the show with the break's exit code
    and the terminal put back; so does the terminal closing, by SIGHUP or, where SIGHUP is ignored, by reads
    that fail."""
    path = make_show(args, folder, "picture")
    for name, number in (("SIGTERM", signal.SIGTERM), ("SIGPIPE", signal.SIGPIPE)):
        run_folder = tempfile.mkdtemp(dir=folder)
        with Tmux(run_folder, shlex.quote(path), no_display_env(COLORTERM="truecolor")) as t:
            picture_running(t)
            shell = t.pane("pane_pid")
            with open(f"/proc/{shell}/task/{shell}/children") as f:
                os.kill(int(f.read().split()[0]), number)
            check(t.exit_code() == constants.exit_break, f"{name}: exit code not {constants.exit_break}")
            check(t.modes_kept(), f"{name}: the terminal's modes were not put back")
            check(t.pane("alternate_on") == "0" and t.pane("cursor_flag") == "1",
                  f"{name}: the alternate screen was not left, or the cursor not shown")
    for name, trap in (("SIGHUP", "trap : HUP"), ("a failed read", "trap '' HUP")):
        run_folder = tempfile.mkdtemp(dir=folder)
        with Tmux(run_folder, f"{trap}; {shlex.quote(path)}", no_display_env(COLORTERM="truecolor")) as t:
            picture_running(t)
            t.tmux("kill-window", "-t", "0")
            check(t.exit_code() == constants.exit_break, f"{name}: exit code not {constants.exit_break}")


def case_tmux_bad_size(args, folder):
    """The bare program carries no picture: the message as text on the terminal, the bad size's exit code."""
    with Tmux(folder, shlex.quote(args.selfshow), no_display_env()) as t:
        check(t.exit_code() == constants.exit_bad_size, f"exit code not {constants.exit_bad_size}")
        check(BAD_SIZE_MESSAGE in t.text(), f"no bad-size message: {t.text()!r}")
        check(t.modes_kept(), "the terminal's modes were not put back")


def case_tmux_console_redirected(args, folder):
    """The console is standard error: with it redirected to a file, what the show writes there (the "^C" of a
    Ctrl-Break, written once the terminal's own screen is back; the bare program's refusal) lands in the file
    and not on the terminal."""
    path = make_show(args, folder, "picture")
    runs = [("the picture's Ctrl-Break", path, "C-\\", "^C", constants.exit_break)]
    if os.path.getsize(args.selfshow) < constants.block_size:  # the bare program is refused
        runs.append(("the bare program", args.selfshow, None, BAD_SIZE_MESSAGE, constants.exit_bad_size))
    for name, program, key, text, code in runs:
        run_folder = tempfile.mkdtemp(dir=folder)
        console = os.path.join(run_folder, "console")
        with Tmux(run_folder, f"{shlex.quote(program)} 2> {console}", no_display_env(COLORTERM="truecolor")) as t:
            if key:
                picture_running(t)
                t.keys(key)
            got = t.exit_code()
            check(got == code, f"{name}: exit code {got}, expected {code}")
            with open(console, encoding="utf-8", errors="replace") as f:
                written = f.read()
            check(text in written, f"{name}: {text!r} is not in the redirected console: {written!r}")
            check(text not in t.text(), f"{name}: {text!r} is on the terminal: {t.text()!r}")


def case_cut_pictures(args, folder):
    """A picture cut short on its way, at several lengths: the bad-size message and one line for its
    receiver, in the terminal and on standard error without one, and the bad size's exit code."""
    cuts = cut_copies(make_show(args, folder, "picture"), os.path.getsize(args.selfshow), folder)
    expected = f"\n{BAD_SIZE_MESSAGE}\n{CUT_PICTURE_NOTE}\n"
    for path in cuts:
        code, err = run_without_terminal([path], no_display_env())
        check(code == constants.exit_bad_size, f"{os.path.basename(path)}: exit code {code}; stderr {err!r}")
        check(err == expected, f"{os.path.basename(path)}: stderr {err!r}")
    with Tmux(folder, shlex.quote(cuts[1]), no_display_env()) as t:
        check(t.exit_code() == constants.exit_bad_size, f"in tmux: exit code not {constants.exit_bad_size}")
        lines = t.text().splitlines()
        check(BAD_SIZE_MESSAGE in lines and CUT_PICTURE_NOTE in lines, f"in tmux: {t.text()!r}")
        check(t.modes_kept(), "the terminal's modes were not put back")


def case_no_sdl_terminal(args, folder):
    """With SDL2 hidden and an X display named that does not answer, the
    picture shows in the terminal, and after it one line says why it is not
    in a window. (Where the display answers, libX11 alone opens the window:
    the desktop's x11 cases.)"""
    path = make_show(args, folder, "picture")
    display = ":4093"  # no X server there
    check(not os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"), f"an X server answers at {display}")
    script = without_sdl(f"tmux -S {folder}/tmux.sock -f /dev/null new-session -d -x 80 -y 24 "
                         f"sh -c {shlex.quote(f'{path}; echo $? > {folder}/code; sleep 60')}")
    subprocess.run(script, env=dict(os.environ, DISPLAY=display, COLORTERM="truecolor"), check=True, timeout=30)
    t = Tmux.__new__(Tmux)
    t.folder, t.socket, t.code_path = folder, f"{folder}/tmux.sock", f"{folder}/code"
    with t:
        picture_running(t)
        t.keys("x")
        check(t.exit_code() == constants.exit_shown, f"exit code not {constants.exit_shown}")
        line = ("selfshow: no window: SDL2 is not installed (libSDL2-2.0.so.0; the package libsdl2-2.0-0 brings it), "
                f"and the X display {display} does not answer")
        t.wait_for("the line that says why", lambda: line in t.tmux("capture-pane", "-p", "-J", "-t", "0"))


def run_without_terminal(command, env):
    result = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=30)
    return result.returncode, result.stderr.decode("utf-8", errors="replace")


def case_no_display_no_terminal(args, folder):
    """Neither a display nor a terminal: the VGA message and its exit code, and one line that says why;
    with SDL2 hidden, the line names the package that brings it."""
    path = make_show(args, folder, "picture")
    for name, command, cause in (("no display", [path], "no display"),
                                 ("no SDL2", without_sdl(shlex.quote(path)), "libsdl2-2.0-0")):
        code, err = run_without_terminal(command, no_display_env())
        check(code == constants.exit_no_vga, f"{name}: exit code {code}; stderr {err!r}")
        check(err.startswith(NO_VGA), f"{name}: stderr {err!r}")
        cause_lines = err[len(NO_VGA):].splitlines()
        check(len(cause_lines) == 1 and cause in cause_lines[0], f"{name}: not one line naming {cause!r}: {err!r}")


# --- a terminal of our own on a pseudo-terminal -----------------------------

class PtyTerminal:
    """The show on a pseudo-terminal of the test's own, 80×24 cells, which reads what the show writes only
    while the test reads, answers the device attributes question with `answer` (None: never) and, while
    `ready` says so, each status request at once, and keeps what it was sent."""

    def __init__(self, path, answer):
        self.answer = answer
        self.ready = True
        self.written = bytearray()
        self.ended = []
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(path, [path], no_display_env(TERM="xterm-256color"))
        self.resize(24, 80)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if not self.ended:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.fd)
        return False

    def resize(self, rows, columns):
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("4H", rows, columns, 0, 0))

    def send(self, data):
        os.write(self.fd, data)

    def read(self, seconds, pause=0.0, until=lambda: False):
        """Reads for `seconds` (or until the show ends, or `until` says so), `pause` after each read."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not self.ended and not until():
            if select.select([self.fd], [], [], min(0.05, max(0.0, deadline - time.monotonic())))[0]:
                try:
                    chunk = os.read(self.fd, 4096)
                except OSError:
                    chunk = b""
                self.written.extend(chunk)
                if b"\x1b[c" in chunk and self.answer is not None:
                    self.send(self.answer)
                if b"\x1b[5n" in chunk and self.ready:
                    self.send(b"\x1b[0n")
                time.sleep(pause)
            self.wait(0)

    def wait(self, seconds):
        """Waits for the show's end without reading, for `seconds` at most."""
        deadline = time.monotonic() + seconds
        while not self.ended:
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done == self.pid:
                self.ended.append(status)
            elif time.monotonic() >= deadline:
                break
            else:
                time.sleep(0.02)

    def check_ended(self, what, code):
        check(self.ended, f"{what} did not end the show")
        status = self.ended[0]
        check(os.WIFEXITED(status) and os.WEXITSTATUS(status) == code, f"{what}: exit status {status}, not {code}")


def case_pty_hostile_terminal(args, folder):
    """A terminal that answers the show's question at length (DA1 with 150 attributes more than the answer
    buffer holds), and slowly, the answer's rest coming after the show has stopped waiting for it: no
    answer's byte is taken for a key, and the show still waits after its fade. Then it says it is 65535×65535 cells and
    reads slowly (about 20 kB a second, where a frame at that size would be gigabytes): SIGTERM ends the show
    in the middle of a frame, with the break's exit code, at once."""
    path = make_show(args, folder, "picture", fadeInFlag=1, stepDelay=5)
    answer = b"\x1b[?62;" + b"1;" * 150 + b"22c"  # no sixel: half blocks, whose frames are larger
    with PtyTerminal(path, None) as t:
        t.read(WAIT, until=lambda: b"\x1b[c" in t.written)
        t.ready = False  # a terminal puts no answer in the middle of another
        for at in range(0, len(answer), 5):  # 5 bytes each 20 ms: 1.4 s, well past the show's half second
            t.send(answer[at:at + 5])
            t.read(0.02)
        t.ready = True
        t.read(3.0)  # a fade of 64 × 5 ms
        check(not t.ended, f"the show ended (status {t.ended}) with no key pressed: an answer was taken for a key")
        resized_at = len(t.written)
        t.resize(65535, 65535)
        # The screen cleared for the new size, and the frame after it well under way.
        t.read(20.0, 0.2, lambda: t.written.find(b"\x1b[2J", resized_at) >= 0 and
               len(t.written) - t.written.find(b"\x1b[2J", resized_at) > 20_000)
        check(not t.ended, f"the show ended (status {t.ended}) on the huge terminal")
        os.kill(t.pid, signal.SIGTERM)
        t.read(3.0, 0.2)
        t.check_ended("SIGTERM within 3 s while a frame was going out", constants.exit_break)


def case_pty_silent_terminal(args, folder):
    """A terminal that never answers the show's question, so that the show waits its full half second: a key
    sent in that wait ends the show's key wait, after the fade, as a key sent later does."""
    path = make_show(args, folder, "picture", fadeInFlag=1, stepDelay=5)
    with PtyTerminal(path, None) as t:
        t.read(WAIT, until=lambda: b"\x1b[c" in t.written)
        t.read(0.1)
        t.send(b"x")
        t.read(WAIT)
        t.check_ended("a key sent while the show waited for the terminal's answer", constants.exit_shown)


STALL_CASES = [
    # what the receiver does, how, the exit code's constant
    ("a key", lambda t: t.send(b"x"), "exit_shown"),
    ("SIGINT", lambda t: os.kill(t.pid, signal.SIGINT), "exit_break"),
    ("SIGTERM", lambda t: os.kill(t.pid, signal.SIGTERM), "exit_break"),
]


def case_pty_stalled_terminal(args, folder):
    """A terminal that stops reading altogether (a stopped terminal program or link) while a frame goes out,
    a frame far larger than the pseudo-terminal holds: a key, Ctrl-Break (SIGINT) and SIGTERM still end the
    show, with their exit codes and the terminal's modes put back, though the terminal never reads again."""
    path = make_show(args, folder, "picture", fadeInFlag=1, stepDelay=5)
    for name, act, code_name in STALL_CASES:
        with PtyTerminal(path, b"\x1b[?62;22c") as t:
            t.read(2.0)  # the question, the answer, the fade, the key wait
            check(not t.ended, f"{name}: the show ended (status {t.ended}) before the terminal stopped reading")
            t.resize(500, 1000)  # a frame of megabytes
            t.wait(1.5)
            check(not t.ended, f"{name}: the show ended (status {t.ended}) while the terminal did not read")
            act(t)
            t.wait(5.0)
            t.check_ended(f"{name}, with the terminal reading nothing, within 5 s", getattr(constants, code_name))
            check(termios.tcgetattr(t.fd)[3] & termios.ICANON, f"{name}: the terminal's modes were not put back")


# --- xterm and kitty on an X server ---------------------------------------

def near(got, want, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(got, want))


def find_picture(image, tolerance):
    """The bounding boxes of the three coloured quadrants on the screen (white is
    everywhere on a desktop), with the image to look at the fourth, or None."""
    boxes = {}
    wanted = {name: COLOURS[name] for name in ("top left", "top right", "bottom left")}
    for y in range(0, image.height, 2):
        for x in range(0, image.width, 2):
            colour = image.at(x, y)
            for name, want in wanted.items():
                if near(colour, want, tolerance):
                    x0, y0, x1, y1 = boxes.get(name, (x, y, x, y))
                    boxes[name] = (min(x0, x), min(y0, y), max(x1, x), max(y1, y))
    return (boxes, image) if len(boxes) == 3 else None


def check_picture_on_screen(found, tolerance, aspect_px):
    """The quadrants in their places and the whole 4:3: to within `aspect_px` pixels of its height's 4:3
    width, or, where None, to within a cell's rounding."""
    boxes, image = found
    tl, tr, bl = (boxes[n] for n in ("top left", "top right", "bottom left"))
    check(tl[2] < tr[0] and tl[3] < bl[1] and abs(tl[0] - bl[0]) <= 2 and abs(tl[1] - tr[1]) <= 2,
          f"quadrants misplaced: {boxes}")
    bottom_right = image.at((tr[0] + tr[2]) // 2, (bl[1] + bl[3]) // 2)
    check(near(bottom_right, COLOURS["bottom right"], tolerance), f"the bottom right quadrant is {bottom_right}")
    width, height = tr[2] - tl[0] + 2, bl[3] - tl[1] + 2
    exact = aspect_px is None or abs(width - height * 4 / 3) <= aspect_px
    check(exact and abs(width / height - 4 / 3) < 0.08, f"the picture is {width}×{height}, not 4:3")


def terminal_case(args, folder, command, env, tolerance, aspect_px=None):
    path = make_show(args, folder, "picture", fadeInFlag=1, stepDelay=1)
    code_path = os.path.join(folder, "code")
    inner = f"env -u DISPLAY -u COLORTERM {shlex.quote(path)}; echo $? > {code_path}"
    with XDesktop(1024, 768) as x:
        process = subprocess.Popen([*command, "sh", "-c", inner], env=dict(x.env, **env), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            found = poll("the picture on the screen", 40, lambda: find_picture(x.screen(), tolerance), interval=0.3)
            check_picture_on_screen(found, tolerance, aspect_px)
            top_left = found[0]["top left"]
            x.xdotool("mousemove", str(top_left[0] + 5), str(top_left[1] + 5), "click", "1")
            x.xdotool("key", "x")
            poll("the show's exit", 15, lambda: os.path.exists(code_path) and os.path.getsize(code_path) > 0)
            with open(code_path) as f:
                code = int(f.read())
            check(code == constants.exit_shown, f"exit code {code}")
        finally:
            kill_process(process)


def case_xterm_sixel(args, folder):
    # Sixel colours are percentages: a component may be off by up to 2.
    terminal_case(args, folder, ["xterm", "-ti", "vt340", "-geometry", "100x34+0+0", "-e"], {}, 3)


def case_xterm_24bit(args, folder):
    """xterm, which COLORTERM does not name (unset here, as over ssh), reads back the 24-bit colour set: the
    picture comes in its own colours, none of which but green and white the 256-colour palette has."""
    terminal_case(args, folder, ["xterm", "-geometry", "100x34+0+0", "-e"], {}, 0)


def case_kitty(args, folder):
    """kitty, which scales the picture to the cells it is placed on, shows it at 4:3 in pixels (to within the
    screen reading's 2-pixel steps), not stretched to whole cells."""
    # 60×40 cells: the picture's width is the window's, its height no whole number of rows.
    terminal_case(args, folder, ["kitty", "-o", "confirm_os_window_close=0", "-o", "remember_window_size=no", "-o",
                                 "initial_window_width=60c", "-o", "initial_window_height=40c"],
                  {"LIBGL_ALWAYS_SOFTWARE": "1", "KITTY_CONFIG_DIRECTORY": folder}, 0, aspect_px=4)


CASES = cases_in(globals())


def main():
    return run_program_case(CASES, "selfshow-terminal-")


if __name__ == "__main__":
    sys.exit(main())
