#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Paints the example worlds in assets/worlds/: 24-bit bitmaps, white ground.

  maze.bmp       624 x 417  a braided maze of grey walls; food in the dead ends
  river.bmp      624 x 417  two rivers beside the nest, four bridges, food beyond
  crumbs.bmp     624 x 417  single pixels and tiny clusters of food everywhere
  corridors.bmp  624 x 417  solid rock; one-pixel corridors lead to food chambers
  open2048.bmp  2048 x 2048 open ground with food patches and a few boulders

Food is exactly 0x008000. Obstacles use colours of 0x008000 and above that mean
nothing else to the simulation, so a world reset keeps them. The nest is painted by
the program at the raster centre; every world keeps the ground around it free.

Only integer arithmetic decides a pixel, and the random numbers come from our own
generator, so every Python 3 writes the same bytes.

Usage: make_worlds.py [output directory]   (default: worlds/ beside this script)
"""

import math
import os
import struct
import sys

# 0x00BBGGRR values, as the simulation reads them.
FREE = 0xFFFFFF
FOOD = 0x008000
GREY = 0x808080       # maze walls (R 0x80, G 0x80, B 0x80)
SLATE = 0x707068      # solid rock (R 0x68, G 0x70, B 0x70)
WATER = 0xC87030      # rivers (R 0x30, G 0x70, B 0xC8)
TIMBER = 0x326496     # bridge railings (R 0x96, G 0x64, B 0x32)
ROCK = 0x5A82A0       # sandstone boulders (R 0xA0, G 0x82, B 0x5A)

VIEW_WIDTH, VIEW_HEIGHT = 624, 417  # what the window shows


class Rng:
    """A 64-bit linear congruential generator: the same numbers on every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def below(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) \
            & 0xFFFFFFFFFFFFFFFF
        return (self.state >> 33) % n


class Canvas:
    """Rows of B, G, R bytes, top row first; shapes are painted as horizontal runs."""

    def __init__(self, width, height, colour=FREE):
        self.width, self.height = width, height
        run = bgr(colour) * width
        self.rows = [bytearray(run) for _ in range(height)]

    def run(self, y, x0, x1, colour):
        """Pixels x0..x1 of row y, clipped to the raster."""
        x0, x1 = max(x0, 0), min(x1, self.width - 1)
        if 0 <= y < self.height and x0 <= x1:
            self.rows[y][3 * x0:3 * x1 + 3] = bgr(colour) * (x1 - x0 + 1)

    def pixel(self, x, y, colour):
        self.run(y, x, x, colour)

    def get(self, x, y):
        b, g, r = self.rows[y][3 * x:3 * x + 3]
        return b << 16 | g << 8 | r

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            self.run(y, x0, x1, colour)

    def disc(self, cx, cy, r, colour):
        """(x - cx)^2 + (y - cy)^2 <= r^2, as the program's nest disc."""
        for dy in range(-r, r + 1):
            half = math.isqrt(r * r - dy * dy)
            self.run(cy + dy, cx - half, cx + half, colour)

    def blob(self, cx, cy, r, colour):
        """A patch less round than a disc: a few overlapping discs."""
        self.disc(cx, cy, r, colour)
        self.disc(cx + r * 2 // 3, cy - r // 3, r * 2 // 3, colour)
        self.disc(cx - r // 2, cy + r // 2, r * 3 // 5, colour)

    def path(self, points, colour):
        """A line one pixel wide through points joined by straight or 45-degree steps."""
        x, y = points[0]
        self.pixel(x, y, colour)
        for tx, ty in points[1:]:
            assert tx == x or ty == y or abs(tx - x) == abs(ty - y), (x, y, tx, ty)
            while (x, y) != (tx, ty):
                x += (tx > x) - (tx < x)
                y += (ty > y) - (ty < y)
                self.pixel(x, y, colour)

    def bmp(self):
        """An uncompressed 24-bit bitmap: bottom-up rows padded to four bytes."""
        padding = b'\0' * (-3 * self.width % 4)
        image_size = (3 * self.width + len(padding)) * self.height
        header = struct.pack('<2sIHHI', b'BM', 54 + image_size, 0, 0, 54)
        info = struct.pack('<IiiHHIIiiII', 40, self.width, self.height, 1, 24, 0,
                           image_size, 2835, 2835, 0, 0)
        return header + info + b''.join(bytes(row) + padding for row in reversed(self.rows))


def bgr(colour):
    return bytes((colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF))


def maze():
    """Cells of 16 pixels: a 12-pixel corridor and a 4-pixel wall. A room of 8 x 7
    cells holds the nest, with pockets of food just outside its walls; the rest is
    carved from the room depth first, then some walls are knocked through so that
    there is more than one way round. Every dead end holds food."""
    canvas = Canvas(VIEW_WIDTH, VIEW_HEIGHT, GREY)
    cols, rows, pitch, wall = 38, 25, 16, 4
    left, top = 6, 6  # the border left over from 624 x 417
    room_cols, room_rows = range(15, 23), range(9, 16)
    room = {(c, r) for c in room_cols for r in room_rows}
    # Pocket cells open to the room only, as (cell, the way into the room).
    pockets = [((14, 10), (1, 0)), ((14, 14), (1, 0)), ((23, 11), (-1, 0)),
               ((23, 13), (-1, 0)), ((17, 8), (0, 1)), ((21, 8), (0, 1)),
               ((16, 16), (0, -1)), ((20, 16), (0, -1))]
    rng = Rng(0x6D617A65)

    # open_[(c, r)] holds the directions (dc, dr) one can leave the cell by.
    open_ = {(c, r): set() for c in range(cols) for r in range(rows)}

    def knock(cell, d):
        open_[cell].add(d)
        open_[(cell[0] + d[0], cell[1] + d[1])].add((-d[0], -d[1]))

    for cell, d in pockets:
        knock(cell, d)
    directions = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    start = (room_cols[0], room_rows[0])
    seen, stack = {start} | {cell for cell, _ in pockets}, [start]
    while stack:
        c, r = stack[-1]
        choices = [(dc, dr) for dc, dr in directions
                   if (c + dc, r + dr) in open_ and (c + dc, r + dr) not in seen]
        if not choices:
            stack.pop()
            continue
        d = choices[rng.below(len(choices))]
        knock((c, r), d)
        nxt = (c + d[0], r + d[1])
        seen.add(nxt)
        stack.append(nxt)
    kept = room | {cell for cell, _ in pockets}
    for cell in sorted(open_):
        for d in ((1, 0), (0, 1)):
            nxt = (cell[0] + d[0], cell[1] + d[1])
            if nxt in open_ and d not in open_[cell] and cell not in kept and nxt not in kept \
                    and rng.below(100) < 8:
                knock(cell, d)

    for (c, r), ways in sorted(open_.items()):
        x0, y0 = left + c * pitch + wall, top + r * pitch + wall
        canvas.rect(x0, y0, x0 + pitch - wall - 1, y0 + pitch - wall - 1, FREE)
        if (1, 0) in ways:
            canvas.rect(x0 + pitch - wall, y0, x0 + pitch - 1, y0 + pitch - wall - 1, FREE)
        if (0, 1) in ways:
            canvas.rect(x0, y0 + pitch - wall, x0 + pitch - wall - 1, y0 + pitch - 1, FREE)
    canvas.rect(left + room_cols[0] * pitch + wall, top + room_rows[0] * pitch + wall,
                left + room_cols[-1] * pitch + pitch - 1, top + room_rows[-1] * pitch + pitch - 1,
                FREE)
    for (c, r), ways in sorted(open_.items()):
        if len(ways) != 1 or (c, r) in room:
            continue
        (dc, dr), = ways
        x0, y0 = left + c * pitch + wall + 3, top + r * pitch + wall + 3
        x0, y0 = x0 - 2 * dc, y0 - 2 * dr  # away from the opening
        canvas.rect(x0, y0, x0 + 5, y0 + 5, FOOD)
    return canvas


def river_centre(y, base):
    """A river's middle line: a smooth integer wave, 9 pixels either way, period 160."""
    half = 80
    u = y % half
    sign = 1 if (y // half) % 2 == 0 else -1
    return base + sign * 9 * 4 * u * (half - u) // (half * half)


def river():
    """Rivers west and east of the nest, with food beyond them; the eastern river
    splits round an island with food of its own. Four bridges cross the water."""
    canvas = Canvas(VIEW_WIDTH, VIEW_HEIGHT)
    cx = canvas.width // 2
    half_width, deck = 7, 20
    split_top, split_bottom, split_spread = 240, 390, 36

    def spans(y):
        """The water of row y as (x0, x1) runs, west to east."""
        west = river_centre(y, cx - 52)
        out = [(west - half_width, west + half_width)]
        east = river_centre(y, cx + 52)
        if split_top < y < split_bottom:
            u, n = y - split_top, split_bottom - split_top
            spread = split_spread * 4 * u * (n - u) // (n * n)
            arm = half_width * 3 // 4
            out += [(east - spread - arm, east - spread + arm),
                    (east + spread - arm, east + spread + arm)]
        else:
            out.append((east - half_width, east + half_width))
        return out

    for x, y, r in [(cx - 85, 150, 8), (cx - 88, 208, 9), (cx - 85, 265, 8),
                    (cx + 85, 140, 8), (cx + 90, 205, 9), (cx + 52, 318, 10),
                    (120, 70, 12), (95, 215, 14), (130, 350, 11), (35, 130, 9), (45, 300, 10),
                    (510, 60, 12), (530, 280, 14), (590, 150, 9), (560, 380, 11)]:
        canvas.blob(x, y, r, FOOD)
    for y in range(canvas.height):
        for x0, x1 in spans(y):
            canvas.run(y, x0, x1, WATER)

    # A deck between railings two pixels thick, as (deck top, which run of water).
    for deck_top, i in [(198, 0), (90, 0), (160, 1), (306, 1)]:
        for y in range(deck_top - 2, deck_top + deck + 2):
            railing = y < deck_top or y >= deck_top + deck
            x0, x1 = spans(y)[i]
            canvas.run(y, x0 - 2 * railing, x1 + 2 * railing, TIMBER if railing else FREE)
    return canvas


def crumbs():
    """Single pixels, pairs, squares of four and little crosses of food, scattered
    evenly, none in the ground round the nest."""
    canvas = Canvas(VIEW_WIDTH, VIEW_HEIGHT)
    cx, cy = canvas.width // 2, canvas.height // 2
    shapes = [[(0, 0)], [(0, 0)], [(0, 0), (1, 0)], [(0, 0), (0, 1)],
              [(0, 0), (1, 0), (0, 1), (1, 1)], [(0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)]]
    rng = Rng(0x6372756D)
    placed = 0
    while placed < 700:
        x, y = 2 + rng.below(canvas.width - 4), 2 + rng.below(canvas.height - 4)
        shape = shapes[rng.below(len(shapes))]
        if (x - cx) ** 2 + (y - cy) ** 2 <= 40 * 40:
            continue
        for dx, dy in shape:
            canvas.pixel(x + dx, y + dy, FOOD)
        placed += 1
    return canvas


def corridors():
    """Rock everywhere but a clearing round the nest and a few chambers of food,
    each reached by a corridor exactly one pixel wide: straight, diagonal or bent."""
    canvas = Canvas(VIEW_WIDTH, VIEW_HEIGHT, SLATE)
    cx, cy = canvas.width // 2, canvas.height // 2
    canvas.disc(cx, cy, 45, FREE)
    corridors_ = [
        [(cx + 40, cy), (cx + 200, cy)],
        [(cx - 40, cy), (cx - 200, cy)],
        [(cx, cy - 40), (cx, cy - 140)],
        [(cx, cy + 40), (cx, cy + 140)],
        [(cx + 28, cy - 28), (cx + 120, cy - 120)],
        [(cx - 28, cy + 28), (cx - 120, cy + 120)],
        [(cx - 28, cy - 28), (cx - 70, cy - 70), (cx - 150, cy - 70), (cx - 190, cy - 110),
         (cx - 250, cy - 110)],
        [(cx + 28, cy + 28), (cx + 60, cy + 60), (cx + 60, cy + 120), (cx + 160, cy + 120),
         (cx + 160, cy + 160), (cx + 250, cy + 160)],
    ]
    for points in corridors_:
        ex, ey = points[-1]
        canvas.disc(ex, ey, 18, FREE)
        canvas.path(points, FREE)
        canvas.blob(ex, ey, 8, FOOD)
    return canvas


def open2048():
    """Open ground: food patches in rings round the centre, from a step beyond the
    nest out to the edges, and a few boulders in the way."""
    canvas = Canvas(2048, 2048)
    cx, cy = canvas.width // 2, canvas.height // 2
    rng = Rng(0x6F70656E)
    for ring, count, size in [(75, 6, 9), (200, 10, 12), (400, 16, 16), (650, 22, 20),
                              (900, 28, 24)]:
        for _ in range(count):
            while True:
                x, y = rng.below(2 * ring + 1) - ring, rng.below(2 * ring + 1) - ring
                d2 = x * x + y * y
                if (ring * 3 // 4) ** 2 <= d2 <= ring * ring:
                    break
            canvas.blob(cx + x, cy + y, size // 2 + rng.below(size // 2 + 1), FOOD)
    for _ in range(30):
        x, y = rng.below(canvas.width), rng.below(canvas.height)
        if (x - cx) ** 2 + (y - cy) ** 2 > 150 * 150:
            canvas.blob(x, y, 10 + rng.below(30), ROCK)
    return canvas


WORLDS = {'maze': maze, 'river': river, 'crumbs': crumbs, 'corridors': corridors,
          'open2048': open2048}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, 'worlds')
    os.makedirs(out_dir, exist_ok=True)
    for name, paint in WORLDS.items():
        out = os.path.join(out_dir, name + '.bmp')
        with open(out + '.tmp', 'wb') as f:
            f.write(paint().bmp())
        os.replace(out + '.tmp', out)


if __name__ == '__main__':
    main()
