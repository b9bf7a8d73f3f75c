#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later (measures veldran)
"""veldran's time and peak memory on the largest images it takes (10000x10000,
its cap of 100 megapixels) in every format it reads, and on hostile files:
images padded to 1 GiB, a progressive CMYK JPEG with 400 MB after its end,
a JPEG of 10,000 scans, headers of 10000x10000 with no pixels behind them,
the small files made to cost a gigabyte of tests/tools/hostile_images.py,
a PNG signature and 1 GB (and 1.2 GB) of zeros on standard input, and the
preview of a noisy picture with the longest fades at its largest scale and
longest hold.

    bench/veldran_limits.py BUILD_DIR [FOLDER]

Needs vips (libvips-tools) to draw the image and write it as PNG, JPEG,
TIFF, WebP and GIF; the other formats are written here.
FOLDER (default: a temporary one) keeps the files between runs. Goal: no
input past 256 MiB or 10 s.
"""
import os
import pathlib
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "tools"))
import hostile_images  # noqa: E402

SIDE = 10000
GOAL_MIB, GOAL_S = 256, 10


def _rows(raw):
    """The 10000x10000 image's rows of RGB bytes, from the top."""
    with open(raw, "rb") as f:
        while row := f.read(SIDE * 3):
            yield row


def _write_sources(folder):
    """The image in each format, written once: a small pattern drawn here,
    enlarged by vips (with its detail kept by the grain added here) and
    written by vips or, for the formats it does not write, from its raw rows."""
    files = {fmt: folder / f"cap.{fmt}" for fmt in ("ppm", "bmp", "tga", "qoi", "pcx", "png", "jpg", "tif", "webp",
                                                     "gif")}
    if all(path.exists() for path in files.values()):
        return files
    small = 1000
    pattern = bytearray(small * small * 3)
    for y in range(small):
        for x in range(small):
            at = 3 * (y * small + x)
            pattern[at:at + 3] = bytes((x * 255 // small, y * 255 // small, (x * 7 + y * 13) % 256))
    (folder / "small.ppm").write_bytes(b"P6\n%d %d\n255\n" % (small, small) + pattern)
    subprocess.run(["vips", "resize", str(folder / "small.ppm"), str(files["ppm"]), str(SIDE // small)], check=True)
    raw = folder / "cap.rgb"
    subprocess.run(["vips", "rawsave", str(files["ppm"]), str(raw)], check=True)
    row_bytes = SIDE * 3
    with open(files["bmp"], "wb") as out:  # 24 bits, rows from the top (a negative height)
        out.write(b"BM" + struct.pack("<IHHI", 54 + row_bytes * SIDE, 0, 0, 54))
        out.write(struct.pack("<IiiHHIIiiII", 40, SIDE, -SIDE, 1, 24, 0, row_bytes * SIDE, 2835, 2835, 0, 0))
        for row in _rows(raw):
            bgr = bytearray(row)
            bgr[0::3], bgr[2::3] = row[2::3], row[0::3]
            out.write(bgr)
    with open(files["tga"], "wb") as out:  # 32 bits, rows from the top
        out.write(struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIDE, SIDE, 32, 0x28))
        for row in _rows(raw):
            bgra = bytearray(b"\xff" * (SIDE * 4))
            bgra[0::4], bgra[1::4], bgra[2::4] = row[2::3], row[1::3], row[0::3]
            out.write(bgra)
    with open(files["qoi"], "wb") as out:  # every pixel a QOI_OP_RGB
        out.write(b"qoif" + struct.pack(">IIBB", SIDE, SIDE, 3, 0))
        for row in _rows(raw):
            ops = bytearray(b"\xfe" * (SIDE * 4))
            ops[1::4], ops[2::4], ops[3::4] = row[0::3], row[1::3], row[2::3]
            out.write(ops)
        out.write(b"\0" * 7 + b"\1")
    below_c0 = bytes(min(v, 0xBF) for v in range(256))  # such bytes stand for themselves
    with open(files["pcx"], "wb") as out:
        out.write(struct.pack("<BBBBHHHHHH", 10, 5, 1, 8, 0, 0, SIDE - 1, SIDE - 1, 72, 72) + bytes(48))
        out.write(struct.pack("<BBHH", 0, 3, SIDE, 1) + bytes(58))
        for row in _rows(raw):
            out.write((row[0::3] + row[1::3] + row[2::3]).translate(below_c0))
    raw.unlink()
    ppm = str(files["ppm"])
    subprocess.run(["vips", "copy", ppm, f"{files['png']}[compression=1]"], check=True)
    subprocess.run(["vips", "copy", ppm, f"{files['jpg']}[Q=90]"], check=True)
    subprocess.run(["vips", "copy", ppm, f"{files['tif']}[compression=deflate]"], check=True)
    subprocess.run(["vips", "copy", ppm, f"{files['webp']}[Q=80]"], check=True)
    subprocess.run(["vips", "copy", ppm, str(files["gif"])], check=True)
    return files


def _hostile(folder, files):
    """Files made to cost: padding, trailing data, scans, missing pixels."""
    out = {}
    gib = 1 << 30

    def padded(name, source, size):
        path = folder / name
        if not path.exists():
            shutil.copyfile(source, path)
            with open(path, "r+b") as f:
                f.truncate(size)
        return path

    raw_tiff = folder / "raw.tif"  # 300 MB read once through: held only while read
    if not raw_tiff.exists():
        subprocess.run(["vips", "copy", str(files["ppm"]), f"{raw_tiff}[compression=none]"], check=True)
    out["TIFF 10000x10000 uncompressed, 300 MB"] = raw_tiff
    out["BMP padded to 1 GiB"] = padded("padded.bmp", files["bmp"], gib)
    out["QOI padded to 1 GiB"] = padded("padded.qoi", files["qoi"], gib)
    cmyk = folder / "cmyk.jpg"
    if not cmyk.exists():
        subprocess.run(["vips", "copy", f"{files['ppm']}", str(folder / "cmyk.v"), "--interpretation", "multiband"],
                       check=True)
        subprocess.run(["vips", "bandjoin_const", str(folder / "cmyk.v"), str(folder / "cmyk4.v"), "0"], check=True)
        subprocess.run(["vips", "copy", str(folder / "cmyk4.v"), f"{cmyk}[Q=90,interlace]", "--interpretation", "cmyk"],
                       check=True)
        with open(cmyk, "ab") as f:
            f.truncate(cmyk.stat().st_size + 400_000_000)
    out["progressive CMYK JPEG, 400 MB after its end"] = cmyk
    scans = folder / "scans.jpg"
    if not scans.exists():
        small = folder / "small.jpg"
        subprocess.run(["vips", "copy", f"{files['jpg']}[shrink=8]", f"{small}[Q=90,interlace]"], check=True)
        data = small.read_bytes()
        last = data.rfind(b"\xff\xda")
        scans.write_bytes(data[:-2] + data[last:-2] * 1000 + b"\xff\xd9")
    out["progressive JPEG of 1,000 scans"] = scans
    headers = {
        "TGA header of 10000x10000, 18 bytes": ("empty.tga", files["tga"], 18),
        "QOI header of 10000x10000, 14 bytes": ("empty.qoi", files["qoi"], 14),
        "PNG of 10000x10000, 100 bytes": ("empty.png", files["png"], 100),
    }
    for name, (file, source, size) in headers.items():
        path = folder / file
        if not path.exists():
            with open(source, "rb") as f:
                path.write_bytes(f.read(size))
        out[name] = path
    # A whole directory of 10000x10000 grey whose one strip lies past the end.
    tiff = folder / "empty.tif"
    entries = [(256, 4, SIDE), (257, 4, SIDE), (258, 3, 8), (262, 3, 1), (273, 4, 1_000_000), (278, 4, SIDE),
               (279, 4, SIDE * SIDE)]
    directory = struct.pack("<H", len(entries)) + b"".join(struct.pack("<HHII", *e[:2], 1, e[2]) for e in entries)
    tiff.write_bytes(b"II*\0" + struct.pack("<I", 8) + directory + b"\0" * 4)
    out[f"TIFF of 10000x10000, {tiff.stat().st_size} bytes"] = tiff
    return out


def _measure(command, feed=None):
    """Seconds, peak memory (MiB, by /usr/bin/time: a child forked from this
    script would inherit its peak), exit code and last line of standard error
    of a command, `feed` writing its standard input."""
    with tempfile.NamedTemporaryFile(mode="r") as report:
        started = time.monotonic()
        run = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report.name, *command],
                               stdin=subprocess.PIPE if feed else subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
        if feed:
            try:
                feed(run.stdin)
                run.stdin.close()
            except BrokenPipeError:
                pass
        err = run.stderr.read()
        code = run.wait()
        seconds = time.monotonic() - started
        peak_kib = int(report.read().split()[-1])
    message = err.decode(errors="replace").strip().splitlines()
    return seconds, peak_kib / 1024, code, message[-1] if message else ""


def _zeros_after_png_signature(total):
    def feed(pipe):
        pipe.write(b"\x89PNG\r\n\x1a\n")
        zeros = bytes(1 << 20)
        for _ in range(total >> 20):
            pipe.write(zeros)
    return feed


def _noisy_picture(veldran, selfshow, folder):
    """A picture of noise (the most a GIF frame can cost) with the longest
    fades: 61 passes each way at the longest step."""
    picture = folder / "noisy"
    if not picture.exists():
        noise = random.Random(1).randbytes(320 * 200 * 3)
        (folder / "noise.ppm").write_bytes(b"P6\n320 200\n255\n" + noise)
        subprocess.run([veldran, "make", str(folder / "noise.ppm"), "-o", str(picture), "--program", selfshow,
                        "--delay", "255", "--force"], check=True)
    return picture


def measure(build, folder=None):
    veldran = pathlib.Path(build) / "veldran/veldran"
    selfshow = pathlib.Path(build) / "programs/selfshow"
    for program in (veldran, selfshow):
        if not program.exists():
            raise FileNotFoundError(f"{program} is not built")
    if shutil.which("vips") is None:
        raise FileNotFoundError("vips is missing: run scripts/install-deps.sh")
    with tempfile.TemporaryDirectory(prefix="veldran-limits-") as scratch:
        where = pathlib.Path(folder or scratch)
        where.mkdir(parents=True, exist_ok=True)
        files = _write_sources(where)
        cases = {f"{fmt.upper()} 10000x10000": path for fmt, path in files.items()}
        cases.update(_hostile(where, files))
        for name, path in hostile_images.write_all(str(where)).items():
            what = hostile_images.HOSTILE[name][0]
            cases[f"{what}, {os.path.getsize(path):,} bytes"] = path
        picture = os.path.join(scratch, "picture")
        make = [str(veldran), "make", "-o", picture, "--program", str(selfshow), "--force"]
        runs = [(f"make, {name}", make + [str(image)], None) for name, image in cases.items()]
        for size, label in ((1 << 30, "1 GB"), (1200 << 20, "1.2 GB")):
            runs.append((f"make -, a PNG signature and {label} of zeros on standard input", make + ["-"],
                         _zeros_after_png_signature(size)))
        noisy = str(_noisy_picture(str(veldran), str(selfshow), where))
        preview = [str(veldran), "preview", noisy, "-o", os.path.join(scratch, "p.gif"), "--wav",
                   os.path.join(scratch, "p.wav"), "--force"]
        runs.append(("preview of a noisy picture, --scale 4 --hold 60000 (the largest)",
                     preview + ["--scale", "4", "--hold", "60000"], None))
        runs.append(("preview of a noisy picture, --scale 8 --hold 600000", preview + ["--scale", "8", "--hold",
                                                                                      "600000"], None))
        rows = []
        for name, command, feed in runs:
            seconds, peak, code, message = _measure(command, feed)
            met = "goal met" if peak <= GOAL_MIB and seconds <= GOAL_S else "past the goal"
            outcome = "done" if code == 0 else f"refused ({message[:90]})"
            if name.startswith("preview") and code == 0:
                sizes = [os.path.getsize(os.path.join(scratch, f)) for f in ("p.gif", "p.wav")]
                outcome = f"done ({sizes[0] / 1e6:.1f} MB GIF, {sizes[1] / 1e6:.1f} MB WAV)"
            rows.append((name, f"{seconds:.2f} s, {peak:.0f} MiB", outcome, met))
    return rows


if __name__ == "__main__":
    for row in measure(sys.argv[1] if len(sys.argv) > 1 else "build-bench", sys.argv[2] if len(sys.argv) > 2 else None):
        print(" | ".join(row))
