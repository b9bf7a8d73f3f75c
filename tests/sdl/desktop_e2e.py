#!/usr/bin/env python3
"""The real selfshow end to end, in an X server of its own (Xvfb and openbox).

    desktop_e2e.py --selfshow PATH [--target KIND] --constants JSON --make-test-picture PATH CASE

Each case builds its self-showing files from the selfshow given (a picture of
four coloured quadrants, see tests/tools/make_test_picture.cpp), runs them, types with
xdotool, reads the screen back with xwd and checks what a person would see and
hear. Every wait is a bounded poll; the X server and everything started goes
away at the end.
"""

import array
import fcntl
import os
import pty
import resource
import shlex
import signal
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from end_to_end import (BAD_SIZE_MESSAGE, CUT_PICTURE_NOTE, NO_VGA_MESSAGE, QUADRANT_DAC, Failure,  # noqa: E402
                        cases_in, check, check_sweeps, constants, cut_copies, kill_process, make_picture,
                        run_program_case, shown, without_sdl)
from x_desktop import XDesktop, poll  # noqa: E402

SCREEN_W, SCREEN_H = 1280, 720
# The picture at 4:3 on that screen: 960×720, centred.
PIC_X, PIC_Y, PIC_W, PIC_H = 160, 0, 960, 720
# The quadrants' colours on the screen.
QUADRANTS = {name: tuple(map(shown, dac)) for name, dac in QUADRANT_DAC.items()}
# What a fade shows on its way: every intensity rises by one a pass up to its own.
FADING = {tuple(shown(min(level, v)) for v in dac)
          for dac in QUADRANT_DAC.values() for level in range(1, 63)} - set(QUADRANTS.values())
BLACK = (0, 0, 0)
NO_VGA = f"\n{NO_VGA_MESSAGE}\n"
BAD_SIZE = f"\n{BAD_SIZE_MESSAGE}\n"
KEY_WAIT_TIMEOUT = 20.0


class XServer(XDesktop):
    """The cases' desktop: the screen size the picture's place is worked out for."""

    def __init__(self):
        super().__init__(SCREEN_W, SCREEN_H)


def quadrant_points():
    """Points well inside each quadrant of the picture, by quadrant."""
    points = {}
    for name, (fx, fy) in {"top left": (0.25, 0.25), "top right": (0.75, 0.25),
                           "bottom left": (0.25, 0.75), "bottom right": (0.75, 0.75)}.items():
        cx, cy = PIC_X + int(PIC_W * fx), PIC_Y + int(PIC_H * fy)
        points[name] = [(cx + dx, cy + dy) for dx in (-100, 0, 100) for dy in (-60, 0, 60)]
    return points


def picture_state(image):
    """'shown' (every quadrant in its colour), 'fading' (a colour of a fade on
    its way is there) or 'other' (black, a window's frame, part of the picture)."""
    seen = {name: {image.at(x, y) for x, y in pts} for name, pts in quadrant_points().items()}
    if all(colors == {QUADRANTS[name]} for name, colors in seen.items()):
        return "shown"
    if any(colors & FADING for colors in seen.values()):
        return "fading"
    return "other"


class Desktop:
    """What the cases' desktop gives the show beside the X server: `env`, what
    the show runs with, and `after_show`, the line it ends by writing to
    standard error after the picture, if any."""

    def __init__(self, env=None, after_show=""):
        self.env, self.after_show = env or {}, after_show


# The desktop the cases run on: SDL2 as installed, unless a case of the X11
# window sets its own.
desktop = Desktop()


def desktop_without_sdl(folder):
    """A desktop where SDL2 cannot be loaded: the loader finds an empty file
    of its name first (LD_LIBRARY_PATH), and the show opens its window
    through libX11 alone, silent, and says what the sound lacks."""
    hidden = os.path.join(folder, "no-sdl")
    os.makedirs(hidden, exist_ok=True)
    open(os.path.join(hidden, "libSDL2-2.0.so.0"), "wb").close()
    return Desktop({"LD_LIBRARY_PATH": hidden},
                   "selfshow: no sound: SDL2 is not installed (libSDL2-2.0.so.0; the package libsdl2-2.0-0 brings it)\n")


# The libraries SDL2 draws with GL through: a desktop without Mesa or a GPU's
# driver has none of them.
GL_LIBRARIES = ("libGL.so.1", "libOpenGL.so.0", "libEGL.so.1", "libGLESv2.so.2", "libGLESv1_CM.so.1", "libGLES_CM.so.1")


def desktop_without_gl(folder):
    """A desktop where SDL2 loads but no GL does (empty files of their names
    first on LD_LIBRARY_PATH, as for SDL2 above): the window has SDL's
    software renderer, and the show says nothing of it."""
    hidden = os.path.join(folder, "no-gl")
    os.makedirs(hidden, exist_ok=True)
    for name in GL_LIBRARIES:
        open(os.path.join(hidden, name), "wb").close()
    return Desktop({"LD_LIBRARY_PATH": hidden})


def desktop_without_sdl_window(folder):
    """A desktop where SDL2 loads and starts but makes no window: one asked
    for in a visual the X server does not have. The show opens its window
    through libX11 alone, as without SDL2."""
    return Desktop({"SDL_VIDEO_X11_WINDOW_VISUALID": "0x7fffffff"}, "selfshow: no sound: SDL2 makes no window here\n")


class Show:
    """One run of a self-showing file."""

    def __init__(self, x, path, extra_env=None, env=None, in_terminal=False):
        """With in_terminal, the show's standard input is a terminal of its own
        (a pty it has as its controlling terminal), whose modes echoctl() reads."""
        self.x = x
        self.name = os.path.basename(path)
        self.stderr_path = path + ".stderr"
        run_env = dict(env if env is not None else x.env)
        run_env.update(desktop.env)
        run_env.update(extra_env or {})
        self.terminal = pty.openpty() if in_terminal else None
        stdin, start = subprocess.DEVNULL, None
        if self.terminal:
            stdin = self.terminal[1]

            def start():
                os.setsid()
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        with open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen([path], env=run_env, stdin=stdin, stdout=subprocess.DEVNULL, stderr=err,
                                            preexec_fn=start)

    def echoctl(self):
        """Whether the show's terminal echoes control characters (^C) now."""
        return bool(termios.tcgetattr(self.terminal[1])[3] & termios.ECHOCTL)

    def focus(self):
        """Finds the show's window by its title, the file's name, and gives it the keyboard."""
        self.x.xdotool("search", "--sync", "--onlyvisible", "--name", "^" + self.name.replace(".", "\\.") + "$",
                       "windowactivate", "--sync")

    def wait_shown(self, at_once):
        """Polls the screen until the picture is there; with at_once, nothing in between may show."""
        def probe():
            state = picture_state(self.x.screen())
            check(self.process.poll() is None, f"the show ended early with {self.process.returncode}")
            if at_once:
                check(state != "fading", "the picture faded in, and no fade was set")
            return state == "shown"
        poll("the picture on the screen", KEY_WAIT_TIMEOUT, probe)

    def finish(self, timeout=15):
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            kill_process(self.process)
            raise Failure(f"the show did not end within {timeout} s")
        with open(self.stderr_path, encoding="utf-8", errors="replace") as err:
            return code, err.read()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()
        return False

    def kill(self):
        kill_process(self.process)
        if self.terminal:
            for fd in self.terminal:
                os.close(fd)
            self.terminal = None


def make_show(args, folder, name, **settings):
    """The quadrants behind the selfshow given, with the block's settings by their names."""
    path = make_picture(args, args.target, args.selfshow, os.path.join(folder, name), **settings)
    os.chmod(path, 0o755)
    return path


def expect_exit(show, code, with_break_mark=False):
    got, err = show.finish()
    check(got == code, f"exit code {got}, expected {code}; stderr: {err!r}")
    check(("^C" in err) == with_break_mark, f"stderr {'lacks' if with_break_mark else 'has'} ^C: {err!r}")
    check(err.endswith(desktop.after_show) and err.count("selfshow:") == desktop.after_show.count("selfshow:"),
          f"stderr: {err!r}, expected to end with {desktop.after_show!r}")


# --- the cases ---------------------------------------------------------------

def case_picture(args, folder):
    """Without a fade the picture is there at once, in its colours, 4:3 and centred; a key ends it.
    The same whichever enlarges it: the show on the way in (a GL that rasterises on the CPU,
    as here) or the renderer (SDL's own software renderer draws into textures as a GPU does)."""
    for renderer in (None, "software"):
        with XServer() as x:
            show_picture(x, make_show(args, folder, "picture.exe"), renderer)


def show_picture(x, path, renderer):
    with Show(x, path, extra_env={"SDL_RENDER_DRIVER": renderer} if renderer else None) as show:
        show.wait_shown(at_once=True)
        image = x.screen()
        for y in range(0, SCREEN_H, 7):
            check(image.at(PIC_X - 1, y) == BLACK, f"border not black at {PIC_X - 1},{y}")
            check(image.at(PIC_X + PIC_W, y) == BLACK, f"border not black at {PIC_X + PIC_W},{y}")
            left = "top left" if y < SCREEN_H // 2 - 2 else "bottom left" if y > SCREEN_H // 2 + 2 else None
            if left:
                right = left.replace("left", "right")
                check(image.at(PIC_X, y) == QUADRANTS[left], f"picture does not start at x={PIC_X}, y={y}")
                check(image.at(PIC_X + PIC_W - 1, y) == QUADRANTS[right], f"picture does not end at x={PIC_X + PIC_W - 1}")
        # The quadrants meet in the middle of the picture: pixel columns of even width.
        middle = PIC_X + PIC_W // 2
        check(image.at(middle - 1, 100) == QUADRANTS["top left"] and image.at(middle, 100) == QUADRANTS["top right"],
              "the quadrants do not meet at the picture's middle")
        # Down, the enlargement is filtered to the rectangle's height, and the rows still meet sharply.
        centre = PIC_Y + PIC_H // 2
        check(image.at(400, centre - 1) == QUADRANTS["top left"] and image.at(400, centre) == QUADRANTS["bottom left"],
              "the quadrants do not meet sharply at the picture's middle row")
        show.focus()
        x.xdotool("key", "a")
        expect_exit(show, constants.exit_shown)


def case_typed_ahead(args, folder):
    """Two keys typed during the fade-in: the key wait takes them and the show ends."""
    with XServer() as x:
        with Show(x, make_show(args, folder, "ahead.exe", fadeInFlag=1, stepDelay=15)) as show:
            show.focus()
            x.xdotool("key", "b", "c")
            check(show.process.poll() is None, "the show ended before its fade-in could have")
            expect_exit(show, constants.exit_shown)


def press(key):
    def act(x, show):
        show.focus()
        x.xdotool("key", key)
    return act


# The picture shown at once, then one thing done: the exit code the show
# ends with, and whether "^C" is written.
ONE_ACTION_CASES = {
    "extended-key": (press("Left"), "exit_shown", False),
    "ctrl-break": (press("ctrl+Pause"), "exit_break", True),
    # Ctrl-C in the terminal that started the show is Ctrl-Break.
    "sigint": (lambda x, show: show.process.send_signal(signal.SIGINT), "exit_break", True),
}


def one_action_case(name, act, exit_code, with_break_mark):
    def case(args, folder):
        with XServer() as x:
            with Show(x, make_show(args, folder, f"{name}.exe")) as show:
                show.wait_shown(at_once=True)
                act(x, show)
                expect_exit(show, getattr(constants, exit_code), with_break_mark=with_break_mark)
    return case


def case_stop(args, folder):
    """SIGTERM, SIGHUP and closing the window end the show at once with 255, during a fade too."""
    with XServer() as x:
        for how in ("SIGTERM", "SIGHUP", "close"):
            with Show(x, make_show(args, folder, f"stop-{how.lower()}.exe", fadeInFlag=1, stepDelay=200)) as show:
                show.focus()  # the fade-in takes 13 s
                if how == "close":
                    x.xdotool("key", "alt+F4")  # openbox closes the window
                    # A loaded server can let the key go before the window
                    # has the keyboard: once more, as for the layouts.
                    try:
                        show.process.wait(3)
                    except subprocess.TimeoutExpired:
                        show.focus()
                        x.xdotool("key", "alt+F4")
                else:
                    show.process.send_signal(getattr(signal, how))
                try:
                    got, err = show.finish(timeout=5)
                except Failure as failure:
                    raise Failure(f"{how}: {failure}") from failure
                check(got == constants.exit_break, f"{how}: exit code {got}; stderr: {err!r}")
                check("^C" not in err, f"{how}: ^C written")
                poll(f"the window gone after {how}", 5, lambda: picture_state(x.screen()) == "other")


def case_fullscreen_toggle(args, folder):
    """Alt+Enter puts the picture in a window and back, and reaches no key wait."""
    with XServer() as x:
        with Show(x, make_show(args, folder, "toggle.exe")) as show:
            show.wait_shown(at_once=True)
            show.focus()
            x.xdotool("key", "alt+Return")
            # Windowed, the picture no longer reaches the screen's top left corner.
            poll("the picture in a window", 10, lambda: x.screen().at(PIC_X + 2, 2) != QUADRANTS["top left"])
            check(show.process.poll() is None, "Alt+Enter ended the show")
            show.focus()
            x.xdotool("key", "alt+Return")
            poll("the picture full screen again", 10, lambda: picture_state(x.screen()) == "shown")
            check(show.process.poll() is None, "Alt+Enter ended the show")
            x.xdotool("key", "a")
            expect_exit(show, constants.exit_shown)


def stop_window_manager(x):
    """Stops openbox where it is idle, and returns it: once it has managed a
    window (xev's) and let it go, as stopped while it starts it may never map
    the next, and outside a grab of the server, which would stop every other
    client with it."""
    window_manager = x.processes[1]

    def managed():
        return subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST"], env=x.env, capture_output=True, text=True,
                              timeout=10).stdout.count("0x")
    probe = subprocess.Popen(["xev"], env=x.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        poll("openbox managing a window", 10, managed)
    finally:
        probe.kill()
        probe.wait()
    poll("openbox letting the window go", 10, lambda: managed() == 0)

    def stopped_outside_a_grab():
        window_manager.send_signal(signal.SIGSTOP)
        try:
            subprocess.run(["xprop", "-root", "_NET_CURRENT_DESKTOP"], env=x.env, capture_output=True, timeout=2)
            return True
        except subprocess.TimeoutExpired:
            window_manager.send_signal(signal.SIGCONT)
            return False
    poll("openbox stopped outside a grab of the server", 20, stopped_outside_a_grab)
    return window_manager


def case_late_window_manager(args, folder):
    """A window manager that takes the window only after the full screen asked
    for before the map is lost (openbox erases the state of a window that has
    the number of one it managed, when it learns late that that one went, as
    when the show is started again at once): the picture still comes full
    screen. SDL's window asks only once it is mapped: there is nothing to lose."""
    with XServer() as x:
        window_manager = stop_window_manager(x)
        try:
            with Show(x, make_show(args, folder, "late.exe")) as show:
                def windows():
                    return subprocess.run(["xdotool", "search", "--name", "^late\\.exe$"], env=x.env,
                                          capture_output=True, text=True, timeout=10).stdout.split()

                def asked_before_map():
                    return [window for window in windows() if "_NET_WM_STATE_FULLSCREEN" in subprocess.run(
                        ["xprop", "-id", window, "_NET_WM_STATE"], env=x.env, capture_output=True, text=True,
                        timeout=10).stdout]
                poll("the show's window", 10, windows)
                try:
                    asking = poll("the window asking for full screen before its map", 2, asked_before_map)
                except Failure:
                    asking = []
                for window in asking:
                    x.run("xprop", "-id", window, "-remove", "_NET_WM_STATE")
                window_manager.send_signal(signal.SIGCONT)
                show.wait_shown(at_once=True)
                show.focus()
                x.xdotool("key", "a")
                expect_exit(show, constants.exit_shown)
        finally:
            window_manager.send_signal(signal.SIGCONT)


def no_display_env():
    """No X, no Wayland, and no runtime folder (which the Wayland library complains of)."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")}
    return env


def expect_no_vga(command, env, cause):
    """The VGA refusal, exit code 2, and one line more that gives the cause."""
    result = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
    err = result.stderr.decode("utf-8", errors="replace")
    check(result.returncode == constants.exit_no_vga, f"exit code {result.returncode}; stderr: {err!r}")
    check(err.startswith(NO_VGA), f"stderr: {err!r}")
    line = err[len(NO_VGA):]
    check(line.startswith("selfshow: " + cause) and line.endswith("\n") and line.count("\n") == 1,
          f"the line after the refusal: {line!r}")


def case_x11_not_true_colour(args, folder):
    """SDL2 not installed, and an X display in 16-bit colour, which the X11
    window does not draw in: passed over before the show as a display that
    does not answer is (with no terminal: the VGA refusal, and why)."""
    path = make_show(args, folder, "shallow.exe")
    with XDesktop(SCREEN_W, SCREEN_H, depth=16) as x:
        expect_no_vga([path], dict(x.env, **desktop_without_sdl(folder).env),
                      "SDL2 is not installed (libSDL2-2.0.so.0; the package libsdl2-2.0-0 brings it), and the X "
                      "display's colours are not 24-bit true colour, which the window draws in, and no terminal to "
                      "show the picture in\n")


def case_cut(args, folder):
    """A picture cut short on its way, started on the desktop: the bad-size message and one line for its
    receiver on standard error, exit code 1, at once."""
    cuts = cut_copies(make_show(args, folder, "picture.exe"), os.path.getsize(args.selfshow), folder)
    with XServer() as x:
        for path in cuts:
            result = subprocess.run([path], env=x.env, stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
            err = result.stderr.decode("utf-8", errors="replace")
            name = os.path.basename(path)
            check(result.returncode == constants.exit_bad_size, f"{name}: exit code {result.returncode}; {err!r}")
            check(err == f"{BAD_SIZE}{CUT_PICTURE_NOTE}\n", f"{name}: stderr {err!r}")


def case_no_display(args, folder):
    """No display: the VGA refusal and the cause, exit code 2."""
    expect_no_vga([make_show(args, folder, "novga.exe")], no_display_env(), "no display: ")


def case_unknown_display_choice(args, folder):
    """A SELFSHOW_DISPLAY the program does not know is named on standard error, and the show goes on as without it."""
    path = make_show(args, folder, "choice.exe")
    result = subprocess.run([path], env=dict(no_display_env(), SELFSHOW_DISPLAY="window"), stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=30)
    err = result.stderr.decode("utf-8", errors="replace")
    named = "selfshow: SELFSHOW_DISPLAY=window names no display selfshow has (it has terminal): set aside\n"
    check(result.returncode == constants.exit_no_vga, f"exit code {result.returncode}; stderr: {err!r}")
    check(err.startswith(named + NO_VGA + "selfshow: no display"), f"stderr: {err!r}")


def case_blind_drivers(args, folder):
    """SDL's offscreen and dummy drivers show nothing and take no key: no display, not a wait forever."""
    path = make_show(args, folder, "blind.exe")
    with XServer() as x:
        for driver in ("offscreen", "dummy"):
            expect_no_vga([path], dict(x.env, SDL_VIDEODRIVER=driver),
                          f"no display: SDL's video driver {driver} shows nothing and takes no keys")


def case_no_sdl(args, folder):
    """SDL2 not installed (its library hidden in a mount namespace of its own): the
    program still starts, refuses as without a display and names the package."""
    path = make_show(args, folder, "nosdl.exe")
    expect_no_vga(without_sdl(shlex.quote(path)), no_display_env(),
                  "SDL2 is not installed (libSDL2-2.0.so.0; the package libsdl2-2.0-0 brings it)")


def case_quiet_console(args, folder):
    """With the default sound driver (no sound card here) the libraries say nothing on the console."""
    with XServer() as x:
        env = {k: v for k, v in x.env.items() if k != "SDL_AUDIODRIVER"}
        with Show(x, make_show(args, folder, "quiet.exe"), env=env) as show:
            show.wait_shown(at_once=True)
            show.focus()
            x.xdotool("key", "a")
            got, err = show.finish()
            check(got == constants.exit_shown and err == "", f"exit code {got}; stderr: {err!r}")


# Keys whose characters code page 437 lacks, dead keys, and keys xdotool puts
# on a spare key code: each one press, and each must end the key wait. (Not
# xdotool's dead_circumflex on de, which it types as AltGr+Ä: Alt+' for the
# BIOS, one of the combinations the 101-key keyboard added, which the show's
# key call passes over as DOS does.)
LAYOUT_KEYS = {
    "us": ["EuroSign"],
    "ru": ["Cyrillic_a", "Cyrillic_ef"],
    "cz": ["ecaron", "scaron"],
    "de": ["dead_grave", "dead_acute"],
}


def case_layouts(args, folder):
    """Every key a person presses ends the wait, whatever the layout makes of it."""
    path = make_show(args, folder, "layouts.exe")
    for layout, keys in LAYOUT_KEYS.items():
        with XServer() as x:
            x.keyboard_layout(layout)
            for key in keys:
                with Show(x, path) as show:
                    show.wait_shown(at_once=True)
                    show.focus()
                    x.xdotool("key", key)
                    # A loaded server can let a key go before the window
                    # has the keyboard: the same key once more. A key the
                    # show passes over is passed over again, and fails.
                    try:
                        show.process.wait(3)
                    except subprocess.TimeoutExpired:
                        show.focus()
                        x.xdotool("key", key)
                    try:
                        got, err = show.finish(timeout=5)
                    except Failure as failure:
                        raise Failure(f"{layout} {key}: {failure}") from failure
                    check(got == constants.exit_shown, f"{layout} {key}: exit code {got}; stderr: {err!r}")


def case_dead_key_then_letter(args, folder):
    """German: a dead key and the letter it composes with, typed ahead, into a
    character code page 437 has (é) and one it lacks (ć): two presses each,
    which end the wait."""
    with XServer() as x:
        x.keyboard_layout("de")
        for letter in ("e", "c"):
            with Show(x, make_show(args, folder, f"dead-{letter}.exe", fadeInFlag=1, stepDelay=15)) as show:
                show.focus()
                x.xdotool("key", "dead_acute", letter)
                expect_exit(show, constants.exit_shown)


def case_broken_pipe(args, folder):
    """Standard error a pipe whose reader has gone: "^C" fails to go out, and
    the exit code stays 255; the terminal gets its control-character echo back."""
    with XServer() as x:
        path = make_show(args, folder, "pipe.exe")
        master, slave = pty.openpty()
        read_end, write_end = os.pipe()
        os.close(read_end)

        def own_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        try:
            process = subprocess.Popen([path], env=x.env, stdin=slave, stdout=subprocess.DEVNULL, stderr=write_end,
                                       preexec_fn=own_terminal)
            os.close(write_end)
            try:
                poll("the picture", KEY_WAIT_TIMEOUT, lambda: picture_state(x.screen()) == "shown")
                check(not termios.tcgetattr(slave)[3] & termios.ECHOCTL, "the show left the terminal's echo as it was")
                process.send_signal(signal.SIGINT)
                code = process.wait(10)
            finally:
                kill_process(process)
            check(code == constants.exit_break, f"exit code {code}")
            check(termios.tcgetattr(slave)[3] & termios.ECHOCTL, "the terminal's control-character echo is still off")
        finally:
            os.close(master)
            os.close(slave)


# When the display goes: during the fade-in, the key wait or the fade-out.
DISPLAY_DEATHS = {
    "fade-in": dict(fadeInFlag=1, stepDelay=200),
    "wait": dict(),
    "fade-out": dict(fadeOutFlag=1, stepDelay=200),
}


def case_display_dies(args, folder):
    """The X server ends under the show: one line, the exit code of a display
    failure, and the terminal's control-character echo back as it was."""
    for phase, settings in DISPLAY_DEATHS.items():
        with XServer() as x:
            with Show(x, make_show(args, folder, f"dies-{phase}.exe", **settings), in_terminal=True) as show:
                if phase == "fade-in":
                    poll("the fade on its way", KEY_WAIT_TIMEOUT, lambda: picture_state(x.screen()) == "fading")
                else:
                    show.wait_shown(at_once=True)
                if phase == "fade-out":
                    show.focus()
                    x.xdotool("key", "a")
                    poll("the fade-out on its way", 10, lambda: picture_state(x.screen()) == "fading")
                check(not show.echoctl(), f"{phase}: the show left the terminal's echo as it was")
                x.processes[0].kill()  # the X server
                got, err = show.finish(timeout=10)
                check(got == constants.exit_no_vga, f"{phase}: exit code {got}; stderr: {err!r}")
                check(err == "selfshow: the display went away during the show\n", f"{phase}: stderr: {err!r}")
                check(show.echoctl(), f"{phase}: the terminal's control-character echo is still off")


def case_fatal_signals(args, folder):
    """A signal whose default ends the process still ends it, by that signal,
    and the terminal gets its control-character echo back first."""
    path = make_show(args, folder, "fatal.exe")
    with XServer() as x:
        for name in ("SIGUSR1", "SIGALRM", "SIGSEGV"):
            with Show(x, path, in_terminal=True) as show:
                show.wait_shown(at_once=True)
                check(not show.echoctl(), f"{name}: the show left the terminal's echo as it was")
                number = getattr(signal, name)
                show.process.send_signal(number)
                got, err = show.finish(timeout=10)
                check(got == -number, f"{name}: exit code {got}; stderr: {err!r}")
                check(show.echoctl(), f"{name}: the terminal's control-character echo is still off")


def case_break_during_message(args, folder):
    """Ctrl-Break while the refusal's message is being written ends the run
    there: "^C" and exit code 255. The message waits on a full pipe."""
    path = make_show(args, folder, "message.exe")
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, fcntl.F_SETFL, os.O_NONBLOCK)
    filler = 0
    try:
        while True:
            filler += os.write(write_end, b"x" * 4096)
    except BlockingIOError:
        pass
    fcntl.fcntl(write_end, fcntl.F_SETFL, 0)
    process = subprocess.Popen([path], env=no_display_env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=write_end)
    os.close(write_end)
    try:
        time.sleep(1.0)  # the show is blocked in its write
        check(process.poll() is None, f"the show ended with {process.returncode} on a full pipe")
        process.send_signal(signal.SIGINT)
        time.sleep(0.2)
        out = b""
        while True:
            chunk = os.read(read_end, 65536)
            if not chunk:
                break
            out += chunk
        code = process.wait(10)
    finally:
        kill_process(process)
        os.close(read_end)
    err = out[filler:].decode("utf-8", errors="replace")
    check(code == constants.exit_break, f"exit code {code}; stderr: {err!r}")
    # The break is taken at the end of the first write, the empty line.
    check(err == "\n^C\n", f"stderr: {err!r}")


def case_break_during_drain(args, folder):
    """Ctrl-Break while the falling tone plays out after the switch back to
    text mode still ends the run as a break during the fade-out does: "^C"
    and exit code 255. SDL's disk driver, slowed to a buffer a second, holds
    the play-out at its longest."""
    recording = os.path.join(folder, "drain.raw")
    with XServer() as x:
        with Show(x, make_show(args, folder, "drain.exe", fadeOutFlag=1, toneOutFlag=1, stepDelay=1),
                  extra_env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": recording,
                             "SDL_DISKAUDIODELAY": "1000"}) as show:
            show.wait_shown(at_once=True)
            show.focus()
            x.xdotool("key", "a")
            poll("the window gone", 5, lambda: picture_state(x.screen()) == "other", interval=0.01)
            show.process.send_signal(signal.SIGINT)
            expect_exit(show, constants.exit_break, with_break_mark=True)


def case_closed_streams(args, folder):
    """Started with standard output and error closed, the show takes keys and SIGTERM."""
    path = make_show(args, folder, "closed.exe")

    def close_streams():
        os.close(1)
        os.close(2)

    with XServer() as x:
        for ending in ("key", "SIGTERM"):
            process = subprocess.Popen([path], env=x.env, stdin=subprocess.DEVNULL, preexec_fn=close_streams)
            try:
                poll("the picture", KEY_WAIT_TIMEOUT, lambda: picture_state(x.screen()) == "shown")
                if ending == "key":
                    x.xdotool("search", "--sync", "--onlyvisible", "--name", "^closed\\.exe$", "windowactivate", "--sync")
                    x.xdotool("key", "a")
                else:
                    process.send_signal(signal.SIGTERM)
                code = process.wait(10)
            finally:
                kill_process(process)
            expected = constants.exit_shown if ending == "key" else constants.exit_break
            check(code == expected, f"{ending}: exit code {code}")


def case_one_map(args, folder):
    """The window is mapped once, already full screen: no window comes and goes before the picture."""
    with XServer() as x:
        events = subprocess.Popen(["xev", "-root", "-event", "substructure"], env=x.env, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        try:
            time.sleep(0.5)  # xev has selected its events
            with Show(x, make_show(args, folder, "map.exe")) as show:
                show.wait_shown(at_once=True)
                show.focus()
                x.xdotool("key", "a")
                expect_exit(show, constants.exit_shown)
        finally:
            events.terminate()
            log = events.communicate(timeout=10)[0]
    maps = sum(1 for line in log.splitlines() if line.startswith("MapNotify event"))
    check(maps == 1, f"{maps} windows mapped")


def case_display_failure(args, folder):
    """Under an address-space limit the display either opens (the picture shows)
    or is refused as no VGA: exit code 2 with its message, never a bad size's 1."""
    path = make_show(args, folder, "limit.exe")

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (150 << 20, 150 << 20))

    with XServer() as x:
        with open(path + ".stderr", "wb") as err:
            process = subprocess.Popen([path], env=x.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=err, preexec_fn=limit)
        try:
            poll("the picture or the show's end", KEY_WAIT_TIMEOUT,
                 lambda: process.poll() is not None or picture_state(x.screen()) == "shown")
            if process.poll() is None:
                x.xdotool("search", "--sync", "--onlyvisible", "--name", "^limit\\.exe$", "windowactivate", "--sync")
                x.xdotool("key", "a")
            code = process.wait(10)
        finally:
            kill_process(process)
        with open(path + ".stderr", encoding="utf-8", errors="replace") as err:
            text = err.read()
        check(code == constants.exit_shown or (code == constants.exit_no_vga and text == NO_VGA),
              f"exit code {code}; stderr: {text!r}")


def case_bare(args, folder):
    """The bare program is too small to carry a picture and says so."""
    result = subprocess.run([args.selfshow], stdin=subprocess.DEVNULL, capture_output=True, timeout=30,
                            env={k: v for k, v in os.environ.items() if k != "DISPLAY"})
    err = result.stderr.decode("utf-8", errors="replace")
    check(result.returncode == constants.exit_bad_size, f"exit code {result.returncode}; stderr: {err!r}")
    check(err == BAD_SIZE, f"stderr: {err!r}")


SAMPLE_RATE = 48000  # the stream selfshow asks SDL for: mono float32


def read_recording(path):
    samples = array.array("f")
    with open(path, "rb") as raw:
        data = raw.read()
    samples.frombytes(data[:len(data) - len(data) % 4])
    return samples


def case_sweep(args, folder):
    """The rising sweep from 250 Hz and the falling one down to 251 Hz, both
    whole in one recording by SDL's disk driver, which the device, open for
    the whole show, writes from the mode switch to the end."""
    recording = os.path.join(folder, "sound.raw")
    step_delay = 50  # a pass that outlasts a loaded machine's hiccup
    with XServer() as x:
        with Show(x, make_show(args, folder, "sweep.exe", fadeInFlag=1, fadeOutFlag=1, toneInFlag=1,
                                toneOutFlag=1, stepDelay=step_delay),
                  extra_env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": recording}) as show:
            show.wait_shown(at_once=False)
            time.sleep(0.5)  # a silence between the sweeps
            show.focus()
            x.xdotool("key", "a")
            expect_exit(show, constants.exit_shown)
    check_sweeps(read_recording(recording), SAMPLE_RATE, step_delay, quiet=1e-4, gap_ms=5)


CASES = cases_in(globals())
CASES.update({name: one_action_case(name, *row) for name, row in ONE_ACTION_CASES.items()})


# Desktops other than the usual one, each with the cases of what a person
# sees and types that hold there: where SDL2 is not installed or makes no
# window (the window that libX11 alone opens), and where SDL2 has no GL to
# draw with.
DESKTOPS = {
    "x11": (desktop_without_sdl, ("picture", "extended-key", "ctrl-break", "stop", "fullscreen-toggle", "layouts",
                                  "one-map", "display-dies", "late-window-manager")),
    "no-sdl-window": (desktop_without_sdl_window, ("picture", "one-map")),
    "no-gl": (desktop_without_gl, ("picture", "one-map")),
}


def case_on(make_desktop, name):
    def case(args, folder):
        global desktop
        desktop = make_desktop(folder)
        CASES[name](args, folder)
    return case


CASES.update({f"{prefix}-{name}": case_on(make_desktop, name)
              for prefix, (make_desktop, names) in DESKTOPS.items() for name in names})


def main():
    return run_program_case(CASES, "selfshow-e2e-")


if __name__ == "__main__":
    sys.exit(main())
