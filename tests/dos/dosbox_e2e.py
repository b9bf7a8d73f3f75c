#!/usr/bin/env python3
"""selfshow.exe end to end in DOSBox, in an X server of its own.

    dosbox_e2e.py --program selfshow.exe --constants JSON --make-test-picture PATH --test-programs FOLDER
                  [--veldran PATH] CASE

Each case writes its DOS pictures (selfshow.exe with a picture block of four
coloured quadrants behind it, see tests/tools/make_test_picture.cpp), runs one in Debian's DOSBox from a folder
mounted as C:, reads the exit code that the batch file writes with IF
ERRORLEVEL, looks at the DOSBox window through xwd, types with xdotool and
listens through DOSBox's own wave capture (Ctrl+F6). Every wait is a bounded
poll; DOSBox, the X server and the files go away at the end.
"""

import argparse
import array
import contextlib
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from end_to_end import (BAD_SIZE_MESSAGE, HIGHEST_LEVEL, QUADRANT_DAC, QUADRANT_TEXT_DAC, Failure,  # noqa: E402
                        add_picture_arguments, cases_listed, check, constants, cut_copies, end_process,
                        load_constants, make_picture, pitch, rising_crossings, sounded_hz)
from x_desktop import XDesktop, XwdImage, poll  # noqa: E402

QUADRANT_AT = {"top left": (80, 50), "top right": (240, 50), "bottom left": (80, 150), "bottom right": (240, 150)}
BAD_SIZE_CP437 = BAD_SIZE_MESSAGE.encode("cp437")
TEXT_MODE_SIZE = (640, 400)  # the window, with scaler=none


def mode_13h_window():
    """DOSBox's window in mode 13h, with scaler=none: the screen's own size."""
    return (constants.screen_width, constants.screen_height)


def shown(v):
    """DOSBox's 8-bit level for a 6-bit DAC intensity."""
    return (v << 2) | (v >> 4)


class DosBox:
    """One DOSBox run of a batch file, in a folder of its own mounted as C:."""

    def __init__(self, x, folder, commands, machine="svga_s3", as_user=None, after=()):
        self.x, self.folder = x, folder
        self.drive = os.path.join(folder, "c")
        self.captures = os.path.join(folder, "captures")
        os.makedirs(self.drive, exist_ok=True)
        os.makedirs(self.captures, exist_ok=True)
        self.result = os.path.join(self.drive, "RESULT.TXT")
        self.machine, self.commands, self.as_user, self.after = machine, commands, as_user, list(after)

    def write_config(self):
        # The batch file ends by writing the exit code; IF ERRORLEVEL n holds
        # for every code of n and above, so the tests go from the top down.
        levels = [constants.exit_break, constants.exit_no_vga, constants.exit_bad_size]
        lines = ["@echo off", f"mount c {self.drive}", "c:", *self.commands]
        lines += [f"if errorlevel {n} goto exit{n}" for n in levels]
        lines += ["echo 0 > RESULT.TXT", "goto done"]
        for n in levels:
            lines += [f":exit{n}", f"echo {n} > RESULT.TXT", "goto done"]
        lines += [":done", *self.after, "pause > nul", "exit"]
        config = f"""[sdl]
output=surface
[dosbox]
machine={self.machine}
captures={self.captures}
[render]
scaler=none
frameskip=0
[cpu]
core=normal
cycles=fixed 20000
[mixer]
rate=44100
[speaker]
pcspeaker=true
[autoexec]
""" + "\n".join(lines) + "\n"
        path = os.path.join(self.folder, "dosbox.conf")
        with open(path, "w") as f:
            f.write(config)
        return path

    def __enter__(self):
        config = self.write_config()
        command = ["dosbox", "-conf", config]
        env = dict(self.x.env, HOME=self.folder, SDL_AUDIODRIVER="dummy")
        if self.as_user:
            user = pwd.getpwnam(self.as_user)
            command = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups", *command]
        self.process = subprocess.Popen(command, env=env, cwd=self.folder, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = poll("the DOSBox window", 20, self._find_window)
        return self

    def __exit__(self, *exc):
        end_process(self.process)

    def _find_window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "dosbox"], env=self.x.env,
                               capture_output=True, text=True)
        ids = found.stdout.split()
        return ids[0] if found.returncode == 0 and ids else None

    def key(self, *keys):
        self.x.xdotool("windowactivate", "--sync", self.window)
        for k in keys:
            self.x.xdotool("key", "--delay", "100", k)

    def exit_code(self, timeout):
        def read():
            if not os.path.exists(self.result):
                return None
            text = open(self.result).read().strip()
            return text or None
        return int(poll("the exit code in RESULT.TXT", timeout, read))

    def screen(self):
        """The window's size and a function giving the colour at a point of it.
        A capture can fail while the window changes size; it is taken again."""
        def capture():
            result = subprocess.run(["xwd", "-id", self.window, "-silent"], env=self.x.env, capture_output=True,
                                    timeout=30)
            return result.stdout if result.returncode == 0 else None
        image = XwdImage(poll("a capture of the DOSBox window", 10, capture))
        return (image.width, image.height), image.at

    def text_screen(self, rows=25):
        """The text screen's 80 × rows cells of character and attribute, as
        the batch file's SCREEN.COM wrote them after the program."""
        dump = os.path.join(self.drive, "SCREEN.BIN")

        def read():
            data = open(dump, "rb").read() if os.path.exists(dump) else b""
            return data if len(data) == 80 * rows * 2 else None
        return poll("the text screen in SCREEN.BIN", 10, read)

    def press(self, key, what, probe):
        """Presses key and waits for its effect on the screen."""
        self.key(key)
        return self.wait_for_screen(what, 10, probe)

    def wait_for_screen(self, what, timeout, probe):
        def look():
            size, at = self.screen()
            return (size, at) if probe(size, at) else None
        return poll(what, timeout, look, interval=0.1)


def quadrant_colours(at):
    return {name: at(*xy) for name, xy in QUADRANT_AT.items()}


def showing_picture(size, at):
    expected = {name: tuple(map(shown, dac)) for name, dac in QUADRANT_DAC.items()}
    return size == mode_13h_window() and quadrant_colours(at) == expected


# --- wave analysis ---------------------------------------------------------

def read_wave(path):
    with wave.open(path) as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        check(width == 2, f"{path}: {8 * width}-bit samples, expected 16")
        samples = array.array("h", w.readframes(w.getnframes()))
    return rate, samples[::channels]


def rising_edges(samples):
    """Sample positions where the square wave crosses its middle upwards."""
    return rising_crossings(samples, level=(min(samples) + max(samples)) / 2)


def tone_runs(rate, edges, longest_period_s=0.01):
    """The edges grouped into runs of tone, split where the speaker fell silent."""
    runs, run = [], []
    for edge in edges:
        if run and edge - run[-1] > longest_period_s * rate:
            runs.append(run)
            run = []
        run.append(edge)
    if run:
        runs.append(run)
    return [r for r in runs if len(r) > 10]


def run_pitches(rate, run, window_s):
    """The pitch at the start and at the end of a run, each over one window."""
    start = [e for e in run if e - run[0] < window_s * rate]
    end = [e for e in run if run[-1] - e < window_s * rate]
    return pitch(rate, start), pitch(rate, end)


# --- the cases ---------------------------------------------------------------

def copy_test_program(args, folder, name):
    shutil.copy(os.path.join(args.test_programs, name), os.path.join(folder, "c", name))


def write_picture(args, folder, name, **settings):
    """The quadrants behind selfshow.exe, with the block's settings by their names."""
    path = os.path.join(folder, "c", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return make_picture(args, args.target, args.program, path, **settings)


def case_picture(x, args, folder, program):
    """No fades: the picture at once in its DAC colours; a key ends the show in text mode."""
    write_picture(args, folder, "PICTURE.EXE")
    with DosBox(x, folder, ["PICTURE.EXE"]) as box:
        box.wait_for_screen("the picture in its colours", 20, showing_picture)
        box.key("space")
        check(box.exit_code(20) == constants.exit_shown, "the show did not end with exit code 0")
        box.wait_for_screen("80×25 text mode after the show", 10, lambda size, at: size == TEXT_MODE_SIZE)


def case_bare(x, args, folder, program, rows=25, before=()):
    """The program without a block is refused with exit code 1: an empty line
    and the bad-size message go into text memory at the cursor, in the
    attribute found there, the screen scrolling up under them."""
    with open(os.path.join(folder, "c", "SELFSHOW.EXE"), "wb") as f:
        f.write(program)
    copy_test_program(args, folder, "SCREEN.COM")
    # Enough lines to bring the cursor to the bottom row.
    lines = rows + 5
    filler = [f"echo line {n}" for n in range(1, lines + 1)]
    with DosBox(x, folder, [*before, *filler, "SELFSHOW.EXE"], after=["SCREEN.COM"]) as box:
        check(box.exit_code(20) == constants.exit_bad_size, "the bare program did not end with exit code 1")
        screen = box.text_screen(rows)
        (size, _) = box.screen()
        check(size == TEXT_MODE_SIZE, f"the display left text mode: the window is {size}")
    cells = [screen[160 * r:160 * (r + 1)] for r in range(rows)]
    texts = [bytes(row[0::2]).rstrip(b" ") for row in cells]
    bottom = rows - 1
    expected = {bottom - 3: f"line {lines}".encode(), bottom - 2: b"", bottom - 1: BAD_SIZE_CP437, bottom: b""}
    for row, text in expected.items():
        check(texts[row] == text, f"text row {row} holds {texts[row]!r}, expected {text!r}")
    check(set(cells[bottom - 1][1::2]) == {0x07},
          f"the message's attributes: {sorted(set(cells[bottom - 1][1::2]))}, expected 07h")


def case_cut(x, args, folder, program):
    """A picture cut short on its way, at several lengths, is refused with the bad-size message (and no
    line more: the DOS screen keeps to the show's messages) and exit code 1, the display left in text mode."""
    drive = os.path.join(folder, "c")
    cuts = [os.path.basename(p) for p in cut_copies(write_picture(args, folder, "PICTURE.EXE"), len(program), drive,
                                                    name="C")]
    copy_test_program(args, folder, "SCREEN.COM")
    # Each cut's exit code on a line of CODES.TXT; the last one's also in RESULT.TXT.
    commands = []
    for n, cut in enumerate(cuts):
        commands += [cut, f"if errorlevel 2 goto other{n}", f"if errorlevel 1 goto refused{n}",
                     f":other{n}", f"echo {cut} not refused>> CODES.TXT", f"goto next{n}",
                     f":refused{n}", f"echo {cut} refused>> CODES.TXT", f":next{n}"]
    with DosBox(x, folder, ["cls", *commands, "SCREEN.COM", cuts[-1]]) as box:
        check(box.exit_code(40) == constants.exit_bad_size, "the last cut picture did not end with exit code 1")
        screen = box.text_screen()
        (size, _) = box.screen()
        check(size == TEXT_MODE_SIZE, f"the display left text mode: the window is {size}")
    with open(os.path.join(drive, "CODES.TXT")) as f:
        codes = f.read().split()
    check(codes == [w for cut in cuts for w in (cut, "refused")], f"CODES.TXT: {codes}")
    texts = [bytes(screen[160 * r:160 * (r + 1)][0::2]).rstrip(b" ") for r in range(25)]
    check(texts.count(BAD_SIZE_CP437) == len(cuts), f"the screen: {texts}")
    check(all(t in (b"", BAD_SIZE_CP437) or t.startswith(b"C:") for t in texts), f"a line more: {texts}")


def case_bare_80x50(x, args, folder, program):
    """The same in 80×50 text: the message and the scrolling at the 50th row."""
    copy_test_program(args, folder, "ROWS50.COM")
    case_bare(x, args, folder, program, rows=50, before=["ROWS50.COM"])


def case_no_vga(x, args, folder, program):
    """On a CGA, mode 13h is not taken: exit code 2."""
    write_picture(args, folder, "PICTURE.EXE")
    with DosBox(x, folder, ["PICTURE.EXE"], machine="cga") as box:
        check(box.exit_code(20) == constants.exit_no_vga, "a show on a CGA did not end with exit code 2")


def case_read_only(x, args, folder, program):
    """A picture on a file that cannot be opened for writing still shows."""
    path = write_picture(args, folder, "PICTURE.EXE")
    os.chmod(path, 0o444)
    # root may write to any file; DOSBox then runs as nobody, to whom the
    # picture is read-only, and writes its result into a folder open to it.
    as_user = None
    if os.geteuid() == 0:
        as_user = "nobody"
        for root, dirs, _ in os.walk(folder):
            for d in [root, *(os.path.join(root, d) for d in dirs)]:
                os.chmod(d, 0o777)
    with DosBox(x, folder, ["PICTURE.EXE"], as_user=as_user) as box:
        box.wait_for_screen("the picture from a read-only file", 20, showing_picture)
        box.key("space")
        check(box.exit_code(20) == constants.exit_shown, "the show of a read-only picture did not end with exit code 0")


def case_ctrl_break(x, args, folder, program):
    """Ctrl-Break in the key wait: "^C" on the picture, exit code 255, still mode 13h."""
    write_picture(args, folder, "PICTURE.EXE", fadeOutFlag=1, stepDelay=10)
    copy_test_program(args, folder, "CTRLBRK.COM")
    with DosBox(x, folder, ["CTRLBRK.COM", "PICTURE.EXE"]) as box:
        box.wait_for_screen("the picture", 20, showing_picture)
        box.key("F12")
        check(box.exit_code(20) == constants.exit_break, "Ctrl-Break did not end the show with exit code 255")
        # "^C" in the top-left corner, over the orange quadrant: two character
        # cells of white on black, still in mode 13h. And no fade-out.
        glyphs = {(0, 0, 0), tuple(map(shown, QUADRANT_TEXT_DAC))}
        size, at = box.wait_for_screen(
            "\"^C\" on the picture", 10,
            lambda size, at: (size == mode_13h_window()
                              and {at(px, py) for px in range(16) for py in range(8)} == glyphs))
        check(quadrant_colours(at)["bottom right"] == tuple(map(shown, QUADRANT_DAC["bottom right"])),
              "the picture faded out after Ctrl-Break")


def case_sweep(x, args, folder, program):
    """Both fades with both tones: 64 passes each at step_delay ms, 250 Hz up to
    313 Hz in the fade-in and 314 Hz down to 251 Hz in the fade-out."""
    step_delay = 50
    passes = HIGHEST_LEVEL + 1
    write_picture(args, folder, "PICTURE.EXE", fadeInFlag=1, fadeOutFlag=1, toneInFlag=1, toneOutFlag=1,
                  stepDelay=step_delay)
    # DOSBox's capture misses the first ~30 ms that its speaker ever sounds,
    # so a beep sounds it first.
    copy_test_program(args, folder, "BEEP.COM")
    with DosBox(x, folder, ["pause > nul", "BEEP.COM", "PICTURE.EXE"]) as box:
        time.sleep(1)  # the batch file at its pause
        box.key("ctrl+F6")  # wave capture on
        box.press("space", "show", lambda size, at: size == mode_13h_window())
        box.wait_for_screen("the end of the fade-in", 30, showing_picture)
        time.sleep(0.5)  # the fade-in's last pass changes nothing and still waits
        box.press("space", "fade-out", lambda size, at: not showing_picture(size, at))
        check(box.exit_code(30) == constants.exit_shown, "the show did not end with exit code 0")
        box.key("ctrl+F6")  # wave capture off: DOSBox finishes the file
        waves = poll("the wave capture", 10, lambda: [f for f in os.listdir(box.captures) if f.endswith(".wav")])
        time.sleep(0.5)
        rate, samples = read_wave(os.path.join(box.captures, waves[0]))
    runs = [run for run in tone_runs(rate, rising_edges(samples)) if run[-1] - run[0] > rate]
    check(len(runs) == 2, f"expected two sweeps in the capture, heard {len(runs)}")
    expected = [(250, 250 + HIGHEST_LEVEL), (251 + HIGHEST_LEVEL, 251)]
    for name, run, (first, last) in zip(("fade-in", "fade-out"), runs, expected):
        # Each pitch sounds for one pass; take it from most of that pass. The
        # first edge is where the speaker came on, part of the way into a period.
        heard_first, heard_last = run_pitches(rate, run[1:], 0.8 * step_delay / 1000)
        for what, heard, hz in (("first", heard_first, first), ("last", heard_last, last)):
            divided = sounded_hz(hz)
            check(abs(heard - divided) < 0.5, f"{name}: {what} pitch {heard:.2f} Hz, expected {divided:.2f} Hz")
        # The tone lasts from the first pass's pitch to the end of the last
        # pass's wait, less the part of the last period after its last edge.
        length_ms = 1000 * (run[-1] - run[0]) / rate + 1000 / last
        expected_ms = passes * step_delay
        check(abs(length_ms - expected_ms) <= 0.02 * expected_ms,
              f"{name}: {length_ms:.0f} ms, expected {expected_ms} ms ({passes} passes of {step_delay} ms)")
        print(f"{name}: {heard_first:.2f} to {heard_last:.2f} Hz, {length_ms:.0f} ms")


def case_veldran(x, args, folder, program):
    """A picture that veldran made for DOS shows pixel for pixel what veldran
    extracts from it, in DOSBox's levels of its palette."""
    check(args.veldran, "the veldran case needs --veldran")
    picture = os.path.join(folder, "c", "DEMO.EXE")
    subprocess.run([args.veldran, "demo", "-o", picture, "--program", args.program, "--target", "dos",
                    "--no-fade-in", "--no-fade-out", "--no-tones"], check=True, capture_output=True, timeout=60)
    png = os.path.join(folder, "demo.png")
    subprocess.run([args.veldran, "extract", picture, "-o", png], check=True, capture_output=True, timeout=60)
    # veldran shows each level v as round(v × 255 / 63), DOSBox as v << 2 | v >> 4: at most 1 apart.
    rgb = subprocess.run(["convert", png, "rgb:-"], check=True, capture_output=True, timeout=60).stdout
    width, height = mode_13h_window()
    check(len(rgb) == 3 * width * height,
          f"veldran extract gave {len(rgb)} bytes of RGB, not a {width}×{height} picture")
    expected = [tuple(rgb[i:i + 3]) for i in range(0, len(rgb), 3)]

    def shows_it(size, at):
        return size == mode_13h_window() and all(
            max(abs(a - b) for a, b in zip(at(px, py), expected[width * py + px])) <= 1
            for py in range(height) for px in range(width))
    with DosBox(x, folder, ["DEMO.EXE"]) as box:
        box.wait_for_screen("the demo picture as veldran extracts it", 20, shows_it)
        box.key("space")
        check(box.exit_code(20) == constants.exit_shown, "the demo did not end with exit code 0")


def case_ctrl_break_fade_out(x, args, folder, program):
    """Ctrl-Break during the fade-out: the fade runs to its end, the display
    goes back to text mode, then "^C" at the cursor and exit code 255."""
    step_delay = 50  # 64 passes: three seconds of fade-out to press it in
    write_picture(args, folder, "PICTURE.EXE", fadeOutFlag=1, stepDelay=step_delay)
    copy_test_program(args, folder, "CTRLBRK.COM")
    copy_test_program(args, folder, "SCREEN.COM")
    with DosBox(x, folder, ["CTRLBRK.COM", "PICTURE.EXE"], after=["SCREEN.COM"]) as box:
        box.wait_for_screen("the picture", 20, showing_picture)
        box.press("space", "fade-out", lambda size, at: not showing_picture(size, at))
        box.key("F12")
        check(not os.path.exists(box.result), "the show ended before the fade-out was done")
        check(box.exit_code(20) == constants.exit_break,
              "Ctrl-Break in the fade-out did not end the show with exit code 255")
        screen = box.text_screen()
    check(screen[0:4:2] == b"^C", f"the text screen starts with {screen[0:8:2]!r}, not \"^C\"")

def faults_record(folder, name="FAULTS.BIN"):
    """FAULTS.COM R's record: the three answers to INT 24h and the INT 1Bh vector."""
    path = os.path.join(folder, "c", name)

    def read():
        data = open(path, "rb").read() if os.path.exists(path) else b""
        return data if len(data) == 7 else None
    data = poll(name, 20, read)
    return list(data[:3]), data[3:7]


def case_device_fault(x, args, folder, program):
    """A device fault is answered with what the call offers, nobody asked:
    fail where DOS offers it, else ignore, else abort."""
    write_picture(args, folder, "PICTURE.EXE")
    copy_test_program(args, folder, "FAULTS.COM")
    with DosBox(x, folder, ["FAULTS.COM", "PICTURE.EXE"], after=["FAULTS.COM R"]) as box:
        box.wait_for_screen("the picture", 20, showing_picture)
        box.key("F11")
        box.key("space")
        check(box.exit_code(20) == constants.exit_shown,
              "the show did not end with exit code 0 after the device faults")
        answers, _ = faults_record(folder)
    check(answers == [3, 0, 2], f"the answers to AH = 38h, 30h, 10h were {answers}, expected fail, ignore, abort "
                                "(3, 0, 2)")


def case_ended_by_dos(x, args, folder, program):
    """DOS ending the program itself (as after an abort) still puts the
    Ctrl-Break vector back, which would otherwise point into freed memory."""
    write_picture(args, folder, "PICTURE.EXE")
    copy_test_program(args, folder, "FAULTS.COM")
    commands = ["FAULTS.COM", "FAULTS.COM R", "copy FAULTS.BIN BEFORE.BIN > nul", "PICTURE.EXE"]
    with DosBox(x, folder, commands, after=["FAULTS.COM R"]) as box:
        box.wait_for_screen("the picture", 20, showing_picture)
        _, before = faults_record(folder, "BEFORE.BIN")
        os.remove(os.path.join(folder, "c", "FAULTS.BIN"))
        box.key("F9")
        box.exit_code(20)
        _, after = faults_record(folder)
    check(after == before, f"INT 1Bh is {after.hex()} after the program, {before.hex()} before it")


def case_dos_break(x, args, folder, program):
    """DOS's break (INT 23h) ends the run as terminate does: its last
    Ctrl-Break test draws "^C" for a Ctrl-Break pressed in the fade-out."""
    step_delay = 50  # 64 passes: three seconds of fade-out to press them in
    write_picture(args, folder, "PICTURE.EXE", fadeOutFlag=1, stepDelay=step_delay)
    copy_test_program(args, folder, "CTRLBRK.COM")
    copy_test_program(args, folder, "FAULTS.COM")
    with DosBox(x, folder, ["CTRLBRK.COM", "FAULTS.COM", "PICTURE.EXE"]) as box:
        box.wait_for_screen("the picture", 20, showing_picture)
        box.press("space", "fade-out", lambda size, at: not showing_picture(size, at))
        box.key("F12", "F10")
        check(box.exit_code(20) == constants.exit_break, "DOS's break did not end the show with exit code 255")
        # "^C" in the top-left corner: black behind its strokes, on the
        # orange quadrant that is still fading.
        size, at = box.screen()
    corner = {at(px, py) for px in range(16) for py in range(8)}
    check(size == mode_13h_window() and (0, 0, 0) in corner and at(80, 50) != (0, 0, 0),
          f"no \"^C\" on the picture after DOS's break: the corner holds {sorted(corner)}")


# Keys as xdotool names them, and the same keys by PC position for the
# emulated BIOS: scan code, extended, Shift, Ctrl, Alt. One or more of each
# class of word the BIOS stores; none of DOSBox's own hotkeys (Ctrl with a
# function key, Alt+Enter), no Alt+Tab, no Alt+Esc (Esc ends KEYS.COM), and
# Num Lock off as DOSBox starts.
KEY_CLASSES = {
    "typing keys": [("a", 0x1E, 0, 0, 0, 0), ("shift+a", 0x1E, 0, 1, 0, 0), ("5", 0x06, 0, 0, 0, 0),
                    ("space", 0x39, 0, 0, 0, 0), ("Return", 0x1C, 0, 0, 0, 0), ("Tab", 0x0F, 0, 0, 0, 0),
                    ("BackSpace", 0x0E, 0, 0, 0, 0)],
    "control characters": [("ctrl+a", 0x1E, 0, 0, 1, 0), ("ctrl+2", 0x03, 0, 0, 1, 0),
                           ("ctrl+6", 0x07, 0, 0, 1, 0), ("ctrl+minus", 0x0C, 0, 0, 1, 0),
                           ("ctrl+Return", 0x1C, 0, 0, 1, 0), ("ctrl+BackSpace", 0x0E, 0, 0, 1, 0),
                           ("ctrl+1", 0x02, 0, 0, 1, 0)],
    "Alt with letters and digits": [("alt+a", 0x1E, 0, 0, 0, 1), ("alt+1", 0x02, 0, 0, 0, 1),
                                    ("alt+equal", 0x0D, 0, 0, 0, 1)],
    "function keys of the 84-key keyboard": [("F1", 0x3B, 0, 0, 0, 0), ("shift+F1", 0x3B, 0, 1, 0, 0),
                                             ("alt+F10", 0x44, 0, 0, 0, 1), ("shift+Tab", 0x0F, 0, 1, 0, 0)],
    "F11 and F12": [("F11", 0x57, 0, 0, 0, 0), ("F12", 0x58, 0, 0, 0, 0), ("shift+F12", 0x58, 0, 1, 0, 0)],
    "combinations the 101-key keyboard added": [
        ("alt+BackSpace", 0x0E, 0, 0, 0, 1), ("alt+bracketleft", 0x1A, 0, 0, 0, 1),
        ("alt+semicolon", 0x27, 0, 0, 0, 1), ("alt+grave", 0x29, 0, 0, 0, 1), ("alt+slash", 0x35, 0, 0, 0, 1),
        ("ctrl+Tab", 0x0F, 0, 0, 1, 0), ("alt+KP_Multiply", 0x37, 0, 0, 0, 1),
        ("alt+KP_Subtract", 0x4A, 0, 0, 0, 1), ("ctrl+KP_Add", 0x4E, 0, 0, 1, 0)],
    "keypad": [("KP_Up", 0x48, 0, 0, 0, 0), ("shift+KP_Up", 0x48, 0, 1, 0, 0), ("KP_Begin", 0x4C, 0, 0, 0, 0),
               ("ctrl+KP_Home", 0x47, 0, 0, 1, 0), ("ctrl+KP_Up", 0x48, 0, 0, 1, 0), ("KP_Multiply", 0x37, 0, 0, 0, 0),
               ("KP_Subtract", 0x4A, 0, 0, 0, 0)],
    "grey keys": [("Up", 0x48, 1, 0, 0, 0), ("shift+Home", 0x47, 1, 1, 0, 0), ("Delete", 0x53, 1, 0, 0, 0),
                  ("ctrl+Left", 0x4B, 1, 0, 1, 0), ("ctrl+Up", 0x48, 1, 0, 1, 0), ("alt+Up", 0x48, 1, 0, 0, 1),
                  ("KP_Enter", 0x1C, 1, 0, 0, 0), ("ctrl+KP_Enter", 0x1C, 1, 0, 1, 0),
                  ("alt+KP_Enter", 0x1C, 1, 0, 0, 1), ("KP_Divide", 0x35, 1, 0, 0, 0),
                  ("ctrl+KP_Divide", 0x35, 1, 0, 1, 0)],
}


def emulated_answers(args, keys, enhanced):
    """What the emulated BIOS answers for keys, one line a key ("-" where
    the call passed over it)."""
    lines = "".join(" ".join([f"{scan:X}", *map(str, flags)]) + "\n" for _, scan, *flags in keys)
    result = subprocess.run([args.emulated_key_words, *(["E"] if enhanced else [])], input=lines,
                            capture_output=True, text=True, check=True, timeout=30)
    return result.stdout.split()


def case_keys(x, args, folder, program):
    """The keyboard BIOS's calls answer each class of key as DOSBox's 101-key
    BIOS does: the old calls (01h, 00h) pass over F11, F12 and the
    combinations the 101-key keyboard added and give its grey keys as the
    keypad's; the 101-key calls (11h, 10h) give every word as stored."""
    check(args.emulated_key_words, "the keys case needs --emulated-key-words")
    copy_test_program(args, folder, "KEYS.COM")
    keys = [key for members in KEY_CLASSES.values() for key in members]
    classes = [name for name, members in KEY_CLASSES.items() for _ in members]

    def answers(name):
        path = os.path.join(folder, "c", name)
        data = poll(f"the words in {name}", 30, lambda: (
            open(path, "rb").read() if os.path.exists(path) and open(path, "rb").read().endswith(b"\xff" * 4)
            else None))
        words = array.array("H", data[:-4])
        return [f"{words[i]:04X}/{words[i + 1]:04X}" for i in range(0, len(words), 2)]

    with DosBox(x, folder, ["KEYS.COM", "KEYS.COM E"]) as box:
        heard = {}
        for enhanced, name in ((False, "KEYS.BIN"), (True, "KEYSE.BIN")):
            # The program makes its file before it reads the first key.
            poll(f"{name} made", 20, lambda: os.path.exists(os.path.join(folder, "c", name)))
            box.key(*(key for key, *_ in keys), "Escape")
            heard[enhanced] = answers(name)
    for enhanced in (False, True):
        calls = "11h and 10h" if enhanced else "01h and 00h"
        expected = emulated_answers(args, keys, enhanced)
        given = [(cls, key[0], answer) for cls, key, answer in zip(classes, keys, expected) if answer != "-"]
        for cls in KEY_CLASSES:
            print(f"{calls}, {cls}: " + ", ".join(
                f"{key[0]} {answer}" for c, key, answer in zip(classes, keys, expected) if c == cls))
        wanted = [answer for *_, answer in given]
        if wanted != heard[enhanced]:
            at = next(i for i, (a, b) in enumerate(zip(wanted + [None], heard[enhanced] + [None])) if a != b)
            cls, key, answer = given[at] if at < len(given) else ("", "nothing", "nothing")
            check(False, f"functions {calls}: at {key} ({cls}) the emulated BIOS answers {answer}, DOSBox "
                         f"{heard[enhanced][at] if at < len(heard[enhanced]) else 'nothing'}")


CASES = {
    "keys": case_keys,
    "device-fault": case_device_fault,
    "ended-by-dos": case_ended_by_dos,
    "dos-break": case_dos_break,
    "ctrl-break-fade-out": case_ctrl_break_fade_out,
    "veldran": case_veldran,
    "picture": case_picture,
    "bare": case_bare,
    "bare-80x50": case_bare_80x50,
    "cut": case_cut,
    "no-vga": case_no_vga,
    "read-only": case_read_only,
    "ctrl-break": case_ctrl_break,
    "sweep": case_sweep,
}


def main():
    if cases_listed(CASES):
        return 0
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="selfshow.exe")
    parser.add_argument("--target", default="dos", help="the program's kind: dos, or windows for a Windows program "
                                                        "with the DOS program as its stub")
    add_picture_arguments(parser)
    parser.add_argument("--test-programs", required=True,
                        help="the folder with CTRLBRK.COM (F12 as Ctrl-Break), SCREEN.COM (text memory to a file), "
                             "BEEP.COM, KEYS.COM (the keyboard BIOS's answers to a file), ROWS50.COM (80×50 text) "
                             "and FAULTS.COM (device faults, DOS's break and end)")
    parser.add_argument("--veldran", help="veldran, for the case of a picture it made")
    parser.add_argument("--emulated-key-words", help="emulated_key_words, for the keys case")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    load_constants(args.constants)
    with open(args.program, "rb") as f:
        program = f.read()
    folder = tempfile.mkdtemp(prefix="selfshow-dosbox-")
    try:
        os.makedirs(os.path.join(folder, "c"))
        with XDesktop(1024, 768) as x:
            CASES[args.case](x, args, folder, program)
    except Failure as failure:
        print(f"FAIL {args.case}: {failure}", file=sys.stderr)
        return 1
    finally:
        with contextlib.suppress(OSError):
            shutil.rmtree(folder)
    print(f"ok {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
