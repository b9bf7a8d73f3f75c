#!/usr/bin/env python3
"""Whole runs of selfshow under Xvfb, each beside what it is measured against.

    bench/whole_runs.py BUILD_DIR [--desktop-cost]

BUILD_DIR is a release build holding selfshow, make_test_picture, sdl_floor, sdl_peer
and the constants the build writes (bench/run makes one). Prints a table;
bench/run takes the rows from measure(). With --desktop-cost, only the rows of
CPU per frame, start-up and memory.

- A fade of 64 passes at stepDelay 1, 10 and 100 ms against 64 x stepDelay:
  the fade-out, timed from the key (sent with xdotool once the picture is on
  screen) to the exit. The same time for the same picture without the fade
  (the key's way in, the switch back, the exit) is taken off.
- CPU of all threads per presented frame during a fade-in, beside sdl_peer
  (streams a 320x200 texture and presents it in one filtered pass, 60 times
  a second).
- Start-up, from exec to the first presented frame, beside sdl_peer and
  sdl_floor (opens a window, presents one frame).
- Peak memory (ru_maxrss) beside the same two.
- CPU used by all threads during a 3-second key wait.
- The stripped release size of selfshow against the block size, under which
  the bare program is refused.
"""
import json
import os
import pathlib
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from desktop import Desktop  # noqa: E402
from figure_table import print_table  # noqa: E402

FADE_PASSES = 64


class Run:
    """One program run whose first presented frame is awaited in its log."""

    def __init__(self, command, env, log):
        self.log = log
        log.unlink(missing_ok=True)
        env = dict(env, SELFSHOW_PRESENT_LOG=str(log))
        self.started = time.monotonic()  # CLOCK_MONOTONIC, as the log's stamps
        # The show's console lines ("^C") are not part of the table.
        quiet = [(os.POSIX_SPAWN_OPEN, fd, os.devnull, os.O_RDWR, 0) for fd in (0, 1, 2)]
        self.pid = os.posix_spawn(command[0], command, env, file_actions=quiet)
        self.status = None
        self.rusage = None

    def frames(self):
        """The moments (seconds on CLOCK_MONOTONIC) of the frames logged so far."""
        if not self.log.exists():
            return []
        lines = self.log.read_text().split("\n")[:-1]  # whole lines only
        return [int(line) / 1e6 for line in lines if line.strip().isdigit()]

    def nth_frame(self, n, timeout=20.0):
        """Seconds on CLOCK_MONOTONIC at which frame n (1 the first) was presented."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            frames = self.frames()
            if len(frames) >= n:
                return frames[n - 1]
            if self.status is None:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
                if pid:
                    self.status = status
                    raise RuntimeError(f"the program ended before presenting frame {n} (status {status})")
            time.sleep(0.0005)
        raise RuntimeError(f"frame {n} not presented in time")

    def first_frame(self, timeout=20.0):
        return self.nth_frame(1, timeout)

    def cpu_seconds(self):
        """CPU time of all the process's threads so far, from the scheduler's own accounts (ns)."""
        total = 0
        for task in pathlib.Path(f"/proc/{self.pid}/task").iterdir():
            try:
                total += int((task / "schedstat").read_text().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass  # a thread that ended meanwhile
        return total / 1e9

    def end(self, sig=None, timeout=30.0):
        """Sends sig (if any), waits for the exit and returns its moment."""
        if sig is not None:
            os.kill(self.pid, sig)
        deadline = time.monotonic() + timeout
        while True:
            pid, status, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                self.status, self.rusage = status, rusage
                return time.monotonic()
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                os.wait4(self.pid, 0)
                raise RuntimeError("the program did not end in time")
            time.sleep(0.0005)

    @property
    def exit_code(self):
        return os.waitstatus_to_exitcode(self.status)

    @property
    def peak_rss_kib(self):
        return self.rusage.ru_maxrss


def find_program(build, path):
    program = pathlib.Path(build) / path
    if not program.is_file():
        raise FileNotFoundError(f"{program} is not built")
    return program


class WholeRuns:
    def __init__(self, build, env, work):
        self.env = env
        self.work = pathlib.Path(work)
        self.selfshow = find_program(build, "programs/selfshow")
        self.floor = find_program(build, "bench/sdl_floor")
        self.peer = find_program(build, "bench/sdl_peer")
        self.writer = find_program(build, "tests/tools/make_test_picture")
        self.constants = json.loads(find_program(build, "constants/selfshow_constants.json").read_text())
        self.log = self.work / "present.log"

    def picture(self, fade_out, step_delay, fade_in=0):
        """A picture shown at once (or faded in), with or without a fade-out."""
        path = self.work / f"picture-{fade_in}-{fade_out}-{step_delay}"
        if not path.exists():
            subprocess.run([str(self.writer), "--target", "linux", "--program", str(self.selfshow), "--pattern",
                            "quadrants", "-o", str(path), f"fadeInFlag={fade_in}", f"fadeOutFlag={fade_out}",
                            f"stepDelay={step_delay}"], check=True)
            path.chmod(0o755)
        return path

    def run(self, program):
        return Run([str(program)], self.env, self.log)

    def key_to_exit(self, picture):
        """Seconds from a key, typed once the picture is on screen, to the exit."""
        run = self.run(picture)
        run.first_frame()
        time.sleep(0.3)  # the window manager gives the new window the focus
        typed = time.monotonic()
        subprocess.run(["xdotool", "key", "a"], env=self.env, check=True)
        ended = run.end()
        if run.exit_code != 0:
            raise RuntimeError(f"the key ended the show with {run.exit_code}, not 0")
        return ended - typed

    def fade_ms(self, step_delay, repeats):
        with_fade, without = [], []
        for _ in range(repeats):  # taken in turn, so that a change in the machine's load touches both alike
            with_fade.append(self.key_to_exit(self.picture(1, step_delay)))
            without.append(self.key_to_exit(self.picture(0, step_delay)))
        return (statistics.median(with_fade) - statistics.median(without)) * 1000

    def start_up(self, program, stop):
        """Ms from exec to the first frame, and peak memory in KiB, of one run."""
        run = self.run(program)
        shown_ms = (run.first_frame() - run.started) * 1000
        run.end(stop)
        return shown_ms, run.peak_rss_kib

    def start_up_beside(self, repeats):
        """Median start-up (ms) and highest peak memory (KiB) of selfshow, sdl_peer and sdl_floor."""
        show, peer, floor = [], [], []
        for _ in range(repeats):  # in turn, as the fades
            show.append(self.start_up(self.picture(0, 0), signal.SIGTERM))
            peer.append(self.start_up(self.peer, signal.SIGTERM))
            floor.append(self.start_up(self.floor, None))
        return [(statistics.median(t for t, _ in runs), max(p for _, p in runs)) for runs in (show, peer, floor)]

    def cpu_per_frame_ms(self, program, frames=30):
        """CPU of all threads per presented frame, over `frames` frames after the second."""
        run = self.run(program)
        run.nth_frame(2)
        before = run.cpu_seconds()
        run.nth_frame(2 + frames)
        used = run.cpu_seconds() - before
        run.end(signal.SIGTERM)
        return used * 1000 / frames

    def frame_cpu_beside_peer(self, repeats):
        """Median CPU per frame (ms) of selfshow during a fade-in (a new palette
        every 10 ms, presented once a refresh) and of sdl_peer."""
        show, peer = [], []
        for _ in range(repeats):
            show.append(self.cpu_per_frame_ms(self.picture(0, 10, fade_in=1)))
            peer.append(self.cpu_per_frame_ms(self.peer))
        return statistics.median(show), statistics.median(peer)

    def key_wait_cpu_ms(self, seconds=3.0):
        run = self.run(self.picture(0, 0))
        run.first_frame()
        time.sleep(0.2)  # let the first frame's work settle
        before = run.cpu_seconds()
        time.sleep(seconds)
        used = run.cpu_seconds() - before
        run.end(signal.SIGTERM)
        return used * 1000

    def stripped_size(self):
        stripped = self.work / "selfshow.stripped"
        subprocess.run(["strip", "-o", str(stripped), str(self.selfshow)], check=True)
        return stripped.stat().st_size


def desktop_cost_rows(runs):
    """What the desktop costs beside sdl_peer: CPU per frame, start-up, peak memory."""
    rows = []
    show_frame, peer_frame = runs.frame_cpu_beside_peer(5)
    rows.append(("CPU per presented frame during a fade (goal: at most 1.05x the peer)", f"{show_frame:.2f} ms",
                 f"sdl_peer {peer_frame:.2f} ms", f"{show_frame / peer_frame:.3f}"))
    (show_ms, show_kib), (peer_ms, peer_kib), (floor_ms, floor_kib) = runs.start_up_beside(11)
    rows.append(("start-up, exec to first presented frame (goal: at most 1.05x the peer)", f"{show_ms:.1f} ms",
                 f"sdl_peer {peer_ms:.1f} ms, sdl_floor {floor_ms:.1f} ms", f"{show_ms / peer_ms:.2f}"))
    rows.append(("peak memory, ru_maxrss (goal: at most 1.02x the peer)", f"{show_kib / 1024:.1f} MiB",
                 f"sdl_peer {peer_kib / 1024:.1f} MiB, sdl_floor {floor_kib / 1024:.1f} MiB",
                 f"{show_kib / peer_kib:.3f}"))
    return rows


def measure_desktop_cost(build):
    """The desktop's rows alone, for a quicker look after a change to its presenting."""
    with tempfile.TemporaryDirectory(prefix="selfshow-bench-") as work, Desktop() as env:
        return desktop_cost_rows(WholeRuns(build, env, work))


def measure(build):
    """Rows of (measurement, figure, beside, ratio)."""
    rows = []
    with tempfile.TemporaryDirectory(prefix="selfshow-bench-") as work, Desktop() as env:
        runs = WholeRuns(build, env, work)
        for step_delay, repeats in ((1, 15), (10, 7), (100, 3)):
            fade = runs.fade_ms(step_delay, repeats)
            nominal = FADE_PASSES * step_delay
            rows.append((f"fade of 64 passes, stepDelay {step_delay} ms", f"{fade:.1f} ms", f"{nominal} ms",
                         f"{fade / nominal:.3f}"))
        rows += desktop_cost_rows(runs)
        cpu = runs.key_wait_cpu_ms()
        rows.append(("CPU during a 3 s key wait (goal: under 0.1% of a core)", f"{cpu:.1f} ms", "3000 ms",
                     f"{cpu / 3000:.4f}"))
        size = runs.stripped_size()
        block_size = runs.constants["block_size"]
        rows.append(("selfshow, stripped release", f"{size:,} bytes", f"limit {block_size:,} bytes",
                     f"{size / block_size:.3f}"))
    return rows


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--desktop-cost"):
        sys.exit("usage: bench/whole_runs.py BUILD_DIR [--desktop-cost]")
    print_table(measure_desktop_cost(sys.argv[1]) if len(sys.argv) == 3 else measure(sys.argv[1]))
