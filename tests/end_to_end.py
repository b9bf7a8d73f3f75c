"""What the end-to-end scripts of every kind of picture share: the checks, the
ending of the processes they start, the build's constants, the test pictures
and their colours, the show's messages, and the reading of a recorded tone.

    from end_to_end import add_picture_arguments, check, constants, make_picture
    add_picture_arguments(parser)   # --constants and --make-test-picture
    load_constants(args.constants)  # fills constants: constants.exit_break, ...
    make_picture(args, "linux", selfshow, path, fadeInFlag=1, stepDelay=30)
"""

import argparse
import glob
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import types


class Failure(Exception):
    """A failed check, or a desktop that cannot be started or read: either
    ends a case."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def end_process(process, ask=True, seconds=5):
    """Ends `process` and reaps it: asked to end (SIGTERM) where `ask`, else
    left to end by itself (a browser after its protocol's close); killed if
    it has not ended within `seconds`. A process that has ended already is
    only reaped."""
    if ask:
        process.terminate()
    try:
        process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        kill_process(process)


def kill_process(process):
    """Kills `process` where it has not ended, and reaps it."""
    if process.poll() is None:
        process.kill()
    process.wait()


# ---- the build's constants and the test pictures

def add_picture_arguments(parser, required=True):
    parser.add_argument("--constants", required=required, help="the build's constants/selfshow_constants.json")
    parser.add_argument("--make-test-picture", required=required, help="the build's make_test_picture")


# The C++ constants as the build wrote them (constants.block_size, ...),
# once a script's main() has loaded them.
constants = types.SimpleNamespace()


def load_constants(path):
    with open(path, encoding="utf-8") as f:
        constants.__dict__.update(json.load(f))
    return constants


def own_file_span(page):
    """Where the base64 of a web picture's own file stands in the text of
    `page`: its start and its end."""
    start_tag = f'id="{constants.own_file_id}">'
    start = page.index(start_tag) + len(start_tag)
    return start, page.index("</script>", start)


def make_picture(args, target, program, out, pattern="quadrants", extra=(), **settings):
    """Writes the picture `out` of kind `target` from the show program
    `program`: `pattern` (see make_test_picture.cpp) and the block's settings
    by their own names (fadeInFlag=1, stepDelay=30), the others 0; `extra`,
    further options of make_test_picture."""
    subprocess.run([args.make_test_picture, "--target", target, "--program", program, "--pattern", pattern,
                    "-o", out, *extra, *(f"{name}={value}" for name, value in settings.items())], check=True)
    return out


# The patterns' colours, as 6-bit DAC intensities.
QUADRANT_DAC = {  # "quadrants": palette entries 1 to 4
    "top left": (63, 32, 1),
    "top right": (0, 63, 0),
    "bottom left": (10, 20, 40),
    "bottom right": (63, 63, 63),
}
QUADRANT_TEXT_COLOUR, QUADRANT_TEXT_DAC = 15, (63, 63, 63)  # no pixel has it: the colour of "^C" on the picture
STRIPES_UPPER = (63, 32, 1)   # "stripes": colour 1, the left half's top
STRIPES_LOWER = (10, 20, 40)  # colour 4, the left half's bottom
HIGHEST_LEVEL = 63  # of both patterns' palettes: a fade takes 64 passes


def shown(v):
    """The 8-bit level that the show's hosts give a 6-bit intensity: round(v × 255 / 63)."""
    return (v * 255 + 31) // 63


# The show's two messages, as a host writes them out.
BAD_SIZE_MESSAGE = "To be used by VELDRAN Only \u2500 Unacceptable File Size \u2500 File Corrupt"
NO_VGA_MESSAGE = "This Program Requires VGA"
# The line below the bad-size message for a picture cut short on its way,
# where the console takes one (not on DOS).
CUT_PICTURE_NOTE = "this picture is incomplete: ask for it to be sent again"


# ---- pictures cut short

def cut_copies(picture, program_bytes, folder, name="cut"):
    """Copies of the file `picture` cut short as a download that stopped early
    leaves it, each with `picture`'s mode: one byte past its program of
    `program_bytes`, with half of the block, one byte short of the whole.
    Returns their paths."""
    with open(picture, "rb") as f:
        whole = f.read()
    paths = []
    for length in (program_bytes + 1, program_bytes + constants.block_size // 2, len(whole) - 1):
        path = os.path.join(folder, f"{name}{length}{os.path.splitext(picture)[1]}")
        with open(path, "wb") as f:
            f.write(whole[:length])
        shutil.copymode(picture, path)
        paths.append(path)
    return paths


# ---- a recorded tone

def rising_crossings(samples, level=0, start=0, end=None, strict=False):
    """Where the wave rises through `level`, as fractional sample positions
    (a < level <= b, or a < level < b if strict)."""
    end = len(samples) if end is None else end
    at = []
    for i in range(max(start, 1), end):
        a, b = samples[i - 1], samples[i]
        if a < level < b or (not strict and a < level == b):
            at.append(i - 1 + (level - a) / (b - a))
    return at


def pitch(rate, crossings):
    """The mean frequency over a run of crossings, one a period."""
    check(len(crossings) >= 3, f"too few periods ({len(crossings)} crossings) to take a pitch")
    return rate * (len(crossings) - 1) / (crossings[-1] - crossings[0])


def bursts(samples, gap, quiet=0):
    """(first, last) sample of each stretch of sound (louder than `quiet`),
    split at silences of more than `gap` samples."""
    found, start, last = [], None, None
    for i, v in enumerate(samples):
        if abs(v) > quiet:
            if start is None or i - last > gap:
                if start is not None:
                    found.append((start, last))
                start = i
            last = i
    if start is not None:
        found.append((start, last))
    return found


def sounded_hz(hz):
    """The pitch the speaker sounds for `hz`: the timer's clock over the
    whole divisor that the tone call sets."""
    return constants.pit_clock_hz / (constants.pit_clock_hz // hz)


# The show's two sweeps: a pitch a pass, 64 passes from the first to the last.
SWEEPS = [("rising", 250, 313), ("falling", 314, 251)]
# How much longer a sweep's first pass and how much shorter its last may be
# than the step delay: a device that opens with the tone stretches the first
# by its opening, one that closes with it cuts the last (each 6 ms or more in
# wine), and the ramps and a loaded machine's timing give a few milliseconds.
PASS_TOLERANCE_MS = 5


def passes_heard(samples, rate, first, last):
    """The passes in one stretch of sound, as (Hz, from, to) in samples: runs
    of periods at one whole pitch (each pitch the show sounds is within 0.1 Hz
    of a whole one), the lone period across a change of pitch left out. The
    first pass is taken from the stretch's start, the last to its end."""
    at = rising_crossings(samples, start=first, end=last + 1)
    runs = []
    for a, b in zip(at, at[1:]):
        hz = round(rate / (b - a))
        if runs and runs[-1][0] == hz:
            runs[-1][2] = b
        else:
            runs.append([hz, a, b])
    runs = [run for run in runs if run[2] - run[1] > 2 * rate / run[0]]
    if runs:
        runs[0][1], runs[-1][2] = first, last
    return [tuple(run) for run in runs]


def check_sweeps(samples, rate, step_delay, quiet, gap_ms, device_ends=True):
    """Both sweeps in a recording of the show's sound (`quiet`: the loudest
    sample that counts as silence), each one stretch of sound with no silence
    in it longer than `gap_ms`: from the first pass to the last, in order,
    the first not stretched and the last not cut short (`device_ends`: a
    recording of what a sound device played; a log of the show's own clock
    has no device to stretch or cut them, only a loaded machine's timing),
    and the sweep 64 passes × the step delay long within 1%."""
    found = bursts(samples, rate * gap_ms // 1000, quiet)
    check(len(found) == len(SWEEPS), f"{len(found)} stretches of sound, expected the two sweeps: {found}")
    ms = rate / 1000
    for (first, last), (name, first_hz, last_hz) in zip(found, SWEEPS):
        heard = passes_heard(samples, rate, first, last)
        step = 1 if last_hz > first_hz else -1
        pitches = [hz for hz, _, _ in heard]
        duration_ms = (last - first) / ms
        print(f"{name} sweep: {duration_ms:.1f} ms, {len(heard)} passes, {pitches[:1]} to {pitches[-1:]} Hz, "
              f"the first {(heard[0][2] - heard[0][1]) / ms:.1f} ms, the last {(heard[-1][2] - heard[-1][1]) / ms:.1f} ms")
        # From the first pass's pitch to the last one's, a step a pass. A pass
        # the show itself cut short on a loaded machine (its waits run to
        # fixed deadlines, so a late pass is made up by the next) may be
        # missing; a pass is never heard twice or out of order.
        check(pitches[:1] == [first_hz] and pitches[-1:] == [last_hz]
              and all((b - a) * step > 0 for a, b in zip(pitches, pitches[1:])),
              f"the {name} sweep's passes: {pitches}")
        # A device opened with the first tone stretches the first pass, one
        # closed after the last tone cuts the last one short. The rising
        # sweep's first pass is left out: the window's first frame is drawn
        # in it, which may hold it up on a loaded machine.
        first_ms, last_ms = ((end - start) / ms for _, start, end in (heard[0], heard[-1]))
        check(not device_ends or name == SWEEPS[0][0] or first_ms < step_delay + PASS_TOLERANCE_MS,
              f"the {name} sweep's first pass lasted {first_ms:.1f} ms, not {step_delay}")
        check(not device_ends or last_ms > step_delay - PASS_TOLERANCE_MS,
              f"the {name} sweep's last pass lasted {last_ms:.1f} ms, not {step_delay}")
        check(abs(duration_ms - 64 * step_delay) < 0.01 * 64 * step_delay,
              f"the {name} sweep lasted {duration_ms:.1f} ms, not {64 * step_delay} ms within 1%")


# ---- a machine without SDL2

def sdl_library_files():
    """The files of SDL2 a program of any of the machine's architectures
    would load: those in the loader's cache and in each multiarch folder."""
    found = subprocess.run(["/sbin/ldconfig", "-p"], capture_output=True, text=True).stdout
    named = [line.split("=>")[1].strip() for line in found.splitlines() if "libSDL2-2.0.so.0" in line and "=>" in line]
    named += glob.glob("/usr/lib/*/libSDL2-2.0.so.0") + glob.glob("/lib/*/libSDL2-2.0.so.0")
    return sorted({os.path.realpath(name) for name in named})


def without_sdl(command):
    """A shell command in a mount namespace of its own, /dev/null over every SDL2 library file."""
    files = sdl_library_files()
    check(files, "SDL2 is not installed here, so there is nothing to hide")
    mounts = "; ".join(f"mount --bind /dev/null {shlex.quote(f)}" for f in files)
    unshare = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-r", "-m"]
    return [*unshare, "sh", "-c", f"{mounts} && exec {command}"]


def cases_in(namespace):
    """A script's cases: each function case_NAME, by NAME with dashes."""
    return {name[len("case_"):].replace("_", "-"): fn for name, fn in namespace.items() if name.startswith("case_")}


def cases_listed(cases):
    """Whether the script was asked for its cases (`--list`, the build's
    list, which it then prints)."""
    if sys.argv[1:] != ["--list"]:
        return False
    print(";".join(sorted(cases)))
    return True


def run_program_case(cases, folder_prefix):
    """What a script of cases on one show program does when run:
    `--list` prints the build's list of cases; otherwise
    `--selfshow PROGRAM`, `--target KIND` (its kind of picture, linux if
    not given) and the picture arguments, then one case, run in a folder of
    its own. A sanitizer build's reports go to files there, as the
    cases read the show's standard error and terminal, and are printed
    when the case fails. Returns the exit code."""
    if cases_listed(cases):
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("--selfshow", required=True)
    parser.add_argument("--target", default="linux", help="the program's kind of picture")
    add_picture_arguments(parser)
    parser.add_argument("case", choices=sorted(cases))
    args = parser.parse_args()
    load_constants(args.constants)
    folder = tempfile.mkdtemp(prefix=folder_prefix)
    reports = os.path.join(folder, "sanitizer")
    os.environ["ASAN_OPTIONS"] = f"detect_leaks=0:log_path={reports}"
    os.environ["UBSAN_OPTIONS"] = f"print_stacktrace=1:log_path={reports}"
    try:
        cases[args.case](args, folder)
    except Failure as failure:
        print(f"FAILED {args.case}: {failure}", file=sys.stderr)
        for report in sorted(glob.glob(reports + "*")):
            with open(report, encoding="utf-8", errors="replace") as f:
                print(f.read(), file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print(f"passed {args.case}")
    return 0
