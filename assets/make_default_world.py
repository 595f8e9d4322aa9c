#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Paints the default world prostredi1.bmp: 624 x 417, 24-bit, white ground.

Food is exactly 0x008000. Obstacles use colours of 0x008000 and above that mean
nothing else to the simulation, so they survive the reset's clearing pass (black or
pure red would turn into free ground at the first reset). The nest disc (radius 25
by default) is painted by the program at the centre (312, 208); keep it clear.

Usage: make_default_world.py [output]   (default: prostredi1.bmp beside this script)
"""

import math
import os
import struct
import sys

WIDTH, HEIGHT = 624, 417
CX, CY = WIDTH // 2, HEIGHT // 2

# 0x00BBGGRR values, as the simulation reads them.
FREE = 0xFFFFFF
FOOD = 0x008000
GREY = 0x808080       # walls
ROCK = 0x5A82A0       # sandstone boulders (R 0xA0, G 0x82, B 0x5A)
SLATE = 0x707068      # dark rock (R 0x68, G 0x70, B 0x70)
WATER = 0xE0A060      # a pond (R 0x60, G 0xA0, B 0xE0)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def blob(cx, cy, r):
    """A patch less round than a disc: a few overlapping discs."""
    parts = [disc(cx, cy, r), disc(cx + r * 2 // 3, cy - r // 3, r * 2 // 3),
             disc(cx - r // 2, cy + r // 2, r * 3 // 5)]
    return lambda x, y: any(p(x, y) for p in parts)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) * ry) ** 2 + ((y - cy) * rx) ** 2 <= (rx * ry) ** 2


def segment(x0, y0, x1, y1, width):
    """A straight wall `width` pixels thick."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    half = width / 2.0

    def inside(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / length2
        t = max(0.0, min(1.0, t))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= half * half
    return inside


def arc(cx, cy, radius, width, start_deg, end_deg):
    """A curved wall around (cx, cy); angles clockwise on screen from the +x axis."""
    r_in2 = (radius - width / 2.0) ** 2
    r_out2 = (radius + width / 2.0) ** 2

    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if not r_in2 <= d2 <= r_out2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
        return (a - start_deg) % 360.0 <= (end_deg - start_deg) % 360.0
    return inside


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


# Painted in order; later shapes cover earlier ones.
SHAPES = [
    # Boulders and a pond to walk around.
    (ROCK, blob(205, 300, 14)),
    (ROCK, blob(465, 128, 17)),
    (ROCK, blob(398, 352, 11)),
    (SLATE, blob(520, 215, 10)),
    (SLATE, blob(135, 215, 12)),
    (WATER, ellipse(470, 300, 30, 16)),

    # A short bar north of the nest: the food behind it is reached round its ends.
    (GREY, segment(290, 172, 336, 172, 4)),
    # A curved wall on the east side between the nest and a richer patch.
    (GREY, arc(CX, CY, 95, 5, 350, 60)),
    # A wall across the west with a narrow gap (4 pixels) at the middle.
    (GREY, minus(segment(175, 40, 175, 380, 5), rect(0, 206, WIDTH, 209))),
    # The north-west corner closed off by walls, open only through a 3-pixel slit.
    (GREY, segment(-5, 135, 150, 135, 5)),
    (GREY, minus(segment(150, -5, 150, 135, 5), rect(0, 70, WIDTH, 72))),
    # A diagonal wall in the south-east.
    (GREY, segment(470, 395, 600, 300, 5)),

    # Food close to the nest, within reach of a default ant (action radius 100).
    (FOOD, blob(365, 190, 8)),
    (FOOD, blob(268, 245, 7)),
    (FOOD, blob(318, 152, 6)),
    (FOOD, blob(262, 172, 6)),
    (FOOD, blob(345, 262, 7)),
    # Further out: behind the curved wall, and to the north-west.
    (FOOD, blob(422, 262, 9)),
    (FOOD, blob(222, 118, 8)),
    # Far away, for ants with a larger action radius.
    (FOOD, blob(75, 70, 14)),
    (FOOD, blob(565, 368, 12)),
    (FOOD, blob(555, 55, 10)),
    (FOOD, blob(95, 355, 11)),
]


def render():
    pixels = [[FREE] * WIDTH for _ in range(HEIGHT)]
    for colour, inside in SHAPES:
        for y in range(HEIGHT):
            row = pixels[y]
            for x in range(WIDTH):
                if inside(x, y):
                    row[x] = colour
    return pixels


def bmp_bytes(pixels):
    row_size = (WIDTH * 3 + 3) // 4 * 4
    image_size = row_size * HEIGHT
    header = struct.pack('<2sIHHI', b'BM', 54 + image_size, 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 24, 0, image_size,
                       2835, 2835, 0, 0)
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        row = bytearray()
        for v in pixels[y]:
            row += bytes((v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF))  # B, G, R
        row += b'\0' * (row_size - len(row))
        rows.append(bytes(row))
    return header + info + b''.join(rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, 'prostredi1.bmp')
    data = bmp_bytes(render())
    with open(out + '.tmp', 'wb') as f:
        f.write(data)
    os.replace(out + '.tmp', out)


if __name__ == '__main__':
    main()
