#!/usr/bin/env python3
"""Small files made to cost veldran a gigabyte (tests/tools/hostile_images.py):
each is refused with its message, before the memory is spent, or made within
veldran's bound of 256 MiB; and standard input is read no further than its
first bytes allow.

    hostile_inputs.py VELDRAN SELFSHOW [--sanitized]

The peak is the child's own (its maximum resident set, from wait4). Under
the sanitizers, whose shadow memory counts too, only the outcomes are held.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import hostile_images  # noqa: E402

GOAL_MIB = 256
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def run(command, stdin=None):
    """Exit code, standard error and peak resident memory (MiB) of a run."""
    child = subprocess.Popen(command, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = child.stderr.read().decode(errors="replace")
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, err, usage.ru_maxrss / 1024


def main():
    veldran, selfshow = sys.argv[1], sys.argv[2]
    sanitized = "--sanitized" in sys.argv
    with tempfile.TemporaryDirectory(prefix="hostile-inputs-") as folder:
        out = os.path.join(folder, "picture")
        for name, path in hostile_images.write_all(folder).items():
            what, _, refusal = hostile_images.HOSTILE[name]
            code, err, peak = run([veldran, "make", path, "-o", out, "--program", selfshow, "--force"])
            if refusal is None:
                check(code == 0, f"{what}: not made ({err.strip()})")
            else:
                check(code == 1 and refusal in err, f"{what}: not refused with '{refusal}' ({code}: {err.strip()})")
            check(sanitized or peak <= GOAL_MIB, f"{what}: {peak:.0f} MiB, past {GOAL_MIB} MiB")

        # A PNG signature and then zeros, as many as veldran will take from a
        # pipe: the damaged header stops the reading at its first look.
        child = subprocess.Popen([veldran, "make", "-", "-o", out, "--program", selfshow, "--force"],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        written = 0
        try:
            child.stdin.write(b"\x89PNG\r\n\x1a\n")
            zeros = bytes(1 << 16)
            while written < 1 << 30:
                child.stdin.write(zeros)
                written += len(zeros)
            child.stdin.close()
        except BrokenPipeError:
            pass
        err = child.stderr.read().decode(errors="replace")
        code = child.wait()
        check(code == 1 and "standard input: cannot decode the PNG image" in err, f"standard input: {code}: {err}")
        # What the pipe held when veldran left it comes on top of what it read.
        check(written <= 4 << 20, f"standard input read to {written} bytes")
    if failures:
        sys.exit(1)
    print("every hostile input refused or made within", GOAL_MIB, "MiB")


if __name__ == "__main__":
    main()
