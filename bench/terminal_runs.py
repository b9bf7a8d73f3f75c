#!/usr/bin/env python3
"""Whole runs of selfshow in a terminal: a local pseudo-terminal this script reads.

    bench/terminal_runs.py BUILD_DIR

BUILD_DIR is a release build holding selfshow and make_test_picture (bench/run
makes one). Prints a table; bench/run takes the rows from measure().

The show runs with no display on an 80×24 pseudo-terminal (half blocks in
24-bit colour); the script answers its question about the terminal as a
terminal without graphics would (and its status requests after each frame),
and reads what it writes, as fast as it can
or as a slow terminal would (50 kB a second, a slow link), stamping each
frame as it arrives. Measured, against 64 passes × stepDelay:

- the fade-in, from the first frame to the frame in the picture's own colours;
- the fade-out, from the key to leaving the alternate screen;
- the frames each fade took and the bytes a frame.
"""
import fcntl
import os
import pathlib
import pty
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

from figure_table import print_table

FADE_PASSES = 64
DEVICE_ATTRIBUTES = b"\x1b[c"
ANSWER = b"\x1b[?62;22c"  # a VT220-like terminal: no sixel, no kitty
STATUS_REQUEST, STATUS_OK = b"\x1b[5n", b"\x1b[0n"
FIRST_ROW = b"\x1b[1;9H"  # where every frame starts on 80x24: the picture's first cell
SHOWN = b"48;2;255;130;4"  # the top left quadrant in its own colour
LEAVE = b"\x1b[?1049l"


class TerminalRun:
    """One run of a picture on a pseudo-terminal, read at `bytes_per_s` (None: at once)."""

    def __init__(self, picture, bytes_per_s=None):
        self.bytes_per_s = bytes_per_s
        pid, fd = pty.fork()
        if pid == 0:
            env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            env.update(TERM="xterm-256color", COLORTERM="truecolor")
            os.execve(picture, [picture], env)
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("4H", 24, 80, 0, 0))
        self.pid, self.fd = pid, fd
        self.data = bytearray()
        self.stamps = []  # (time, length of data then)
        self.attributes_answered = self.statuses_answered = 0

    def pump(self, until, timeout=30.0, must=True):
        """Reads until until(self) is true (or, without `must`, for `timeout` seconds)."""
        deadline = time.monotonic() + timeout
        while not until(self):
            if time.monotonic() > deadline:
                if must:
                    raise TimeoutError("the show stopped writing")
                break
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if not ready:
                continue
            try:
                chunk = os.read(self.fd, 4096 if self.bytes_per_s else 65536)
            except OSError:
                break
            if not chunk:
                break
            if self.bytes_per_s:
                time.sleep(len(chunk) / self.bytes_per_s)
            self.data += chunk
            # Answered as a terminal answers, once all before is drawn.
            if self.data.count(DEVICE_ATTRIBUTES) > self.attributes_answered:
                os.write(self.fd, ANSWER)
                self.attributes_answered += 1
            for _ in range(self.data.count(STATUS_REQUEST) - self.statuses_answered):
                os.write(self.fd, STATUS_OK)
                self.statuses_answered += 1
            self.stamps.append((time.monotonic(), len(self.data)))
        return time.monotonic()

    def frames_between(self, start, end):
        return self.data.count(FIRST_ROW, start, end)

    def finish(self):
        self.pump(lambda run: False, timeout=10, must=False)
        _, status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status)


def time_of(run, offset):
    """When the byte at `offset` arrived."""
    for stamp, length in run.stamps:
        if length > offset:
            return stamp
    return run.stamps[-1][0]


def one_run(picture, bytes_per_s):
    run = TerminalRun(picture, bytes_per_s)
    run.pump(lambda r: r.data.find(SHOWN) >= 0)
    first = run.data.find(FIRST_ROW)
    shown = run.data.find(SHOWN)
    fade_in = time_of(run, shown) - time_of(run, first)
    frames_in = run.frames_between(first, shown) + 1
    run.pump(lambda r: False, timeout=0.3, must=False)  # the key wait: nothing more comes
    mark = len(run.data)
    key_at = time.monotonic()
    os.write(run.fd, b"x")
    run.pump(lambda r: r.data.find(LEAVE, mark) >= 0)
    left = run.data.find(LEAVE, mark)
    fade_out = time_of(run, left) - key_at
    frames_out = run.frames_between(mark, left)
    code = run.finish()
    if code != 0:
        raise RuntimeError(f"the show ended with {code}")
    frame_bytes = (left - first) / max(1, frames_in + frames_out)
    return fade_in * 1000, fade_out * 1000, frames_in, frames_out, frame_bytes


def measure(build):
    """Rows of (measurement, figure, beside, ratio)."""
    build = pathlib.Path(build)
    selfshow = build / "programs/selfshow"
    maker = build / "tests/tools/make_test_picture"
    for needed in (selfshow, maker):
        if not needed.exists():
            raise FileNotFoundError(f"{needed} is not built")
    rows = []
    with tempfile.TemporaryDirectory(prefix="selfshow-terminal-bench-") as work:
        for step_delay in (1, 10):
            picture = os.path.join(work, f"fade{step_delay}")
            subprocess.run([str(maker), "--target", "linux", "--program", str(selfshow), "--pattern", "quadrants",
                            "-o", picture, "fadeInFlag=1", "fadeOutFlag=1", f"stepDelay={step_delay}"], check=True)
            os.chmod(picture, 0o755)
            nominal = FADE_PASSES * step_delay
            for reader, bytes_per_s in (("a fast terminal", None), ("a terminal reading 50 kB/s", 50_000)):
                runs = [one_run(picture, bytes_per_s) for _ in range(3)]
                fade_in = statistics.median(r[0] for r in runs)
                fade_out = statistics.median(r[1] for r in runs)
                frames = statistics.median(r[2] + r[3] for r in runs)
                frame_bytes = statistics.median(r[4] for r in runs)
                where = f"stepDelay {step_delay} ms, {reader}"
                rows.append((f"terminal fade-in, {where}", f"{fade_in:.1f} ms", f"{nominal} ms",
                             f"{fade_in / nominal:.3f}"))
                rows.append((f"terminal fade-out, {where}", f"{fade_out:.1f} ms", f"{nominal} ms",
                             f"{fade_out / nominal:.3f}"))
                rows.append((f"terminal frames of both fades, {where}", f"{frames:.0f} frames, "
                             f"{frame_bytes / 1000:.1f} kB a frame (80x24)", f"{2 * FADE_PASSES} passes",
                             f"{frames / (2 * FADE_PASSES):.2f}"))
    return rows


def main():
    rows = measure(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
    print_table(rows)


if __name__ == "__main__":
    main()
