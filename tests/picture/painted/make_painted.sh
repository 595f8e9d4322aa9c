#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the pictures of this folder as paint programs and converters write them: a world
# painted as a 24-bit BMP, the same world converted by ImageMagick (gAMA and cHRM chunks),
# and saved by PIL with an sRGB colour profile (iCCP), as RGB, as RGBA whose every pixel is
# opaque, and as RGBA with two pixels that are not.
#   tests/picture/painted/make_painted.sh   (needs imagemagick and python3-pil)
set -eu
cd "$(dirname "$0")"
/usr/bin/python3 - <<'PY'
from PIL import Image, ImageCms

world = Image.new("RGB", (48, 32), (255, 255, 255))
for x in range(6, 14):
    for y in range(4, 10):
        world.putpixel((x, y), (0, 128, 0))      # food
for x in range(20, 44):
    world.putpixel((x, 20), (128, 128, 128))     # an obstacle
world.putpixel((47, 31), (12, 34, 56))
world.save("painted.bmp")
profile = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
world.save("painted-pil-srgb.png", icc_profile=profile)
rgba = world.convert("RGBA")
rgba.save("painted-pil-rgba.png", icc_profile=profile)
rgba.putpixel((9, 5), (0, 128, 0, 254))
rgba.putpixel((30, 20), (128, 128, 128, 0))
rgba.save("painted-pil-transparent.png", icc_profile=profile)
PY
convert painted.bmp painted-convert.png
convert painted.bmp PNG24:painted-convert-rgb.png
convert painted.bmp PNG32:painted-convert-rgba.png
