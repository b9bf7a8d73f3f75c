"""WebKit (WebKitGTK's MiniBrowser: the engine of every iPhone browser) driven
over classic WebDriver (WebKitWebDriver, plain HTTP) on a private X desktop,
with the page interface of chromium.py, so that the web page's cases run in
it as in the other two.

    with WebKit(autoplay=False) as browser:
        page = browser.open_page("file:///.../picture.html")

Classic WebDriver has no events and runs no script before a page's own: the
page is opened from a copy of its file with that script put first in its
head, and its errors are gathered there. The browser, the driver and the
desktop end on every path out of the with block.
"""

import json
import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from browser_session import BrowserSession  # noqa: E402
from page_actions import PageActions, webdriver_click_actions, webdriver_key_actions  # noqa: E402
from x_desktop import XDesktop, poll  # noqa: E402

DRIVER = "/usr/bin/WebKitWebDriver"
BROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

# Gathers the page's uncaught errors, which no WebDriver event reports.
ERRORS = """
window.recordedErrors = [];
addEventListener("error", (event) => recordedErrors.push(String(event.message)));
addEventListener("unhandledrejection", (event) => recordedErrors.push(String(event.reason)));
"""


class WebKitError(RuntimeError):
    pass


class Page(PageActions):
    """The browser's one window; values come back through JSON."""

    cannot = {"watch requests": "classic WebDriver reports no requests"}

    def __init__(self, browser):
        self._browser = browser

    def evaluate(self, expression, await_promise=False):
        if await_promise:
            script = (f"const done = arguments[0]; Promise.resolve().then(async () => ({expression}))"
                      ".then((v) => done([JSON.stringify(v)]), (e) => done([null, String(e)]));")
            value, *error = self._browser.command("POST", "execute/async", {"script": script, "args": []})
            if error:
                raise WebKitError(f"{expression}: {error[0]}")
        else:
            value = self._browser.command("POST", "execute/sync",
                                          {"script": f"return JSON.stringify(({expression}));", "args": []})
        return None if value is None else json.loads(value)

    def key(self, code, key, key_code, modifiers=0, text=None):
        self._browser.actions({"type": "key", "id": "keyboard",
                               "actions": webdriver_key_actions(code, modifiers, text)})

    def click(self, x=10, y=10):
        self._browser.actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                               "actions": webdriver_click_actions(x, y)})

    def screenshot_png(self):
        return self._browser.command("GET", "screenshot")

    def title(self):
        return self._browser.command("GET", "title")

    def set_input_file(self, selector, path):
        """Gives the file input at `selector` the file `path`, as a person
        choosing it does: WebDriver types the path into it."""
        found = self._browser.command("POST", "element", {"using": "css selector", "value": selector})
        element = next(iter(found.values()))
        self._browser.command("POST", f"element/{element}/value", {"text": os.path.abspath(path)})

    def requested_urls(self):
        raise WebKitError(self.cannot["watch requests"])

    def errors(self):
        return self.evaluate("window.recordedErrors || []")


class WebKit(BrowserSession):
    def _start(self):
        for program in (DRIVER, BROWSER):
            if not os.path.exists(program):
                raise WebKitError(f"{program} not found (scripts/install-deps.sh installs webkit2gtk-driver)")
        width, height = self._size
        self._desktop = XDesktop(width + 200, height + 200)
        self._desktop.__enter__()
        self._copies = []
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self._port = probe.getsockname()[1]
        self._process = subprocess.Popen([DRIVER, f"--port={self._port}"], env=self._desktop.env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        arguments = ["--automation", "--autoplay-policy=" + ("allow" if self._autoplay else "deny"),
                     f"--media-playback-requires-user-gesture={'false' if self._autoplay else 'true'}",
                     f"--enable-javascript-markup={'true' if self._scripts else 'false'}"]
        capabilities = {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": BROWSER, "args": arguments}}}
        self._session = poll("WebKitWebDriver", 30, lambda: self._new_session(capabilities))

    def _new_session(self, capabilities):
        try:
            return self._request("POST", "/session", {"capabilities": capabilities})["sessionId"]
        except (ConnectionError, urllib.error.URLError):
            return None

    def _request(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(f"http://127.0.0.1:{self._port}{path}", data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as reply:
                return json.loads(reply.read())["value"]
        except urllib.error.HTTPError as error:
            raise WebKitError(f"{method} {path}: {error.read().decode(errors='replace')[:500]}") from None

    def command(self, method, path, body=None):
        return self._request(method, f"/session/{self._session}/{path}", body)

    def actions(self, source):
        self.command("POST", "actions", {"actions": [source]})
        self.command("DELETE", "actions")

    def pump(self, seconds):
        time.sleep(seconds)

    def close(self):
        if getattr(self, "_session", None):
            try:
                self.command("DELETE", "")
            except Exception:
                pass
            self._session = None
        # The driver outlives its sessions: it is asked to end.
        self._end_process(ask=True)
        if getattr(self, "_desktop", None) is not None:
            self._desktop.__exit__(None, None, None)
            self._desktop = None
        for folder in getattr(self, "_copies", []):
            shutil.rmtree(folder, ignore_errors=True)

    def open_page(self, url, before_load=None):
        """The window at `url` (a file:// one), its page's view `width`×`height`
        CSS pixels; `before_load` runs in the page before any of its own."""
        path = urllib.parse.unquote(urllib.parse.urlparse(url).path)
        if self._scripts:
            # A copy of the page in a folder of its own, under its own name.
            text = open(path, encoding="utf-8").read()
            head = text.index("<head>") + len("<head>")
            folder = os.path.join(os.path.dirname(path), f"webkit-{len(self._copies)}")
            os.makedirs(folder)
            self._copies.append(folder)
            path = os.path.join(folder, os.path.basename(path))
            with open(path, "w", encoding="utf-8") as copy:
                copy.write(text[:head] + "<script>" + ERRORS + (before_load or "") + "</script>" + text[head:])
        page = Page(self)
        self._fit_view(page)
        self.command("POST", "url", {"url": "file://" + urllib.parse.quote(path)})
        return page

    def _fit_view(self, page):
        """The window sized so that its page's view is the session's size (the
        window's frame takes some of it)."""
        width, height = self._size
        self.command("POST", "url", {"url": "about:blank"})
        self.command("POST", "window/rect", {"x": 0, "y": 0, "width": width, "height": height})
        # The window manager takes its time over a new size: the view is read
        # again until it is the size asked for, each time mending the window
        # by what it lacks.
        deadline = time.monotonic() + 10
        while True:
            inner = self.command("POST", "execute/sync", {"script": "return [innerWidth, innerHeight];", "args": []})
            if inner == [width, height]:
                return
            if time.monotonic() > deadline:
                raise RuntimeError(f"WebKit's view stayed {inner[0]}×{inner[1]}, not {width}×{height}")
            outer = self.command("GET", "window/rect")
            self.command("POST", "window/rect", {"width": outer["width"] + width - inner[0],
                                                 "height": outer["height"] + height - inner[1]})
            time.sleep(0.1)
