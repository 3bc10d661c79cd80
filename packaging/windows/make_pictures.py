#!/usr/bin/python3
"""Draws the installer's pictures from the icon's drawing, with Pillow (Debian's python3-pil).

welcome.bmp, 164 by 314 pixels, is the left side of the welcome and finish pages: the icon's two
rows of digits, large, on its blue. header.bmp, 150 by 57 pixels, sits at the right of every
other page's white header: the icon itself at 48 pixels.
Usage: make_pictures.py OUTPUT_FOLDER
"""

import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icon"))
import make_icon  # noqa: E402

WELCOME_SIZE = (164, 314)
WELCOME_CELL = 12  # pixels of one cell of the icon's font
HEADER_SIZE = (150, 57)
HEADER_ICON = 48


def welcome():
    image = Image.new("RGB", WELCOME_SIZE, make_icon.BACKGROUND)
    draw = ImageDraw.Draw(image)
    # The digits' grid is 7 cells wide and 11 high, as on the icon.
    left = (WELCOME_SIZE[0] - 7 * WELCOME_CELL) // 2
    top = WELCOME_SIZE[1] // 4
    for gy in range(11):
        for gx in range(7):
            colour = make_icon.glyph_colour(gx, gy)
            if colour != make_icon.BACKGROUND:
                x, y = left + gx * WELCOME_CELL, top + gy * WELCOME_CELL
                draw.rectangle([x, y, x + WELCOME_CELL - 1, y + WELCOME_CELL - 1], fill=colour)
    return image


def header():
    icon = make_icon.image(HEADER_ICON)
    image = Image.new("RGBA", HEADER_SIZE, (255, 255, 255, 255))
    top = (HEADER_SIZE[1] - HEADER_ICON) // 2
    image.alpha_composite(icon, (HEADER_SIZE[0] - HEADER_ICON - top, top))
    return image.convert("RGB")


def main():
    folder = sys.argv[1]
    welcome().save(os.path.join(folder, "welcome.bmp"))
    header().save(os.path.join(folder, "header.bmp"))


if __name__ == "__main__":
    main()
