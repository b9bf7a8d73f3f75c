"""A private X desktop for whole runs: Xvfb on a free display and openbox on it.

Full screen needs a window manager, as on any real desktop, so the
measurements run where selfshow behaves as it does for its users.
"""
import os
import pathlib
import shutil
import subprocess
import time


def _free_display():
    for number in range(90, 400):
        if not (pathlib.Path(f"/tmp/.X11-unix/X{number}").exists() or pathlib.Path(f"/tmp/.X{number}-lock").exists()):
            return number
    raise RuntimeError("no free X display number between :90 and :399")


class Desktop:
    """with Desktop() as env: ... runs programs with env on a fresh X server."""

    def __init__(self, width=1280, height=960):
        self.size = f"{width}x{height}x24"
        self.processes = []

    def __enter__(self):
        for tool in ("Xvfb", "openbox", "xdotool"):
            if shutil.which(tool) is None:
                raise RuntimeError(f"{tool} is missing: run scripts/install-deps.sh")
        number = _free_display()
        self.display = f":{number}"
        self._start(["Xvfb", self.display, "-screen", "0", self.size, "-nolisten", "tcp"])
        socket = pathlib.Path(f"/tmp/.X11-unix/X{number}")
        deadline = time.monotonic() + 10
        while not socket.exists():
            if time.monotonic() > deadline or self.processes[0].poll() is not None:
                self.__exit__(None, None, None)
                raise RuntimeError(f"Xvfb did not start on {self.display}")
            time.sleep(0.02)
        self.env = dict(os.environ, DISPLAY=self.display, SDL_AUDIODRIVER="dummy")
        self._start(["openbox", "--sm-disable"], env=self.env)
        time.sleep(1.0)  # openbox takes over the root window within a few hundred ms
        return self.env

    def _start(self, command, env=None):
        self.processes.append(
            subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL))

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        return False
