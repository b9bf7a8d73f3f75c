"""Headless Firefox driven over WebDriver BiDi, with the page interface of
chromium.py, so that the web page's cases run in both browsers.

    with Firefox(autoplay=False) as browser:
        page = browser.open_page("file:///.../picture.html")

The browser runs with a profile of its own in a fresh folder, and is closed
(and the folder removed) on every path out of the with block.
"""

import json
import os
import queue
import re
import shutil
import subprocess
import tempfile
import threading

import websocket

from browser_session import BrowserSession
from page_actions import PageActions, webdriver_click_actions, webdriver_key_actions

class FirefoxError(RuntimeError):
    pass


def _firefox_program():
    for name in ("firefox-esr", "firefox"):
        found = shutil.which(name)
        if found:
            return found
    raise FirefoxError("firefox not found (scripts/install-deps.sh installs firefox-esr)")


class Page(PageActions):
    """One tab (browsing context); values come back through JSON."""

    cannot = {"full screen": "headless Firefox refuses every full screen"}

    def __init__(self, browser, context):
        self._browser = browser
        self._context = context

    def evaluate(self, expression, await_promise=False):
        result = self._browser.send("script.evaluate", {
            "expression": f"(async () => JSON.stringify(await ({expression})))()" if await_promise
            else f"JSON.stringify(({expression}))",
            "target": {"context": self._context}, "awaitPromise": await_promise})
        if result.get("type") == "exception":
            raise FirefoxError(f"{expression}: {result['exceptionDetails'].get('text')}")
        value = result["result"].get("value")
        return None if value is None else json.loads(value)

    def key(self, code, key, key_code, modifiers=0, text=None):
        self._browser.send("input.performActions", {"context": self._context, "actions": [
            {"type": "key", "id": "keyboard", "actions": webdriver_key_actions(code, modifiers, text)}]})

    def click(self, x=10, y=10):
        self._browser.send("input.performActions", {"context": self._context, "actions": [
            {"type": "pointer", "id": "mouse", "actions": webdriver_click_actions(x, y)}]})

    def screenshot_png(self):
        return self._browser.send("browsingContext.captureScreenshot", {"context": self._context})["data"]

    def title(self):
        return self.evaluate("document.title")

    def requested_urls(self):
        return [e["request"]["url"] for e in self._browser.events("network.beforeRequestSent")]

    def errors(self):
        return self._browser.events("network.fetchError") + [
            e for e in self._browser.events("log.entryAdded") if e.get("type") == "javascript"]


class Firefox(BrowserSession):
    close_command = "browser.close"
    close_wait_seconds = 10

    def _start(self):
        self._profile = tempfile.mkdtemp(prefix="selfshow-firefox-")
        with open(os.path.join(self._profile, "user.js"), "w") as prefs:
            prefs.write(f'user_pref("media.autoplay.default", {0 if self._autoplay else 5});\n'
                        f'user_pref("media.autoplay.block-webaudio", {"false" if self._autoplay else "true"});\n'
                        f'user_pref("javascript.enabled", {"true" if self._scripts else "false"});\n')
        self._process = subprocess.Popen(
            [_firefox_program(), "--headless", "--no-remote", "--profile", self._profile,
             "--remote-debugging-port", "0"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # Firefox says on standard error where it listens; the rest of what it
        # says is read away so that it never blocks on a full pipe.
        found = queue.Queue()

        def read_errors():
            for line in self._process.stderr:
                match = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
                if match:
                    found.put(match.group(1))
        threading.Thread(target=read_errors, daemon=True).start()
        try:
            address = found.get(timeout=60)
        except queue.Empty:
            raise FirefoxError("firefox did not open its WebDriver BiDi port") from None
        self._socket = websocket.create_connection(address.rstrip("/") + "/session", timeout=30,
                                                   suppress_origin=True)
        self.send("session.new", {"capabilities": {}})
        self.send("session.subscribe", {"events": ["network.beforeRequestSent", "network.fetchError",
                                                   "log.entryAdded"]})

    def send(self, method, params):
        self._next_id += 1
        self._socket.send(json.dumps({"id": self._next_id, "method": method, "params": params}))
        while True:
            reply = self._receive(30)
            if reply.get("id") == self._next_id:
                if reply.get("type") == "error":
                    raise FirefoxError(f"{method}: {reply.get('error')}: {reply.get('message')}")
                return reply.get("result", {})

    def _is_event(self, message):
        return message.get("type") == "event"

    def events(self, method):
        return [e["params"] for e in self.received if e.get("method") == method]

    def open_page(self, url, before_load=None):
        if before_load:
            self.send("script.addPreloadScript", {"functionDeclaration": f"() => {{ {before_load} }}"})
        context = self.send("browsingContext.getTree", {})["contexts"][0]["context"]
        self.send("browsingContext.setViewport", {"context": context,
                                                  "viewport": {"width": self._size[0], "height": self._size[1]},
                                                  "devicePixelRatio": 1})
        self.send("browsingContext.navigate", {"context": context, "url": url, "wait": "none"})
        return Page(self, context)
