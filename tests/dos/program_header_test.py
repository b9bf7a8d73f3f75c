#!/usr/bin/env python3
"""selfshow.exe's MZ header has the shape a Windows program's DOS stub needs.

    program_header_test.py selfshow.exe

Windows reads the dword at 3Ch as the offset of a new-style header only when
the header is at least 64 bytes and the relocation table's offset is 40h or
more; the joining tool then writes that dword. Alone, the program carries 0
there, no relocations, and counts exactly its own bytes, so DOS loads the
whole program and nothing of a block behind it.
"""

import struct
import sys


def main():
    with open(sys.argv[1], "rb") as f:
        program = f.read()
    (mark, last_page, pages, relocations, header_paragraphs) = struct.unpack_from("<2s4H", program, 0)
    (relocation_table,) = struct.unpack_from("<H", program, 0x18)
    (new_header,) = struct.unpack_from("<I", program, 0x3C)
    counted = pages * 512 - (512 - last_page if last_page else 0)
    faults = [
        f"{name}: {value}, expected {wanted}"
        for name, value, wanted in [
            ("mark", mark, b"MZ"),
            ("header bytes", header_paragraphs * 16, 64),
            ("relocations", relocations, 0),
            ("relocation table's offset at least 40h", relocation_table >= 0x40, True),
            ("reserved words 1Ch to 3Bh all zero", program[0x1C:0x3C] == bytes(0x20), True),
            ("offset of a new-style header", new_header, 0),
            ("bytes the header counts", counted, len(program)),
        ]
        if value != wanted
    ]
    for fault in faults:
        print(f"FAIL {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
