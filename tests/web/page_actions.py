"""What a page offers on top of its browser's evaluate, the same in every
browser."""

import base64
import struct
import time
import zlib


# WebDriver's codes for the keys that type nothing, and for the modifiers.
WEBDRIVER_KEYS = {"Enter": "\ue006", "Pause": "\ue00b", "F1": "\ue031", "ArrowUp": "\ue013", "Numpad8": "\ue022",
                  "Space": " "}
WEBDRIVER_MODIFIERS = [(1, "\ue00a"), (2, "\ue009"), (4, "\ue03d"), (8, "\ue008")]  # Alt, Ctrl, Meta, Shift


def webdriver_key_actions(code, modifiers, text):
    """One press and release as WebDriver's key actions, the modifiers held
    around it (`modifiers` as chromium.py's key takes them)."""
    value = text or WEBDRIVER_KEYS[code]
    held = [k for bit, k in WEBDRIVER_MODIFIERS if modifiers & bit]
    return ([{"type": "keyDown", "value": k} for k in held] +
            [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}] +
            [{"type": "keyUp", "value": k} for k in reversed(held)])


def webdriver_click_actions(x, y):
    return [{"type": "pointerMove", "x": x, "y": y}, {"type": "pointerDown", "button": 0},
            {"type": "pointerUp", "button": 0}]


class PageActions:
    cannot = {}  # what the browser's driver cannot do (a case leaves it out), and why
    def pause(self, seconds):
        """Lets time pass, taking in the browser's events meanwhile."""
        self._browser.pump(seconds)

    def wait_for(self, expression, timeout=20.0, what=None):
        """Polls until `expression` is truthy in the page; gives its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"timed out waiting for {what or expression}")
            self.pause(0.02)

    def screen_pixels(self):
        """The page as the browser shows it: (width, height, RGB bytes)."""
        return decode_png(base64.b64decode(self.screenshot_png()))


def decode_png(data):
    """(width, height, RGB bytes) of an 8-bit RGB or RGBA PNG, as browsers write
    their screenshots."""
    width = height = channels = 0
    compressed = b""
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or color not in (2, 6) or interlace:
                raise ValueError(f"a PNG of depth {depth}, colour type {color}, interlace {interlace}")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            compressed += body
        at += 12 + length
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(row))
        previous = row
    pixels = b"".join(rows)
    if channels == 4:
        pixels = bytes(b for i, b in enumerate(pixels) if i % 4 != 3)
    return width, height, pixels
