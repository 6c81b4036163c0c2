#!/usr/bin/env python3
"""Writes the plot stroke fonts into a folder.

English.fnt comes from a Hershey font (hershey-fonts-data), each glyph turned
into a glyph program of pen-up/pen-down displacements. HZ_GB.fnt and
HZ_BIG5.fnt hold the characters of GB2312 and Big5, Thai.fnt the Thai
letters of TIS-620; their glyphs are the outlines of Debian's CJK and Thai
fonts, flattened into strokes, so these characters plot outlined. Without
fontTools or the outline fonts the double-byte fonts are written with their
cell only (characters then advance without drawing) and Thai.fnt is left out.

usage: make_stroke_fonts.py HERSHEY_JHF OUT_FOLDER [CJK_TTC THAI_TTF]
"""
import math
import os
import struct
import sys

ABOVE, BELOW, LINE_GAP = 24, 8, 6  # cell of 32 units; Hershey y runs -16..16
HZ_CELL = 120                        # double-byte glyph grid
THAI_HEIGHT, THAI_ADVANCE = 48, 24   # units the Thai layout works in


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


# --- outline glyphs -----------------------------------------------------------

def simplify(points, tolerance):
    """Douglas-Peucker on a closed chain of integer points (first == last)."""
    if len(points) < 4:
        return points
    keep = [False] * len(points)
    keep[0] = keep[-1] = True
    stack = [(0, len(points) - 1)]
    while stack:
        a, b = stack.pop()
        (ax, ay), (bx, by) = points[a], points[b]
        dx, dy = bx - ax, by - ay
        norm = math.hypot(dx, dy)
        best, at = -1.0, -1
        for i in range(a + 1, b):
            px, py = points[i]
            d = abs(dx * (py - ay) - dy * (px - ax)) / norm if norm else math.hypot(px - ax, py - ay)
            if d > best:
                best, at = d, i
        if at >= 0 and best > tolerance:
            keep[at] = True
            stack += [(a, at), (at, b)]
    return [p for p, k in zip(points, keep) if k]


def outline_contours(glyph_set, name, scale, shift_x, shift_y):
    """The glyph's closed contours in grid units, curves flattened."""
    from fontTools.pens.basePen import BasePen

    contours = []

    class Pen(BasePen):
        def __init__(self):
            super().__init__(glyph_set)
            self.current = []

        def grid(self, p):
            return (p[0] * scale + shift_x, p[1] * scale + shift_y)

        def _moveTo(self, p):
            self.current = [self.grid(p)]

        def _lineTo(self, p):
            self.current.append(self.grid(p))

        def _curveToOne(self, p1, p2, p3):
            p0 = self._getCurrentPoint()
            a, b, c, d = (self.grid(q) for q in (p0, p1, p2, p3))
            n = max(2, int(math.hypot(d[0] - a[0], d[1] - a[1]) / 1.5) + 1)
            for i in range(1, n + 1):
                t = i / n
                u = 1 - t
                self.current.append((u * u * u * a[0] + 3 * u * u * t * b[0] + 3 * u * t * t * c[0] + t * t * t * d[0],
                                     u * u * u * a[1] + 3 * u * u * t * b[1] + 3 * u * t * t * c[1] + t * t * t * d[1]))

        def _qCurveToOne(self, p1, p2):
            p0 = self._getCurrentPoint()
            a, b, c = (self.grid(q) for q in (p0, p1, p2))
            n = max(2, int(math.hypot(c[0] - a[0], c[1] - a[1]) / 1.5) + 1)
            for i in range(1, n + 1):
                t = i / n
                u = 1 - t
                self.current.append((u * u * a[0] + 2 * u * t * b[0] + t * t * c[0],
                                     u * u * a[1] + 2 * u * t * b[1] + t * t * c[1]))

        def _closePath(self):
            if self.current:
                contours.append(self.current + [self.current[0]])
            self.current = []

        _endPath = _closePath

    glyph_set[name].draw(Pen())
    result = []
    for contour in contours:
        points = []
        for x, y in contour:
            p = (int(round(x)), int(round(y)))
            if not points or points[-1] != p:
                points.append(p)
        points = simplify(points, 0.45)
        if len(points) >= 3:
            result.append(points)
    return result


def contour_program(contours):
    """Pen up, a move to each contour's start, pen down, its vectors (code 9
    runs ended by 0, 0)."""
    out = bytearray()
    x = y = 0
    for points in contours:
        sx, sy = points[0]
        out.append(2)
        while (x, y) != (sx, sy):  # vectors hold a signed byte each way
            dx = max(-127, min(127, sx - x))
            dy = max(-127, min(127, sy - y))
            out += bytes([8, dx & 0xFF, dy & 0xFF])
            x, y = x + dx, y + dy
        out += bytes([1, 9])
        for px, py in points[1:]:
            out += bytes([(px - x) & 0xFF, (py - y) & 0xFF])
            x, y = px, py
        out += b"\x00\x00"
    out.append(2)
    return bytes(out)


def double_font(font, codes):
    """codes: (double-byte code, character) pairs, ascending by code."""
    cmap = font.getBestCmap()
    glyph_set = font.getGlyphSet()
    # Ideographs span y -120..880 of 1000; their baseline sits a quarter up
    # the cell like the Latin glyphs', their top at the cell's top.
    scale = (HZ_CELL * 3 / 4) / 880.0
    shift_x = (HZ_CELL - 1000 * scale) / 2
    records, programs = [], bytearray()
    for code, ch in codes:
        name = cmap.get(ord(ch))
        if name is None:
            continue
        contours = outline_contours(glyph_set, name, scale, shift_x, HZ_CELL / 4)
        if not contours:
            continue
        prog = contour_program(contours)
        if len(prog) > 0xFFFF:
            continue
        records.append((code, len(prog), len(programs)))
        programs += prog
    head = 8 + 8 * len(records)
    index = b"".join(struct.pack("<HHI", c, n, head + o) for c, n, o in records)
    return struct.pack("<HHI", HZ_CELL, HZ_CELL, len(records)) + index + bytes(programs)


def gb2312_codes():
    for lead in range(0xA1, 0xF8):
        for trail in range(0xA1, 0xFF):
            try:
                yield lead << 8 | trail, bytes([lead, trail]).decode("gb2312")
            except UnicodeDecodeError:
                pass


def big5_codes():
    for lead in range(0xA1, 0xFA):
        for trail in list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)):
            try:
                yield lead << 8 | trail, bytes([lead, trail]).decode("big5")
            except UnicodeDecodeError:
                pass


# TIS-620 byte and key code of each Thai letter the plot layout draws.
THAI_KEYS = [
    (0xA1, 0x64), (0xA2, 0x2D), (0xA4, 0x38), (0xA6, 0x53), (0xA7, 0x27), (0xA8, 0x30), (0xA9, 0x43),
    (0xAA, 0x3D), (0xAB, 0x3A), (0xAC, 0x47), (0xAD, 0x50), (0xAF, 0x45), (0xAE, 0x44), (0xB0, 0x7B),
    (0xB1, 0x52), (0xB2, 0x3C), (0xB3, 0x49), (0xB4, 0x66), (0xB5, 0x39), (0xB6, 0x35), (0xB7, 0x6D),
    (0xB8, 0x54), (0xB9, 0x6F), (0xBA, 0x5B), (0xBB, 0x78), (0xBC, 0x7A), (0xBD, 0x2F), (0xBE, 0x72),
    (0xBF, 0x61), (0xC0, 0x34), (0xC1, 0x2C), (0xC2, 0x70), (0xC3, 0x69), (0xC5, 0x5D), (0xC7, 0x3B),
    (0xC8, 0x4C), (0xC9, 0x4B), (0xCA, 0x6C), (0xCB, 0x73), (0xCC, 0x3E), (0xCD, 0x76), (0xCE, 0x56),
    (0xD0, 0x74), (0xD2, 0x6B), (0xD4, 0x62), (0xD5, 0x75), (0xD6, 0x37), (0xD7, 0x6E), (0xD8, 0x36),
    (0xD9, 0x5E), (0xE0, 0x67), (0xE1, 0x63), (0xE2, 0x46), (0xD3, 0x65), (0xE4, 0x77), (0xE3, 0x2E),
    (0xD1, 0x79), (0xE8, 0x6A), (0xE9, 0x68), (0xEA, 0x55), (0xEB, 0x4A), (0xE7, 0x48), (0xEC, 0x4E),
    (0xE6, 0x71), (0xCF, 0x4F),
]
THAI_NARROW = 0x67  # advances a fifth of the cell instead of a half


def thai_font(font):
    cmap = font.getBestCmap()
    glyph_set = font.getGlyphSet()
    os2 = font["OS/2"]
    scale = THAI_HEIGHT / float(os2.usWinAscent + os2.usWinDescent)
    typical = glyph_set[cmap[0x0E01]].width * scale  # a consonant's width
    heads, blocks = [], []
    for byte, key in THAI_KEYS:
        name = cmap.get(0x0E00 + byte - 0xA0)
        if name is None:
            continue
        width = glyph_set[name].width * scale
        if width == 0:  # a mark over or under the letter before it
            shift = -(THAI_ADVANCE - typical) / 2
        else:
            advance = THAI_HEIGHT / 5 if key == THAI_NARROW else THAI_ADVANCE
            shift = (advance - width) / 2
        contours = outline_contours(glyph_set, name, scale, shift, os2.usWinDescent * scale)
        block = name.encode("ascii") + b"\x00" + contour_program(contours)
        if len(block) >= 32768:
            continue
        heads.append(struct.pack("<HH", key, len(block)))
        blocks.append(block)
    head = b"VX Thai stroke font".ljust(28, b"\x00")
    return head + struct.pack("<H", len(heads)) + b"".join(heads) + b"".join(blocks)


def load_outline_font(path, family):
    from fontTools.ttLib import TTCollection, TTFont

    if path.lower().endswith(".ttc"):
        for font in TTCollection(path, lazy=True).fonts:
            if font["name"].getDebugName(1) == family:
                return font
        return None
    return TTFont(path, lazy=True)


def main():
    if len(sys.argv) not in (3, 5):
        sys.exit(__doc__)
    jhf, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "English.fnt"), "wb") as f:
        f.write(single_font(read_jhf(jhf)))
    fonts = {}
    if len(sys.argv) == 5:
        try:
            fonts["HZ_GB.fnt"] = lambda: double_font(load_outline_font(sys.argv[3], "Noto Sans CJK SC"), gb2312_codes())
            fonts["HZ_BIG5.fnt"] = lambda: double_font(load_outline_font(sys.argv[3], "Noto Sans CJK TC"), big5_codes())
            fonts["Thai.fnt"] = lambda: thai_font(load_outline_font(sys.argv[4], None))
            import fontTools  # noqa: F401
        except ImportError:
            fonts = {}
    for name in ("HZ_GB.fnt", "HZ_BIG5.fnt", "Thai.fnt"):
        data = fonts[name]() if name in fonts else None
        if data is None and name != "Thai.fnt":
            data = struct.pack("<HHI", HZ_CELL, HZ_CELL, 0)
        if data is not None:
            with open(os.path.join(out, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
