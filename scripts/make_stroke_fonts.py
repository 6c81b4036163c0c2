#!/usr/bin/env python3
"""Writes the plot stroke fonts into a folder.

English.fnt comes from a Hershey font (hershey-fonts-data), each glyph turned
into a glyph program of pen-up/pen-down displacements. HZ_GB.fnt and
HZ_BIG5.fnt are written with their cell size and no glyphs yet: double-byte
characters then advance a cell without drawing.

usage: make_stroke_fonts.py HERSHEY_JHF OUT_FOLDER
"""
import os
import struct
import sys

ABOVE, BELOW, LINE_GAP = 24, 8, 6  # cell of 32 units; Hershey y runs -16..16
HZ_CELL = 32


def read_jhf(path):
    glyphs = []
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if len(line) < 8 or not line[:5].strip():
            continue
        count = int(line[5:8])
        data = line[8:]
        while len(data) < 2 * count and i < len(lines):
            data += lines[i]
            i += 1
        glyphs.append(data[: 2 * count])
    return glyphs


def program_of(data):
    """Glyph program in font units, y up from the cell's bottom."""
    left = ord(data[0]) - ord("R")
    right = ord(data[1]) - ord("R")
    out = bytearray([2])  # pen up for the first move
    x, y = 0, 0
    down = False
    k = 2
    while k + 1 < len(data):
        pair = data[k : k + 2]
        k += 2
        if pair == " R":
            if down:
                out.append(2)
                down = False
            continue
        u = ord(pair[0]) - ord("R") - left
        v = (16 - (ord(pair[1]) - ord("R")))
        out += bytes([8, (u - x) & 0xFF, (v - y) & 0xFF])
        x, y = u, v
        if not down:
            out.append(1)
            down = True
    return bytes(out), max(right - left, 0)


def single_font(glyphs, first_code=32):
    records, programs = [], b""
    offset = 10 + 10 * len(glyphs)
    for n, data in enumerate(glyphs):
        prog, width = program_of(data)
        records.append(struct.pack("<HHHI", first_code + n, len(prog), width, offset + len(programs)))
        programs += prog
    return struct.pack("<HHHI", ABOVE, BELOW, LINE_GAP, len(glyphs)) + b"".join(records) + programs


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    jhf, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "English.fnt"), "wb") as f:
        f.write(single_font(read_jhf(jhf)))
    for name in ("HZ_GB.fnt", "HZ_BIG5.fnt"):
        with open(os.path.join(out, name), "wb") as f:
            f.write(struct.pack("<HHI", HZ_CELL, HZ_CELL, 0))


if __name__ == "__main__":
    main()
