#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Small PNG previews of 24-bit bitmaps, for the documentation.

Each block of n x n pixels becomes one pixel: food green if any food lies in it (so
that single crumbs stay visible), else the darkest agent or trail colour in it (values
below 0x008000, as after a run of the batch runner), else the block's average colour.

Usage: make_world_thumbnails.py [--width W] [--suffix S] [--batch RUNNER] [BMP...] OUT_DIR
  Without BMP files, every world in worlds/ beside this script. Each preview is
  OUT_DIR/<name><S>.png, W pixels wide (default 208; worlds wider than 1024 pixels
  get 256). With --batch, the worlds of RUNS are first run by that sotrilka_batch
  with their settings, and the previews show the ants at work (suffix "-running").
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

# The example worlds the running previews show: ticks and the batch runner's settings.
RUNS = {
    'maze': (1500, ['AntCount=40']),
    'river': (1500, ['AntCount=60', 'TurnPercent=2']),
    'crumbs': (1000, []),
    'corridors': (500, ['AntCount=40']),
}

FOOD = (0, 128, 0)


def read_bmp(path):
    """Width, height and rows of (r, g, b) tuples, top row first."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:2] != b'BM':
        raise ValueError(path + ': not a bitmap')
    offset, = struct.unpack_from('<I', data, 10)
    width, height, _, bits, compression = struct.unpack_from('<iiHHI', data, 18)
    if bits != 24 or compression != 0:
        raise ValueError(path + ': not an uncompressed 24-bit bitmap')
    top_down = height < 0
    height = abs(height)
    stride = (3 * width + 3) // 4 * 4
    rows = []
    for i in range(height):
        start = offset + stride * i
        row = data[start:start + 3 * width]
        rows.append([(row[j + 2], row[j + 1], row[j]) for j in range(0, 3 * width, 3)])
    if not top_down:
        rows.reverse()
    return width, height, rows


def is_mark(rgb):
    """A value the next world reset wipes: an ant, a track, a trail or a predator."""
    r, g, b = rgb
    return (b == 0 and g < 128) or rgb == (128, 0, 128)


def shrink(width, height, rows, n):
    out = []
    for by in range(0, height - n + 1, n):
        line = bytearray()
        for bx in range(0, width - n + 1, n):
            block = [rows[y][x] for y in range(by, by + n) for x in range(bx, bx + n)]
            marks = [p for p in block if is_mark(p)]
            if FOOD in block:
                line += bytes(FOOD)
            elif marks:
                line += bytes(min(marks, key=sum))
            else:
                line += bytes(sum(p[i] for p in block) // len(block) for i in range(3))
        out.append(bytes(line))
    return len(out[0]) // 3, len(out), out


def png_bytes(width, height, rows):
    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body
                + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    raw = b''.join(b'\0' + row for row in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def run_worlds(runner, worlds, scratch):
    """The rasters after each run of RUNS, as bitmaps in `scratch`."""
    out = []
    for name, (ticks, settings) in RUNS.items():
        target = os.path.join(scratch, name + '.bmp')
        command = [runner, '--world', os.path.join(worlds, name + '.bmp'),
                   '--ticks', str(ticks), '--out', target]
        for setting in settings:
            command += ['--set', setting]
        subprocess.run(command, check=True)
        out.append(target)
    return out


def main(args):
    width, suffix, runner = None, '', None
    while args and args[0] in ('--width', '--suffix', '--batch'):
        if args[0] == '--width':
            width = int(args[1])
        elif args[0] == '--suffix':
            suffix = args[1]
        else:
            runner, suffix = args[1], suffix or '-running'
        args = args[2:]
    if not args:
        sys.exit(__doc__)
    out_dir, sources = args[-1], args[:-1]
    worlds = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'worlds')
    scratch = tempfile.TemporaryDirectory()
    if runner:
        sources = run_worlds(runner, worlds, scratch.name)
    elif not sources:
        sources = sorted(os.path.join(worlds, f) for f in os.listdir(worlds)
                         if f.endswith('.bmp'))
    os.makedirs(out_dir, exist_ok=True)
    for source in sources:
        w, h, rows = read_bmp(source)
        target = width or (256 if w > 1024 else 208)
        n = max(1, w // target)
        name = os.path.splitext(os.path.basename(source))[0] + suffix
        with open(os.path.join(out_dir, name + '.png'), 'wb') as f:
            f.write(png_bytes(*shrink(w, h, rows, n)))


if __name__ == '__main__':
    main(sys.argv[1:])
