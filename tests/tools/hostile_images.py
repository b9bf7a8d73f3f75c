#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Small image files made to cost veldran far more than their size: each is
written here byte by byte, a few hundred kilobytes at most, for the tests
(tests/veldran/hostile_inputs.py) and the limits benchmark
(bench/veldran_limits.py) to run veldran on.

    hostile_images.py FOLDER     writes every one into FOLDER

Each entry: its file name, what it is, and what veldran must do with it:
a part of its refusal message, or None where it is made within the limits.
"""
import os
import struct
import sys
import zlib


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def _zeros_deflated(count):
    """count zero bytes, deflated, without holding them."""
    packer = zlib.compressobj(9)
    block = bytes(1 << 20)
    out = []
    while count > 0:
        out.append(packer.compress(block[:min(count, len(block))]))
        count -= min(count, len(block))
    out.append(packer.flush())
    return b"".join(out)


def interlaced_png(width, height):
    """An Adam7 PNG of RGBA zeros: every pass's rows, each with its filter byte."""
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    raw = 0
    for x0, y0, dx, dy in passes:
        columns = (width - x0 + dx - 1) // dx if width > x0 else 0
        rows = (height - y0 + dy - 1) // dy if height > y0 else 0
        if columns and rows:
            raw += rows * (1 + 4 * columns)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 1)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", _zeros_deflated(raw)) +
            _chunk(b"IEND", b""))


def _lzw_of_zeros(count, min_code_size=2):
    """GIF LZW codes for `count` pixels of index 0: a run of zeros is coded as
    codes for runs of 1, 2, 3... zeros, each added as it is first seen, the
    table cleared when it is full."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    bits, nbits, out = 0, 0, bytearray()

    def emit(code, size):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    size = min_code_size + 1
    emit(clear, size)
    next_code, longest = end + 1, 1  # the table holds runs of 1 to `longest` zeros
    run_code = {1: 0}
    while count > 0:
        run = min(count, longest)
        emit(run_code[run], size)
        count -= run
        if count == 0:
            break
        # The code after the one that filled the width is the first one wider
        # (a decoder adds each entry one code behind).
        if next_code >= (1 << size) and size < 12:
            size += 1
        if next_code == 4096:
            emit(clear, size)
            size, next_code, longest, run_code = min_code_size + 1, end + 1, 1, {1: 0}
            continue
        run_code[run + 1] = next_code  # the run and one more zero is new
        longest = run + 1
        next_code += 1
    emit(end, size)
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray([min_code_size])
    for at in range(0, len(out), 255):
        piece = out[at:at + 255]
        blocks += bytes([len(piece)]) + piece
    return bytes(blocks + b"\0")


def interlaced_gif(width, height):
    screen = struct.pack("<6sHHBBB", b"GIF89a", width, height, 0x81, 0, 0) + bytes(12)  # four black colours
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0x40)  # interlaced
    return screen + image + _lzw_of_zeros(width * height) + b"\x3b"


def one_strip_tiff(width, height):
    """A deflated RGB TIFF of zeros, the whole image one strip."""
    data = _zeros_deflated(width * height * 3)
    entries = [(256, 4, [width]), (257, 4, [height]), (258, 3, [8, 8, 8]), (259, 3, [8]), (262, 3, [2]),
               (273, 4, [8]), (277, 3, [3]), (278, 4, [height]), (279, 4, [len(data)])]
    directory_at = 8 + len(data)
    extra_at = directory_at + 2 + 12 * len(entries) + 4
    directory, extra = struct.pack("<H", len(entries)), b""
    for tag, kind, values in entries:
        packed = struct.pack("<%d%s" % (len(values), "H" if kind == 3 else "I"), *values)
        if len(packed) <= 4:
            field = packed.ljust(4, b"\0")
        else:  # too long to stand in the entry: after the directory
            field = struct.pack("<I", extra_at + len(extra))
            extra += packed
        directory += struct.pack("<HHI", tag, kind, len(values)) + field
    return b"II*\0" + struct.pack("<I", directory_at) + data + directory + bytes(4) + extra


def _jpeg_segment(marker, data):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(data) + 2) + data


def _exif_orientation(value):
    tiff = b"MM\0*" + struct.pack(">I", 8) + struct.pack(">H", 1) + struct.pack(">HHIHH", 0x112, 3, 1, value, 0) + \
        bytes(4)
    return _jpeg_segment(0xE1, b"Exif\0\0" + tiff)


def flat_jpeg(width, height, progressive, orientation):
    """A 4:2:0 JPEG of one flat grey with Huffman tables of one code each: every
    block a DC difference of 0 and at once its end, two bits a block. A
    progressive one holds only its first scan, which is enough for a decoder
    to set aside its coefficients."""
    quant = _jpeg_segment(0xDB, b"\0" + bytes([1] * 64))
    components = b"\x01\x22\x00\x02\x11\x00\x03\x11\x00"
    frame = _jpeg_segment(0xC2 if progressive else 0xC0, struct.pack(">BHHB", 8, height, width, 3) + components)
    one_code = bytes([1] + [0] * 15) + b"\0"  # one code of one bit, for the symbol 0
    tables = _jpeg_segment(0xC4, b"\x00" + one_code + b"\x10" + one_code)
    if progressive:
        scan = _jpeg_segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00" + b"\x00\x00\x00")  # DC first, all components
        data = bytes(16)
    else:
        scan = _jpeg_segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00" + b"\x00\x3f\x00")
        mcus = ((width + 15) // 16) * ((height + 15) // 16)
        data = bytes((mcus * 6 * 2 + 7) // 8)
    return b"\xff\xd8" + _exif_orientation(orientation) + quant + frame + tables + scan + data + b"\xff\xd9"


def _riff_chunk(kind, data):
    return kind + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def animated_webp(canvas):
    """A canvas of canvas × canvas with one frame of one transparent pixel, in
    lossless code whose five prefix codes each have one symbol, so that the
    pixel takes no bits."""
    bits, nbits = 0, 0

    def put(value, count):
        nonlocal bits, nbits
        bits |= value << nbits
        nbits += count

    put(0, 14), put(0, 14), put(1, 1), put(0, 3)  # 1×1, with alpha, version 0
    put(0, 1), put(0, 1), put(0, 1)  # no transform, no colour cache, no meta codes
    for _ in range(5):
        put(1, 1), put(0, 1), put(0, 1), put(0, 1)  # a simple code of one 1-bit symbol, 0
    lossless = b"\x2f" + bits.to_bytes((nbits + 7) // 8, "little")
    side = canvas - 1
    extended = struct.pack("<I", 0x12) + side.to_bytes(3, "little") + side.to_bytes(3, "little")  # animation, alpha
    animation = struct.pack("<IH", 0, 0)
    frame = bytes(6) + (0).to_bytes(3, "little") * 2 + (100).to_bytes(3, "little") + b"\0" + \
        _riff_chunk(b"VP8L", lossless)
    body = b"WEBP" + _riff_chunk(b"VP8X", extended) + _riff_chunk(b"ANIM", animation) + _riff_chunk(b"ANMF", frame)
    return b"RIFF" + struct.pack("<I", len(body)) + body


# name: (what it is, how it is written, a part of veldran's refusal or None)
HOSTILE = {
    "strip-10000.tif": ("TIFF 10000x10000 RGB, one deflate strip of zeros", lambda: one_strip_tiff(10000, 10000),
                        "rows of 10000 pixels in each strip"),
    "strip-65535.tif": ("TIFF 65535x959, one strip", lambda: one_strip_tiff(65535, 959),
                        "rows of 65535 pixels in each strip"),
    "progressive-8.jpg": ("progressive JPEG 65500x959, 4:2:0, EXIF orientation 8",
                          lambda: flat_jpeg(65500, 959, True, 8), "progressive JPEG image needs more than"),
    "baseline-6.jpg": ("baseline JPEG 65500x959, EXIF orientation 6", lambda: flat_jpeg(65500, 959, False, 6), None),
    "interlaced.png": ("interlaced PNG 65535x1439 RGBA of zeros", lambda: interlaced_png(65535, 1439),
                       "interlaced, needs"),
    "interlaced.gif": ("interlaced GIF 65535x1439", lambda: interlaced_gif(65535, 1439), "interlaced, needs"),
    "canvas.webp": ("animated WebP: a 10000x10000 canvas, one 1x1 frame", lambda: animated_webp(10000), None),
}


def write_all(folder):
    """Writes every hostile image into `folder` (once); returns their paths."""
    paths = {}
    for name, (_, make, _) in HOSTILE.items():
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(make())
        paths[name] = path
    return paths


if __name__ == "__main__":
    for written in write_all(sys.argv[1]).values():
        print(written, os.path.getsize(written))
