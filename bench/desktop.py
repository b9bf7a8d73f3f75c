"""The whole runs' desktop: the tests' X desktop (tests/x_desktop.py), with
the sound on SDL's dummy driver so that no sound card's absence is measured.

    with Desktop() as env: ... runs programs with env on a fresh X server.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
from x_desktop import XDesktop  # noqa: E402


class Desktop:
    def __init__(self, width=1280, height=960):
        self.desktop = XDesktop(width, height)

    def __enter__(self):
        return dict(self.desktop.__enter__().env, SDL_AUDIODRIVER="dummy")

    def __exit__(self, *exc):
        return self.desktop.__exit__(*exc)
