#!/usr/bin/python3
"""Draws the program's icon and writes it as a multi-size Windows icon.

Two rows of digits on a rounded square: "01" in white and "AF" in amber, a binary and a
hexadecimal pair, drawn with a 3-by-5 pixel font so that they stay sharp at 16 pixels. The
small sizes are stored as bitmaps, 256 pixels as PNG, as Windows expects.
Usage: make_icon.py OUTPUT.ico
"""

import struct
import sys
import zlib

GLYPHS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "F": ["###", "#..", "##.", "#..", "#.."],
}
BACKGROUND = (27, 94, 138)
ROWS = [("01", (255, 255, 255)), ("AF", (255, 193, 59))]
# The pixels of one cell of the font at each size of the icon: whole pixels keep the digits sharp.
CELL = {16: 1, 24: 2, 32: 2, 48: 3, 256: 18}
SUPERSAMPLE = 4  # samples a pixel is split into, each way, for the rounded corners


def draw(size):
    """The icon at `size` pixels: rows of (r, g, b, a), top row first."""
    # Each row of two digits is 3 + 1 + 3 cells wide; two rows of 5 cells with 1 between them.
    cell = CELL[size]
    left = (size - 7 * cell) // 2
    top = (size - 11 * cell) // 2
    radius = size * 0.18
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            alpha = corner_coverage(x, y, size, radius)
            colour = glyph_colour((x - left) // cell, (y - top) // cell) if alpha else (0, 0, 0)
            row.append(colour + (alpha,))
        pixels.append(row)
    return pixels


def corner_coverage(x, y, size, radius):
    """How much of pixel (x, y) the rounded square covers, from 0 to 255."""
    inside = 0
    for sy in range(SUPERSAMPLE):
        for sx in range(SUPERSAMPLE):
            px = x + (sx + 0.5) / SUPERSAMPLE
            py = y + (sy + 0.5) / SUPERSAMPLE
            cx = min(max(px, radius), size - radius)
            cy = min(max(py, radius), size - radius)
            inside += (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2
    return round(255 * inside / SUPERSAMPLE ** 2)


def glyph_colour(gx, gy):
    """The colour of cell (gx, gy) of the digits' grid: a digit's or the background's."""
    if gx < 0 or gy < 0 or gy >= 11 or gx >= 7 or gy % 6 == 5 or gx % 4 == 3:
        return BACKGROUND
    text, colour = ROWS[gy // 6]
    return colour if GLYPHS[text[gx // 4]][gy % 6][gx % 4] == "#" else BACKGROUND


def png(pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bitmap(pixels):
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colours + b"\0" * (mask_row * size)


def main():
    images = [png(draw(s)) if s >= 256 else bitmap(draw(s)) for s in CELL]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, image in zip(CELL, images):
        side = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + b"".join(images))


if __name__ == "__main__":
    main()
