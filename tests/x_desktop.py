"""A private X desktop: Xvfb on a display it picks itself, with openbox on it.

    from x_desktop import XDesktop
    with XDesktop(1280, 720) as x:
        subprocess.run([...], env=x.env)
        x.xdotool("key", "a")
        colour = x.screen().at(10, 10)

Full screen needs a window manager, as on any real desktop, so every program
run here behaves as it does for its users. Every wait is bounded, and the
server and the window manager go away on leaving the with block.
"""

import os
import select
import shutil
import struct
import subprocess
import time

from end_to_end import Failure, end_process


def poll(what, timeout, probe, interval=0.05):
    """Calls probe until it returns something true; that is the result."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class XDesktop:
    """with XDesktop(width, height) as x: x.env runs programs on a fresh X server."""

    def __init__(self, width=1280, height=720, env=None, depth=24):
        self.width, self.height, self.depth = width, height, depth
        self.base_env = dict(os.environ if env is None else env)
        self.processes = []

    def __enter__(self):
        for tool in ("Xvfb", "openbox", "xdotool", "xwd"):
            if shutil.which(tool) is None:
                raise Failure(f"{tool} is missing: run scripts/install-deps.sh")
        read_end, write_end = os.pipe()
        try:
            self._start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.width}x{self.height}x{self.depth}",
                         "-nolisten", "tcp", "-br", "-noreset"], pass_fds=(write_end,))
        finally:
            os.close(write_end)
        try:
            number = self._read_display(read_end)
        finally:
            os.close(read_end)
        self.display = ":" + number
        self.env = dict(self.base_env, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        self._start(["openbox", "--sm-disable"], env=self.env)
        # openbox is up once it answers for the desktop it manages.
        try:
            poll("openbox", 15, lambda: subprocess.run(["xdotool", "get_desktop"], env=self.env,
                                                       capture_output=True).returncode == 0)
        except Failure:
            self.__exit__(None, None, None)
            raise
        return self

    def _read_display(self, read_end):
        """Xvfb writes the display's number once it takes connections."""
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                self.__exit__(None, None, None)
                raise Failure("Xvfb did not start")
            number += chunk
        return number.decode().strip()

    def _start(self, command, env=None, pass_fds=()):
        self.processes.append(subprocess.Popen(command, env=env, pass_fds=pass_fds, stdin=subprocess.DEVNULL,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            end_process(process)
        self.processes = []
        return False

    def run(self, *command):
        subprocess.run(command, env=self.env, check=True, capture_output=True, timeout=30)

    def xdotool(self, *args):
        self.run("xdotool", *args)

    def keyboard_layout(self, layout, variant=""):
        """The server's keyboard as setxkbmap sets it (us, de, ru, cz ...)."""
        self.run("setxkbmap", "-layout", layout, *(["-variant", variant] if variant else []))

    def screen(self):
        """The root window's pixels, through xwd. A capture can fail while
        windows come and go under it (an X error); it is taken again."""
        def capture():
            result = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True, timeout=30)
            return result.stdout if result.returncode == 0 else None
        return XwdImage(poll("a screen capture with xwd", 10, capture))


class XwdImage:
    """An xwd capture of 24 or 32 bits a pixel; at(x, y) gives (r, g, b)."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        (header_size, _version, _format, _depth, self.width, self.height, _xoffset, byte_order,
         _unit, _bit_order, _pad, bits_per_pixel, self.bytes_per_line, _class,
         self.red_mask, self.green_mask, self.blue_mask, _bits, _entries, colors) = header[:20]
        if bits_per_pixel not in (24, 32):
            raise Failure(f"xwd gave {bits_per_pixel} bits per pixel")
        self.pixel_bytes = bits_per_pixel // 8
        self.byte_order = "little" if byte_order == 0 else "big"
        self.pixels = data[header_size + 12 * colors:]

    @staticmethod
    def _channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    def at(self, x, y):
        at = y * self.bytes_per_line + self.pixel_bytes * x
        value = int.from_bytes(self.pixels[at:at + self.pixel_bytes], self.byte_order)
        return (self._channel(value, self.red_mask), self._channel(value, self.green_mask),
                self._channel(value, self.blue_mask))
