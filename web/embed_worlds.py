# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the worlds into a script as PNG data: addresses, so that the page fetches nothing.

embed_worlds.py OUT.js DEFAULT.bmp WORLD.bmp...

Each 24-bit bitmap becomes a plain RGB PNG (no colour profile, gamma or transparency), which
the browser's decoder gives back value for value; the first is the default world.
"""
import base64
import json
import os
import struct
import sys
import zlib


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        sys.exit(f"{path}: not a bitmap")
    offset, = struct.unpack_from("<I", data, 10)
    _, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if bits != 24 or compression != 0 or width <= 0 or height == 0:
        sys.exit(f"{path}: only uncompressed 24-bit bitmaps are embedded")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = abs(height) - 1 - y if height > 0 else y
        row = data[offset + source * stride: offset + source * stride + width * 3]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::3], row[1::3], row[0::3]
        rows.append(bytes(rgb))
    return width, abs(height), rows


def png(width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out, default, *worlds = sys.argv[1:]
    entries = {}
    for path in [default, *sorted(worlds)]:
        name = os.path.splitext(os.path.basename(path))[0]
        data = base64.b64encode(png(*read_bmp(path))).decode("ascii")
        entries[name] = "data:image/png;base64," + data
    text = ("var SotrilkaWorlds = " + json.dumps(entries) + ";\n" +
            "var SotrilkaDefaultWorld = " + json.dumps(next(iter(entries))) + ";\n")
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
