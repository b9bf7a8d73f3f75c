#!/usr/bin/env python3
"""selfshow-windows.exe end to end in wine, in an X server of its own.

    wine_e2e.py --wine PATH --prefix FOLDER prefix
    wine_e2e.py --wine PATH --prefix FOLDER --program selfshow-windows.exe
                --constants JSON --make-test-picture PATH --objdump PATH CASE

`prefix` makes the wine prefix the cases share (its first start takes some
seconds); the cases then run one at a time in it (the build holds them to
that), each ending its wineserver. Each case builds its pictures from the
program given (four coloured quadrants, see tests/tools/make_test_picture.cpp),
runs them, types with xdotool, reads the screen back with xwd and listens
through the sound log the Windows host writes when SELFSHOW_SOUND_LOG names
a file, and to what wine really plays, on a PulseAudio server of the case's
own. Every wait is a bounded poll.
"""

import argparse
import array
import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from end_to_end import (BAD_SIZE_MESSAGE, CUT_PICTURE_NOTE, QUADRANT_DAC, Failure, add_picture_arguments,  # noqa: E402
                        cases_listed, check, check_sweeps, constants, cut_copies, kill_process, load_constants,
                        make_picture, shown)
from x_desktop import XDesktop, poll  # noqa: E402

SCREEN_W, SCREEN_H = 1280, 720
PIC_X, PIC_Y, PIC_W, PIC_H = 160, 0, 960, 720  # the picture at 4:3 on that screen, centred
QUADRANTS = {name: tuple(map(shown, dac)) for name, dac in QUADRANT_DAC.items()}
BLACK = (0, 0, 0)
BAD_SIZE = f"\n{BAD_SIZE_MESSAGE}\n"
WINDOWS_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "msvcrt.dll"}


def wine_env(args, x=None):
    env = dict(x.env if x else os.environ)
    env.update(WINEPREFIX=args.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    return env


def end_wineserver(args):
    """Ends the prefix's server and waits until it is gone: a wine started
    while the last case's server is still going away fails at once."""
    server = os.path.join(os.path.dirname(os.path.realpath(args.wine)), "wineserver")
    for how in ("-k", "-w"):
        subprocess.run([server if os.path.exists(server) else "wineserver", how], env=wine_env(args),
                       capture_output=True, timeout=30)


class Show:
    """One run of a picture in wine."""

    def __init__(self, x, args, path, extra_env=None):
        self.x = x
        self.stderr_path = path + ".stderr"
        env = wine_env(args, x)
        env.update(extra_env or {})
        with open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen([args.wine, path], env=env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=err)

    def wait_shown(self, timeout=30):
        def probe():
            if self.process.poll() is not None:
                with open(self.stderr_path, encoding="utf-8", errors="replace") as err:
                    raise Failure(f"the show ended early with {self.process.returncode}; stderr: {err.read()[-500:]!r}")
            image = self.x.screen()
            return all(image.at(x, y) == colour for (x, y), colour in quadrant_centres().items())
        poll("the picture in its colours", timeout, probe, interval=0.2)

    def finish(self, timeout=20):
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise Failure(f"the show did not end within {timeout} s")
        with open(self.stderr_path, encoding="utf-8", errors="replace") as err:
            return code, err.read()

    def cpu_seconds(self):
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def kill(self):
        kill_process(self.process)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()
        return False


def quadrant_centres():
    return {(PIC_X + PIC_W * fx // 4, PIC_Y + PIC_H * fy // 4): QUADRANTS[name]
            for name, (fx, fy) in {"top left": (1, 1), "top right": (3, 1),
                                   "bottom left": (1, 3), "bottom right": (3, 3)}.items()}


def make_show(args, folder, name, **settings):
    """The quadrants behind the Windows program given, with the block's settings by their names."""
    return make_picture(args, "windows", args.program, os.path.join(folder, name), **settings)


def expect_exit(show, code):
    got, err = show.finish()
    check(got == code, f"exit code {got}, expected {code}; stderr: {err!r}")
    return err


# --- the cases ---------------------------------------------------------------

def case_imports(args, folder, x):
    """A 64-bit Windows program that needs no DLL but Windows' own."""
    dump = subprocess.run([args.objdump, "-p", args.program], capture_output=True, text=True, check=True).stdout
    check("file format pei-x86-64" in dump, "not a 64-bit PE program")
    dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)}
    check(dlls and dlls <= WINDOWS_DLLS, f"imports {sorted(dlls - WINDOWS_DLLS)}, which Windows does not ship")
    check(re.search(r"Subsystem\s+00000002", dump), "not a windowed (GUI) program: a console would open with it")


def case_bare(args, folder, x):
    """The bare program is refused with the bad-size message and exit code 1."""
    bare = os.path.join(folder, "selfshow.exe")
    shutil.copy(args.program, bare)
    with Show(x, args, bare) as show:
        err = expect_exit(show, constants.exit_bad_size)
    check(err == BAD_SIZE, f"stderr: {err!r}")


def case_cut(args, folder, x):
    """A picture cut short on its way, at several lengths: the bad-size message, one line for its receiver and
    exit code 1, nothing shown."""
    for path in cut_copies(make_show(args, folder, "picture.exe"), os.path.getsize(args.program), folder):
        with Show(x, args, path) as show:
            err = expect_exit(show, constants.exit_bad_size)
        check(err == f"{BAD_SIZE}{CUT_PICTURE_NOTE}\n", f"{os.path.basename(path)}: stderr {err!r}")


def case_bare_double_clicked(args, folder, x):
    """Started as Explorer starts it (wine's start: no standard handles, no
    console), the bare program puts its message in a box; OK ends it with 1."""
    bare = os.path.join(folder, "bare.exe")
    shutil.copy(args.program, bare)
    process = subprocess.Popen([args.wine, "start", "/wait", "/unix", bare], env=wine_env(args, x),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        x.run("xdotool", "search", "--sync", "--onlyvisible", "--name", "^bare\\.exe$", "windowactivate", "--sync")
        x.xdotool("key", "Return")
        code = process.wait(20)
    finally:
        kill_process(process)
    check(code == constants.exit_bad_size, f"exit code {code}, expected {constants.exit_bad_size}")


def case_picture(args, folder, x):
    """The picture full screen in its exact colours, 4:3, centred and crisp; a key ends it with 0."""
    with Show(x, args, make_show(args, folder, "picture.exe")) as show:
        show.wait_shown()
        image = x.screen()
        # 4:3 in the middle: black borders left and right, the picture's edges where 960×720 puts them.
        row, column = PIC_H // 4, PIC_X + PIC_W // 4
        xs = [px for px in range(SCREEN_W) if image.at(px, row) != BLACK]
        ys = [py for py in range(SCREEN_H) if image.at(column, py) != BLACK]
        check((xs[0], xs[-1]) == (PIC_X, PIC_X + PIC_W - 1), f"the picture spans x {xs[0]} to {xs[-1]}")
        check((ys[0], ys[-1]) == (PIC_Y, PIC_Y + PIC_H - 1), f"the picture spans y {ys[0]} to {ys[-1]}")
        # Crisp: across the quadrants' borders the colour changes at once, at
        # most one screen pixel of blend where 200 rows are filtered to 720.
        across = [image.at(px, row) for px in range(PIC_X + PIC_W // 2 - 8, PIC_X + PIC_W // 2 + 8)]
        down = [image.at(column, py) for py in range(PIC_Y + PIC_H // 2 - 8, PIC_Y + PIC_H // 2 + 8)]
        check(all(c in (QUADRANTS["top left"], QUADRANTS["top right"]) for c in across),
              f"the vertical border is blurred: {across}")
        blended = [c for c in down if c not in (QUADRANTS["top left"], QUADRANTS["bottom left"])]
        check(len(blended) <= 1, f"the horizontal border is blurred: {down}")
        x.xdotool("key", "a")
        expect_exit(show, constants.exit_shown)


def case_ctrl_break(args, folder, x):
    """Ctrl+Break at the key wait ends the show with 255 and "^C"."""
    with Show(x, args, make_show(args, folder, "break.exe")) as show:
        show.wait_shown()
        x.xdotool("key", "ctrl+Break")
        err = expect_exit(show, constants.exit_break)
    check("^C" in err, f"no ^C on the console: {err!r}")


def case_close(args, folder, x):
    """Closing the window (Alt+F4) ends the show as a stop does: 255."""
    with Show(x, args, make_show(args, folder, "close.exe")) as show:
        show.wait_shown()
        x.xdotool("key", "alt+F4")
        expect_exit(show, constants.exit_break)


def case_fullscreen_toggle(args, folder, x):
    """Alt+Enter puts the picture in a window on the desktop and back full screen."""
    with Show(x, args, make_show(args, folder, "toggle.exe")) as show:
        show.wait_shown()
        x.xdotool("key", "alt+Return")
        corner = (PIC_X + 2, PIC_Y + 2)  # the full-screen picture's corner: the desktop in a window
        poll("the picture in a window", 10, lambda: x.screen().at(*corner) != QUADRANTS["top left"], interval=0.2)
        x.xdotool("key", "alt+Return")
        poll("the picture full screen again", 10, lambda: x.screen().at(*corner) == QUADRANTS["top left"],
             interval=0.2)
        show.wait_shown()
        x.xdotool("key", "a")
        expect_exit(show, constants.exit_shown)


def case_idle(args, folder, x):
    """No CPU while the show waits for its key."""
    with Show(x, args, make_show(args, folder, "idle.exe")) as show:
        show.wait_shown()
        time.sleep(1)
        before, start = show.cpu_seconds(), time.monotonic()
        time.sleep(3)
        used = (show.cpu_seconds() - before) / (time.monotonic() - start)
        x.xdotool("key", "a")
        expect_exit(show, constants.exit_shown)
    check(used < 0.02, f"the key wait took {used:.1%} of a core")


def case_sweep(args, folder, x):
    """The rising sweep from 250 Hz and the falling one to 251 Hz, each lasting
    64 passes × the step delay within 1%, from the host's sound log."""
    log = os.path.join(folder, "sound.wav")
    step_delay = 30
    picture = make_show(args, folder, "sweep.exe", fadeInFlag=1, fadeOutFlag=1, toneInFlag=1, toneOutFlag=1,
                        stepDelay=step_delay)
    with Show(x, args, picture,
              extra_env={"SELFSHOW_SOUND_LOG": "Z:" + log.replace("/", "\\")}) as show:
        show.wait_shown()
        time.sleep(0.5)  # a silence between the sweeps
        x.xdotool("key", "a")
        expect_exit(show, constants.exit_shown)
    with wave.open(log) as recording:
        rate = recording.getframerate()
        samples = array.array("h", recording.readframes(recording.getnframes()))
    check_sweeps(samples, rate, step_delay, quiet=3, gap_ms=5, device_ends=False)


SOUND_RATE = 48000  # the PulseAudio sink's and the show's: nothing resampled on the way
SUSPEND_AFTER_S = 1


@contextlib.contextmanager
def pulse_server(folder):
    """A PulseAudio server of the case's own, whose one output is a null sink
    taken down by parec as it plays: yields the environment that sends a
    program's sound there and a function that ends the capture and returns
    its samples (16-bit mono at SOUND_RATE)."""
    for tool in ("pulseaudio", "parec", "pactl"):
        check(shutil.which(tool), f"{tool} is missing: run scripts/install-deps.sh")
    home = os.path.join(folder, "pulse")
    os.makedirs(home)
    socket = os.path.join(home, "native")
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home, XDG_CONFIG_HOME=home, PULSE_SERVER="unix:" + socket)
    server = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr",
         "-L", f"module-null-sink sink_name=shown rate={SOUND_RATE} channels=1",
         "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1",
         "-L", f"module-suspend-on-idle timeout={SUSPEND_AFTER_S}"],
        env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    capture = None
    try:
        poll("the PulseAudio server", 15, lambda: subprocess.run(["pactl", "info"], env=env,
                                                                 capture_output=True).returncode == 0)
        path = os.path.join(home, "capture.raw")
        with open(path, "wb") as out:
            capture = subprocess.Popen(["parec", "-d", "shown.monitor", "--raw", "--format=s16le",
                                        f"--rate={SOUND_RATE}", "--channels=1", "--latency-msec=10"],
                                       env=env, stdout=out, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The sink's silence comes in before anything plays (parec takes a
        # while to start), and half a second of it after the end, so that
        # what the program played last is in.
        poll("the capture under way", 15, lambda: os.path.getsize(path) > 0)

        def captured():
            end = os.path.getsize(path) + SOUND_RATE
            poll("the capture's last half second", 15, lambda: os.path.getsize(path) >= end)
            capture.terminate()
            capture.wait(10)
            samples = array.array("h")
            with open(path, "rb") as raw:
                data = raw.read()
            samples.frombytes(data[:len(data) - len(data) % 2])
            return samples
        yield {"PULSE_SERVER": env["PULSE_SERVER"]}, captured
    finally:
        for process in (capture, server):
            if process:
                kill_process(process)


def case_heard(args, folder, x):
    """What wine really plays, taken from a PulseAudio server's output: both
    sweeps whole, from their first pass to their last, with no gap in them."""
    step_delay = 50  # a pass that outlasts a loaded machine's hiccup
    picture = make_show(args, folder, "heard.exe", fadeInFlag=1, fadeOutFlag=1, toneInFlag=1, toneOutFlag=1,
                        stepDelay=step_delay)
    with pulse_server(folder) as (env, captured):
        with Show(x, args, picture, extra_env=env) as show:
            show.wait_shown()
            time.sleep(0.5)  # a silence between the sweeps
            x.xdotool("key", "a")
            expect_exit(show, constants.exit_shown)
        samples = captured()
    check_sweeps(samples, SOUND_RATE, step_delay, quiet=3, gap_ms=5)


CASES = {name[len("case_"):].replace("_", "-"): fn for name, fn in globals().items() if name.startswith("case_")}


def make_prefix(args):
    shutil.rmtree(args.prefix, ignore_errors=True)
    with XDesktop(SCREEN_W, SCREEN_H) as x:
        subprocess.run([args.wine, "wineboot", "-i"], env=wine_env(args, x), capture_output=True, timeout=120,
                       check=True)
        end_wineserver(args)


def main():
    if cases_listed(CASES):
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--program")
    add_picture_arguments(parser, required=False)  # not for the prefix
    parser.add_argument("--objdump")
    parser.add_argument("case", choices=sorted(CASES) + ["prefix"])
    args = parser.parse_args()
    args.prefix = os.path.abspath(args.prefix)
    if args.constants:
        load_constants(args.constants)
    folder = tempfile.mkdtemp(prefix="selfshow-wine-")
    try:
        if args.case == "prefix":
            make_prefix(args)
        else:
            with XDesktop(SCREEN_W, SCREEN_H) as x:
                try:
                    CASES[args.case](args, folder, x)
                finally:
                    end_wineserver(args)
    except (Failure, subprocess.SubprocessError) as failure:
        print(f"FAILED {args.case}: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print(f"ok {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
