#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the fuzzer's seed corpus and the hand-made regressions: small bitmaps of every depth, header and compression
the loader reads, and small PNG pictures of every kind it reads. Run from anywhere; writes into
corpus/picture/ and regressions/picture/ beside this script."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "picture")


def row_pad(row):
    return row + b"\0" * (-len(row) % 4)


def bmp(width, height, bits, pixels, palette=b"", compression=0, info_size=40, masks=b""):
    """pixels: the pixel array exactly as stored (rows padded by the caller)."""
    if info_size == 12:
        info = struct.pack("<IhhHH", 12, width, height, 1, bits)
    else:
        colours = len(palette) // 4
        info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bits, compression,
                           len(pixels), 2835, 2835, colours, 0)
        info += masks
        info += b"\0" * (info_size - len(info))
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + palette + pixels


def rows24(width, height, colour):
    data = b""
    for y in range(height):
        row = b""
        for x in range(width):
            r, g, b = colour(x, y)
            row += bytes([b, g, r])
        data += row_pad(row)
    return data


def packed(width, height, bits, index):
    data = b""
    for y in range(height):
        acc, n, row = 0, 0, b""
        for x in range(width):
            acc = (acc << bits) | index(x, y)
            n += bits
            if n == 8:
                row += bytes([acc])
                acc, n = 0, 0
        if n:
            row += bytes([acc << (8 - n)])
        data += row_pad(row)
    return data


def palette(count):
    return b"".join(bytes([(i * 37) & 255, (i * 91) & 255, (i * 13) & 255, 0]) for i in range(count))


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(width, height, depth, colour_type, sample, interlaced=False, plte=b"", filters=(0, 1, 2, 3, 4)):
    """sample(x, y): the pixel's samples as a list of integers of `depth` bits. Rows are
    stored with the filter type given (in turn) but unfiltered bytes: the reader then
    decodes other values, which is all a seed needs."""
    raw, n = b"", 0
    for x0, y0, dx, dy in (ADAM7 if interlaced else [(0, 0, 1, 1)]):
        for y in range(y0, height, dy):
            xs = range(x0, width, dx)
            if not xs:
                continue
            acc, bits, row = 0, 0, b""
            for x in xs:
                for v in sample(x, y):
                    acc, bits = (acc << depth) | v, bits + depth
                    while bits >= 8:
                        bits -= 8
                        row += bytes([(acc >> bits) & 255])
            if bits:
                row += bytes([(acc << (8 - bits)) & 255])
            raw += bytes([filters[n % len(filters)]]) + row
            n += 1
    head = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlaced else 0)
    chunks = png_chunk(b"IHDR", head)
    if plte:
        chunks += png_chunk(b"PLTE", plte)
    return b"\x89PNG\r\n\x1a\n" + chunks + png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b"")


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {}
    seeds["rgb24.bmp"] = bmp(3, 2, 24, rows24(3, 2, lambda x, y: (x * 80, y * 120, 0x80)))
    seeds["rgb24_topdown.bmp"] = bmp(2, -2, 24, rows24(2, 2, lambda x, y: (255, x * 255, y)))
    seeds["rgb32.bmp"] = bmp(2, 2, 32, bytes([1, 2, 3, 0, 4, 5, 6, 0, 0x81, 0x80, 0, 0, 255, 255, 255, 0]))
    seeds["argb32_v4.bmp"] = bmp(2, 1, 32, bytes([1, 2, 3, 0x80, 4, 5, 6, 0xFF]), compression=3,
                                 info_size=108,
                                 masks=struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000))
    seeds["rgb16_555.bmp"] = bmp(2, 2, 16, struct.pack("<HHHH", 0x7FFF, 0x7C00, 0x03E0, 0x001F))
    seeds["rgb16_565.bmp"] = bmp(2, 1, 16, struct.pack("<HH", 0xF800, 0x07E0), compression=3,
                                 masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F))
    seeds["pal8.bmp"] = bmp(4, 3, 8, packed(4, 3, 8, lambda x, y: (x + 4 * y) % 6), palette(6))
    seeds["pal4.bmp"] = bmp(5, 2, 4, packed(5, 2, 4, lambda x, y: (x + y) % 16), palette(16))
    seeds["pal1.bmp"] = bmp(9, 2, 1, packed(9, 2, 1, lambda x, y: (x + y) & 1), palette(2))
    # RLE8: a run, absolute mode, a delta, end of line, end of bitmap.
    seeds["rle8.bmp"] = bmp(6, 3, 8, bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 1, 0, 2, 5, 0, 1]),
                            palette(6), compression=1)
    seeds["rle4.bmp"] = bmp(6, 2, 4, bytes([4, 0x12, 0, 4, 0x34, 0x56, 0, 0, 6, 0x77, 0, 1]),
                            palette(8), compression=2)
    seeds["core24.bmp"] = bmp(2, 2, 24, rows24(2, 2, lambda x, y: (x * 200, 7, y * 9)), info_size=12)
    seeds["core8.bmp"] = bmp(3, 1, 8, row_pad(bytes([0, 1, 2])), b"\x10\x20\x30\x40\x50\x60\x70\x80\x90",
                             info_size=12)
    seeds["v5_24.bmp"] = bmp(1, 1, 24, row_pad(bytes([9, 8, 7])), info_size=124)
    seeds["rgb8.png"] = png(5, 3, 8, 2, lambda x, y: [x * 50, y * 80, 0x80])
    seeds["rgb8_adam7.png"] = png(9, 9, 8, 2, lambda x, y: [x * 28, y * 28, 7], interlaced=True)
    seeds["pal2.png"] = png(7, 3, 2, 3, lambda x, y: [(x + y) % 4], plte=bytes(range(12)))
    seeds["pal8_adam7.png"] = png(6, 5, 8, 3, lambda x, y: [(x * y) % 5], interlaced=True,
                                  plte=bytes(i % 256 for i in range(768)))
    seeds["grey1.png"] = png(11, 2, 1, 0, lambda x, y: [(x + y) & 1])
    seeds["grey4_adam7.png"] = png(10, 10, 4, 0, lambda x, y: [(x + 2 * y) % 16], interlaced=True)
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)

    # Inputs that once did harm; the reader accepted these and left the missing rows
    # uninitialised in the world.
    regressions = {
        "truncated_rows24.bmp": bmp(16, 16, 24, rows24(16, 16, lambda x, y: (1, 2, 3)))[:-200],
        "truncated_rows32_zero_offset.bmp":
            bmp(8, 8, 32, bytes(8 * 8 * 4))[:-40][:10] + b"\0\0\0\0" + bmp(8, 8, 32, bytes(8 * 8 * 4))[14:-40],
    }
    os.makedirs(os.path.join(HERE, "regressions", "picture"), exist_ok=True)
    for name, data in regressions.items():
        with open(os.path.join(HERE, "regressions", "picture", name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
