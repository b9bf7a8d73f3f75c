#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later (measures veldran)
"""veldran's measurements: the time to make a picture from a 6000x4000 JPEG,
and the picture's quality beside pngquant's.

    bench/veldran_runs.py BUILD_DIR

BUILD_DIR holds veldran, selfshow and veldran_quality (bench/run makes one).

- Time: wall-clock median of 5 runs of `veldran make` on a photo-like
  6000x4000 JPEG (drawn by veldran_quality: gradients, texture, grain), with
  its peak memory (ru_maxrss).
- Quality: PSNR of the picture as the display shows it, against the same
  image resized as veldran resizes it (before quantizing), beside pngquant on
  that resized image at 255 colours with --posterize 2 (its colours shown at
  their nearest DAC level, as the show would). Both search as hard
  (--speed 1) and dither fully.
"""
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 5


def _program(build, path):
    program = pathlib.Path(build) / path
    if not program.exists():
        raise FileNotFoundError(f"{program} is not built")
    return str(program)


def _psnr(quality, reference, other):
    return float(subprocess.run([quality, "psnr", reference, other], check=True, capture_output=True, text=True).stdout)


def measure(build):
    veldran = _program(build, "veldran/veldran")
    quality = _program(build, "bench/veldran_quality")
    selfshow = _program(build, "hosts/sdl/selfshow")
    if shutil.which("pngquant") is None:
        raise FileNotFoundError("pngquant is missing: run scripts/install-deps.sh")
    with tempfile.TemporaryDirectory(prefix="veldran-bench-") as folder:
        photo, picture = os.path.join(folder, "photo.jpg"), os.path.join(folder, "picture")
        subprocess.run([quality, "source", photo, "6000", "4000"], check=True)
        times, peaks = [], []
        for _ in range(RUNS):
            started = time.monotonic()
            run = subprocess.Popen([veldran, "make", photo, "-o", picture, "--program", selfshow, "--force"])
            _, status, usage = os.wait4(run.pid, 0)
            times.append(time.monotonic() - started)
            run.returncode = os.waitstatus_to_exitcode(status)
            if run.returncode != 0:
                raise RuntimeError(f"veldran make ended with {run.returncode}")
            peaks.append(usage.ru_maxrss / 1024)
        peak_mib = max(peaks)

        reference, theirs = os.path.join(folder, "reference.png"), os.path.join(folder, "pngquant.png")
        subprocess.run([quality, "reference", photo, reference], check=True)
        subprocess.run(["pngquant", "255", "--posterize", "2", "--speed", "1", "--floyd=1", "--force", "--output",
                        theirs, reference], check=True)
        ours_db, theirs_db = _psnr(quality, reference, picture), _psnr(quality, reference, theirs)
    return [
        ("veldran make, 6000×4000 JPEG", f"{statistics.median(times):.2f} s (median of {RUNS})",
         f"peak memory {peak_mib:.0f} MiB", "—"),
        ("veldran picture PSNR vs resized source", f"{ours_db:.2f} dB", f"pngquant 255 --posterize 2: {theirs_db:.2f} dB",
         f"{ours_db - theirs_db:+.2f} dB"),
    ]


if __name__ == "__main__":
    for row in measure(sys.argv[1] if len(sys.argv) > 1 else "build-bench"):
        print(" | ".join(row))
