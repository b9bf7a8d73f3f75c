"""What a page offers on top of its browser's evaluate, the same in every
browser."""

import base64
import time


class PageActions:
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

    def canvas_pixels(self):
        """The canvas as it stands: (width, height, RGBA bytes)."""
        data = self.evaluate("""(() => {
            const c = document.getElementById('screen');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = ''; for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode(...d.subarray(i, i + 8192));
            return [c.width, c.height, btoa(s)];
        })()""")
        return data[0], data[1], base64.b64decode(data[2])
