"""Headless Chromium driven over the DevTools protocol, for the web page's tests.

    with Chromium(autoplay=False) as browser:
        page = browser.open_page("file:///.../picture.html")
        page.evaluate("1 + 1")

The browser runs with a profile of its own in a fresh folder, and is closed
(and the folder removed) on every path out of the with block.
"""

import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket

from browser_session import BrowserSession
from page_actions import PageActions


class ChromiumError(RuntimeError):
    pass


def _chromium_program():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    raise ChromiumError("chromium not found (scripts/install-deps.sh installs it)")


class Page(PageActions):
    """One tab, reached through the browser's connection in flat session mode."""

    def __init__(self, browser, session_id, target_id):
        self._browser = browser
        self._session = session_id
        self._target = target_id

    def send(self, method, **params):
        return self._browser.send(method, params, self._session)

    def events(self, method):
        """The events of one kind that this tab has sent so far."""
        return [e["params"] for e in self._browser.received if e.get("sessionId") == self._session
                and e.get("method") == method]

    def evaluate(self, expression, await_promise=False):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise ChromiumError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def key(self, code, key, key_code, modifiers=0, text=None):
        """One press and release. `modifiers`: 1 Alt, 2 Ctrl, 4 Meta, 8 Shift."""
        down = {"type": "keyDown" if text else "rawKeyDown", "code": code, "key": key,
                "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code, "modifiers": modifiers}
        if text:
            down["text"] = text
            down["unmodifiedText"] = text
        self.send("Input.dispatchKeyEvent", **down)
        self.send("Input.dispatchKeyEvent", type="keyUp", code=code, key=key, windowsVirtualKeyCode=key_code,
                  nativeVirtualKeyCode=key_code, modifiers=modifiers)

    def click(self, x=10, y=10):
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def tap(self, x=10, y=10):
        """A finger's touch and lift, as a phone's screen reports it."""
        self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def pinch(self, x, y, spread=120):
        """Two fingers on either side of (x, y) drawn `spread` CSS pixels
        further apart each, a step a frame (the synthesized pinch gesture
        zooms nothing in headless Chromium; touches do)."""
        def touch(kind, apart):
            points = [] if apart is None else [{"x": x - apart, "y": y, "id": 0}, {"x": x + apart, "y": y, "id": 1}]
            self.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)
        touch("touchStart", 15)
        for step in range(1, 21):
            touch("touchMove", 15 + spread * step // 20)
            self.pause(0.016)
        touch("touchEnd", None)

    def emulate_phone(self, width, height):
        """A phone's screen of `width`×`height` CSS pixels at a ratio of 3,
        turned to fit (portrait where it is taller), touch only: its main and
        only pointer coarse, with no hover."""
        portrait = height >= width
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=3, mobile=True,
                  screenOrientation={"type": "portraitPrimary" if portrait else "landscapePrimary",
                                     "angle": 0 if portrait else 90})
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.send("Emulation.setEmulatedMedia", features=[
            {"name": "pointer", "value": "coarse"}, {"name": "any-pointer", "value": "coarse"},
            {"name": "hover", "value": "none"}, {"name": "any-hover", "value": "none"}])

    def screenshot_png(self):
        return self.send("Page.captureScreenshot", format="png")["data"]

    def set_input_file(self, selector, path):
        """Gives the file input at `selector` the file `path`, as a person
        choosing it does: its change event follows."""
        root = self.send("DOM.getDocument")["root"]["nodeId"]
        node = self.send("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        self.send("DOM.setFileInputFiles", files=[os.path.abspath(path)], nodeId=node)

    def title(self):
        """The tab's title, as the browser shows it (read with no script)."""
        return self._browser.send("Target.getTargetInfo", {"targetId": self._target})["targetInfo"]["title"]

    def requested_urls(self):
        return [e["request"]["url"] for e in self.events("Network.requestWillBeSent")]

    def errors(self):
        return self.events("Runtime.exceptionThrown") + self.events("Network.loadingFailed")


class Chromium(BrowserSession):
    """Starts headless Chromium with the DevTools protocol on a port it picks."""

    close_command = "Browser.close"

    def _start(self):
        self._profile = tempfile.mkdtemp(prefix="selfshow-chromium-")
        args = [_chromium_program(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-default-browser-check", "--mute-audio", "--disable-renderer-backgrounding",
                "--disable-background-timer-throttling",
                f"--user-data-dir={self._profile}", "--remote-debugging-port=0",
                f"--window-size={self._size[0]},{self._size[1]}",
                "--autoplay-policy=" + ("no-user-gesture-required" if self._autoplay
                                        else "document-user-activation-required")]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to run as root inside its sandbox
        args.append("about:blank")
        self._process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        port_file = os.path.join(self._profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or len(open(port_file).read().split("\n")) < 2:
            if self._process.poll() is not None:
                raise ChromiumError(f"chromium ended at start with {self._process.returncode}")
            if time.monotonic() > deadline:
                raise ChromiumError("chromium did not open its DevTools port")
            time.sleep(0.05)
        port, path = open(port_file).read().split("\n")[:2]
        self._socket = websocket.create_connection(f"ws://127.0.0.1:{port}{path}", timeout=30,
                                                   suppress_origin=True)

    def send(self, method, params, session=None):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self._socket.send(json.dumps(message))
        while True:
            reply = self._receive(30)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise ChromiumError(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def _is_event(self, message):
        return "method" in message

    def allow_downloads(self, folder):
        """Downloads go into `folder` under the names the page gives them."""
        self.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": os.path.abspath(folder)})

    def open_page(self, url, before_load=None, phone=None):
        """A new tab at `url`, with the network watched; `before_load` is a
        script that runs in the page before any of its own; `phone`, a
        (width, height), makes the tab a phone's screen (emulate_phone)."""
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session, target)
        page.send("Page.enable")
        page.send("Network.enable")
        page.send("Runtime.enable")
        if phone:
            page.emulate_phone(*phone)
        else:
            page.send("Emulation.setDeviceMetricsOverride", width=self._size[0], height=self._size[1],
                      deviceScaleFactor=1, mobile=False)
        if not self._scripts:
            page.send("Emulation.setScriptExecutionDisabled", value=True)
        if before_load:
            page.send("Page.addScriptToEvaluateOnNewDocument", source=before_load)
        page.send("Page.navigate", url=url)
        return page
