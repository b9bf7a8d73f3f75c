"""Puts the show programs into veldran's page: each in base64 in its own
element, named by its file, for the page to wrap the picture around.

    carry_programs.py PAGE OUT LIMIT NAME=PATH...

Fails when the page would not stay below LIMIT bytes (0: no limit).
"""

import base64
import os
import sys

PLACE = "<!-- the show programs -->"


def main():
    page_path, out, limit, *programs = sys.argv[1:]
    page = open(page_path, encoding="utf-8").read()
    if PLACE not in page:
        sys.exit(f"{page_path} has no {PLACE}")
    carried = []
    for entry in programs:
        name, path = entry.split("=", 1)
        data = base64.b64encode(open(path, "rb").read()).decode("ascii")
        carried.append(f'<script type="application/octet-stream" data-program="{name}">{data}</script>')
    page = page.replace(PLACE, "\n".join(carried))
    size = len(page.encode("utf-8"))
    if int(limit) and size >= int(limit):
        sys.exit(f"veldran.html would be {size} bytes; it must stay below {limit}")
    with open(out + ".part", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(out + ".part", out)
    print(f"-- veldran.html: {size} bytes (limit {limit}), {len(programs)} show programs")


main()
