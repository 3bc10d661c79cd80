#!/usr/bin/python3
"""Draws the program's icon and writes it as a multi-size Windows icon, or at one size as a PNG
image (for the web page and its manifest), rounded or, for iOS's home screen, square.

Two rows of digits on a rounded square: "01" in white and "AF" in amber, a binary and a
hexadecimal pair, drawn with a 3-by-5 pixel font so that they stay sharp at 16 pixels. The
drawing is this script's; the encoding is Pillow's (Debian's python3-pil).
iOS rounds a home-screen icon itself and shows what is transparent in it as black, so that one is
drawn square, with no transparency.
Usage: make_icon.py OUTPUT.ico, or make_icon.py OUTPUT.png SIZE [square]
"""

import sys

from PIL import Image

GLYPHS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "F": ["###", "#..", "##.", "#..", "#.."],
}
BACKGROUND = (27, 94, 138)
ROWS = [("01", (255, 255, 255)), ("AF", (255, 193, 59))]
# The pixels of one cell of the font at each size of the Windows icon: whole pixels keep the
# digits sharp. Other sizes scale the 256-pixel one.
CELL = {16: 1, 24: 2, 32: 2, 48: 3, 256: 18}
SUPERSAMPLE = 4  # samples a pixel is split into, each way, for the rounded corners


def draw(size, square=False):
    """The icon at `size` pixels, rounded unless `square`: rows of (r, g, b, a), top row first."""
    # Each row of two digits is 3 + 1 + 3 cells wide; two rows of 5 cells with 1 between them.
    cell = CELL.get(size, size * CELL[256] // 256)
    left = (size - 7 * cell) // 2
    top = (size - 11 * cell) // 2
    radius = 0 if square else size * 0.18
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


def image(size, square=False):
    """The icon at `size` pixels as a Pillow image, rounded unless `square`."""
    picture = Image.new("RGBA", (size, size))
    picture.putdata([pixel for row in draw(size, square) for pixel in row])
    return picture


def main():
    output = sys.argv[1]
    if len(sys.argv) == 2:
        # Pillow takes each size from the image given for it, the largest first.
        images = [image(size) for size in sorted(CELL, reverse=True)]
        images[0].save(output, format="ICO", sizes=[(size, size) for size in CELL],
                       append_images=images[1:])
    else:
        square = sys.argv[3:] == ["square"]
        picture = image(int(sys.argv[2]), square)
        # A square icon is opaque: stored without its alpha channel.
        (picture.convert("RGB") if square else picture).save(output, format="PNG")


if __name__ == "__main__":
    main()
