"""What both browser drivers share: a browser process with a profile of its
own in a fresh folder, one protocol socket to it, and its events taken in as
they come. The browser is closed (and the folder removed) on every path out
of the with block."""

import json
import shutil
import time

import websocket

from end_to_end import end_process


class BrowserSession:
    close_command = None  # the protocol's "close the browser"
    close_wait_seconds = 5  # how long the browser gets to end by itself

    def __init__(self, autoplay=True, width=800, height=600, scripts=True):
        self._autoplay = autoplay
        self._size = (width, height)  # the page's viewport, in CSS pixels at a ratio of 1
        self._scripts = scripts  # whether the page's own scripts run (the driver's always do)
        self._process = None
        self._profile = None
        self._socket = None
        self._next_id = 0
        self.received = []  # every event, in order

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start(self):
        raise NotImplementedError

    def _is_event(self, message):
        raise NotImplementedError

    def close(self):
        if self._socket is not None:
            try:
                self.send(self.close_command, {})
            except Exception:
                pass
            self._socket.close()
            self._socket = None
        self._end_process(ask=False)
        if self._profile is not None:
            shutil.rmtree(self._profile, ignore_errors=True)
            self._profile = None

    def _end_process(self, ask):
        """Ends the browser's process (or its driver's) and reaps it: asked to
        end (SIGTERM) where `ask`, else left to end after the protocol's
        close; killed if it has not ended within close_wait_seconds."""
        if self._process is not None:
            end_process(self._process, ask, self.close_wait_seconds)
            self._process = None

    def _receive(self, timeout):
        self._socket.settimeout(timeout)
        message = json.loads(self._socket.recv())
        if self._is_event(message):
            self.received.append(message)
        return message

    def pump(self, seconds):
        """Takes in events for a while."""
        deadline = time.monotonic() + seconds
        while (left := deadline - time.monotonic()) > 0:
            try:
                self._receive(left)
            except websocket.WebSocketTimeoutException:
                return
