#!/usr/bin/env python3
"""The build's copies of the C++ constants read back the same in each language:
the JSON as Python reads it, the CMake file as CMake include()s it and the shell
file as bash sources it.
  generated_constants_test.py CONSTANTS_DIR"""
import json
import pathlib
import subprocess
import sys
import tempfile


def main():
    folder = pathlib.Path(sys.argv[1])
    constants = json.loads((folder / "selfshow_constants.json").read_text())
    names = {f"SELFSHOW_{name.upper()}": value for name, value in constants.items()}
    with tempfile.TemporaryDirectory() as scratch:
        script = pathlib.Path(scratch) / "print.cmake"
        script.write_text(f'include("{folder / "selfshow_constants.cmake"}")\n' +
                          "".join(f'message(STATUS "{name}=${{{name}}}")\n' for name in names))
        printed = subprocess.run(["cmake", "-P", script], capture_output=True, text=True, check=True).stdout
    in_cmake = dict(line.removeprefix("-- ").split("=", 1) for line in printed.splitlines())
    sourced = subprocess.run(["bash", "-c", f'set -u; source "$0"; for n in {" ".join(names)}; do echo "$n=${{!n}}"; done',
                              folder / "selfshow_constants.sh"], capture_output=True, text=True, check=True).stdout
    in_shell = dict(line.split("=", 1) for line in sourced.splitlines())
    wrong = []
    for name, value in names.items():
        words = value if isinstance(value, list) else [str(value)]
        if in_cmake.get(name) != ";".join(words):
            wrong.append(f"CMake {name}={in_cmake.get(name)!r}, JSON {value!r}")
        if in_shell.get(name) != " ".join(words):
            wrong.append(f"shell {name}={in_shell.get(name)!r}, JSON {value!r}")
    for line in wrong:
        print(line, file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
