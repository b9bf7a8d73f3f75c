#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later (measures veldran)
"""veldran's measurements: the time and memory to make a picture from JPEGs
of 1 to 96 megapixels beside ImageMagick + pngquant and from PNGs of 24 and
96 megapixels beside vips + pngquant, the preview GIF's size
beside gifsicle's, and the picture's quality beside pngquant's.

    bench/veldran_runs.py BUILD_DIR

BUILD_DIR holds veldran, selfshow and veldran_quality (bench/run makes one).

- Time: wall-clock median of 5 runs of `veldran make` on a photo-like
  6000x4000 JPEG (drawn by veldran_quality: gradients, texture, grain), with
  its peak memory (ru_maxrss).
- The quantizer alone: PSNR of the picture as the display shows it, against
  the same image resized as veldran resizes it (before quantizing), beside
  pngquant on that resized image at 255 colours, searching its hardest
  (--speed 1), its colours shown at their nearest DAC level, as the show
  would show them. Both dither fully. Goal: +0.0 dB or more.
- The whole pipeline: PSNR of the picture of six photographs (Debian's
  python3-skimage carries them), each whole on the screen, against
  references neither veldran nor the peer made: vips's Lanczos resize to
  320x200, in sRGB and in linear light; beside ImageMagick's Lanczos resize
  piped into pngquant 255 --speed 1, at the DAC's levels.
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
    selfshow = _program(build, "programs/selfshow")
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
        subprocess.run(["pngquant", "255", "--speed", "1", "--floyd=1", "--force", "--output", theirs, reference],
                       check=True)
        ours_db, theirs_db = _psnr(quality, reference, picture), _psnr(quality, reference, theirs)
    return scale_rows(veldran, selfshow, quality) + png_rows(veldran, selfshow, quality) + pipeline_rows(
        veldran, selfshow, quality) + [
        gif_row(veldran, selfshow)] + [
        ("veldran make, 6000×4000 JPEG", f"{statistics.median(times):.2f} s (median of {RUNS})",
         f"peak memory {peak_mib:.0f} MiB", "—"),
        ("the quantizer alone: picture PSNR vs the source as veldran resizes it", f"{ours_db:.2f} dB",
         f"pngquant 255 --speed 1 at the DAC's levels: {theirs_db:.2f} dB",
         f"{ours_db - theirs_db:+.2f} dB"),
    ]


SIZES = [(1200, 900), (3000, 2000), (6000, 4000), (12000, 8000)]  # 1, 6, 24 and 96 megapixels


def _timed(command, env=None):
    """Wall-clock seconds and peak memory (MiB) of one run of `command`."""
    started = time.monotonic()
    run = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(run.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{command[0]} ended with {os.waitstatus_to_exitcode(status)}")
    return time.monotonic() - started, usage.ru_maxrss / 1024


def _median_run(command, env=None):
    runs = [_timed(command, env) for _ in range(RUNS)]
    return statistics.median(t for t, _ in runs), max(m for _, m in runs)


def scale_rows(veldran, selfshow, quality):
    """veldran make beside ImageMagick's resize (decoding a JPEG at the DCT
    scale its size asks for) piped into pngquant 255, each on one thread, at
    1, 6, 24 and 96 megapixels: the time and peak memory of each, in one run.
    Goals: at most 0.6 times the pipeline's time from 6 MP up, under 64 MiB at 96 MP."""
    one_thread = dict(os.environ, OMP_NUM_THREADS="1", MAGICK_THREAD_LIMIT="1")
    rows = []
    with tempfile.TemporaryDirectory(prefix="veldran-scale-") as folder:
        picture, quantized = os.path.join(folder, "picture"), os.path.join(folder, "q.png")
        for width, height in SIZES:
            photo = os.path.join(folder, f"{width}x{height}.jpg")
            subprocess.run([quality, "source", photo, str(width), str(height)], check=True)
            ours, our_peak = _median_run([veldran, "make", photo, "-o", picture, "--program", selfshow, "--force"])
            pipeline = (f"convert -define jpeg:size=640x480 '{photo}' -resize 320x240 -depth 8 png:- | "
                        f"pngquant 255 --force --output '{quantized}' -")
            theirs, their_peak = _median_run(["sh", "-c", pipeline], one_thread)
            megapixels = width * height / 1e6
            rows.append((f"make, {megapixels:.0f} MP JPEG vs ImageMagick resize + pngquant 255",
                         f"{ours:.2f} s, {our_peak:.0f} MiB", f"{theirs:.2f} s, {their_peak:.0f} MiB",
                         f"{ours / theirs:.2f}× the time"))
    return rows


PNG_SIZES = [(6000, 4000), (12000, 8000)]  # 24 and 96 megapixels


def png_rows(veldran, selfshow, quality):
    """veldran make on a photo-like PNG beside `vips thumbnail` to 320x240
    piped into pngquant 255, each on one thread, at 24 and 96 megapixels.
    Goals: at most the pipeline's time, under 64 MiB at any size."""
    if shutil.which("vips") is None:
        return [("make, PNG vs vips thumbnail + pngquant 255", "vips is missing", "run scripts/install-deps.sh", "—")]
    # vips starts threads whatever VIPS_CONCURRENCY says, so both run pinned
    # to one core.
    pinned = ["taskset", "-c", str(min(os.sched_getaffinity(0)))]
    one_thread = dict(os.environ, OMP_NUM_THREADS="1", VIPS_CONCURRENCY="1")
    rows = []
    with tempfile.TemporaryDirectory(prefix="veldran-png-") as folder:
        picture, quantized = os.path.join(folder, "picture"), os.path.join(folder, "q.png")
        for width, height in PNG_SIZES:
            jpeg, photo = os.path.join(folder, "photo.jpg"), os.path.join(folder, f"{width}x{height}.png")
            subprocess.run([quality, "source", jpeg, str(width), str(height)], check=True)
            subprocess.run(["vips", "copy", jpeg, photo], check=True)
            ours, our_peak = _median_run(pinned + [veldran, "make", photo, "-o", picture, "--program", selfshow,
                                                   "--force"])
            pipeline = (f"vips thumbnail '{photo}' '{folder}/t.png' 320 --height 240 && "
                        f"pngquant 255 --force --output '{quantized}' '{folder}/t.png'")
            theirs, their_peak = _median_run(pinned + ["sh", "-c", pipeline], one_thread)
            rows.append((f"make, {width * height / 1e6:.0f} MP PNG vs vips thumbnail + pngquant 255",
                         f"{ours:.2f} s, {our_peak:.0f} MiB", f"{theirs:.2f} s, {their_peak:.0f} MiB",
                         f"{ours / theirs:.2f}× the time, {our_peak / their_peak:.2f}× the memory"))
    return rows


PHOTOGRAPHS = ["astronaut.png", "coffee.png", "chelsea.png", "hubble_deep_field.jpg", "rocket.jpg",
               "motorcycle_left.png"]


def _photographs(folder):
    """The photographs out of Debian's python3-skimage, unpacked in folder."""
    subprocess.run(["apt-get", "download", "python3-skimage"], cwd=folder, check=True, capture_output=True)
    package = next(pathlib.Path(folder).glob("python3-skimage_*.deb"))
    subprocess.run(["dpkg-deb", "-x", str(package), os.path.join(folder, "package")], check=True)
    data = pathlib.Path(folder) / "package/usr/lib/python3/dist-packages/skimage/data"
    return [str(data / name) for name in PHOTOGRAPHS]


def _vips_reference(photo, out, linear):
    """photo resized by vips (Lanczos 3) to the whole screen, 320x200, in sRGB
    or in linear light."""
    width, height = (int(subprocess.run(["vipsheader", "-f", field, photo], check=True, capture_output=True,
                                        text=True).stdout) for field in ("width", "height"))

    def resize(source, target):
        subprocess.run(["vips", "resize", source, target, str(320 / width), "--vscale", str(200 / height)], check=True)

    if not linear:
        resize(photo, out)
        return
    lin, shrunk = out + ".lin.v", out + ".shrunk.v"
    subprocess.run(["vips", "colourspace", photo, lin, "scrgb"], check=True)
    resize(lin, shrunk)
    subprocess.run(["vips", "colourspace", shrunk, out, "srgb"], check=True)


def pipeline_rows(veldran, selfshow, quality):
    """The whole pipeline's picture of each photograph against independent
    references, beside ImageMagick + pngquant; veldran's resize works in
    linear light, so the linear reference is the one that measures its aim."""
    if shutil.which("vips") is None:
        return [("whole pipeline vs independent references", "vips is missing", "run scripts/install-deps.sh", "—")]
    rows = []
    with tempfile.TemporaryDirectory(prefix="veldran-pipeline-") as folder:
        photos = _photographs(folder)
        picture, theirs = os.path.join(folder, "picture"), os.path.join(folder, "theirs.png")
        for linear in (False, True):
            ours_db, theirs_db = [], []
            for photo in photos:
                reference = os.path.join(folder, "reference.png")
                _vips_reference(photo, reference, linear)
                subprocess.run([veldran, "make", photo, "-o", picture, "--fit", "stretch", "--program", selfshow,
                                "--force", "--quiet"], check=True)
                pipeline = (f"convert '{photo}' -filter Lanczos -resize '320x200!' -depth 8 png:- | "
                            f"pngquant 255 --speed 1 --floyd=1 --force --output '{theirs}' -")
                subprocess.run(["sh", "-c", pipeline], check=True)
                ours_db.append(_psnr(quality, reference, picture))
                theirs_db.append(_psnr(quality, reference, theirs))
            differences = [o - t for o, t in zip(ours_db, theirs_db)]
            space = "linear light" if linear else "sRGB"
            rows.append((f"whole pipeline PSNR vs vips Lanczos in {space}, {len(photos)} photographs",
                         f"{min(ours_db):.2f}–{max(ours_db):.2f} dB",
                         f"ImageMagick Lanczos + pngquant 255: {min(theirs_db):.2f}–{max(theirs_db):.2f} dB",
                         f"{min(differences):+.2f} to {max(differences):+.2f} dB"))
    return rows


def gif_row(veldran, selfshow):
    """The demo's preview GIF beside gifsicle -O3 of the same frames. Goal: at
    most 1.1 times."""
    if shutil.which("gifsicle") is None:
        return ("preview GIF vs gifsicle -O3", "gifsicle is missing", "run scripts/install-deps.sh", "—")
    with tempfile.TemporaryDirectory(prefix="veldran-gif-") as folder:
        demo, gif, optimised = (os.path.join(folder, name) for name in ("demo", "demo.gif", "o3.gif"))
        subprocess.run([veldran, "demo", "-o", demo, "--program", selfshow], check=True)
        subprocess.run([veldran, "preview", demo, "-o", gif], check=True)
        subprocess.run(["gifsicle", "-O3", "--no-warnings", gif, "-o", optimised], check=True)
        ours, theirs = os.path.getsize(gif), os.path.getsize(optimised)
    return ("preview GIF of the demo (640×480) vs gifsicle -O3", f"{ours / 1e6:.2f} MB", f"{theirs / 1e6:.2f} MB",
            f"{ours / theirs:.2f}×")


if __name__ == "__main__":
    for row in measure(sys.argv[1] if len(sys.argv) > 1 else "build-bench"):
        print(" | ".join(row))
