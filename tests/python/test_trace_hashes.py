# SPDX-License-Identifier: GPL-3.0-or-later
"""The trace's hashes worked out here from their definition, with numpy, from the pictures
the batch runner writes (--frames) and from its --state text: they are the hashes of its
trace lines at those ticks."""
import subprocess

import numpy as np
import pytest
from PIL import Image

pytestmark = pytest.mark.batch

M64 = np.uint64(0xFFFFFFFFFFFFFFFF)


def mix(z):
    """SplitMix64's output function of z + 0x9E3779B97F4A7C15, on uint64 arrays (which wrap)."""
    with np.errstate(over="ignore"):
        z = z + np.uint64(0x9E3779B97F4A7C15)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        return z ^ (z >> np.uint64(31))


def raster_hash(path):
    """mix(W * 2^32 + H) + the sum of mix(i * 2^32 + pixel i), i = y * W + x, the pixel
    0x00BBGGRR."""
    rgb = np.asarray(Image.open(path).convert("RGB"), dtype=np.uint64)
    h, w, _ = rgb.shape
    pixels = (rgb[:, :, 0] | rgb[:, :, 1] << np.uint64(8) | rgb[:, :, 2] << np.uint64(16)).ravel()
    index = np.arange(pixels.size, dtype=np.uint64)
    terms = mix(index << np.uint64(32) | pixels)
    size = mix(np.array([w << 32 | h], dtype=np.uint64))
    with np.errstate(over="ignore"):
        return int((terms.sum(dtype=np.uint64) + size[0]) & M64)


FACTORS = (0x9E3779B97F4A7C15, 0xC2B2AE3D27D4EB4F, 0x165667B19E3779F9)


def state_hash(text):
    """The sum of mix(mix(r) + w1 C1 + w2 C2 + w3 C3) over the records of the state text."""
    records, words = [], []
    header = {}
    u = lambda v: v & 0xFFFFFFFF  # noqa: E731
    for line in text.splitlines():
        name, *numbers = line.split()
        n = list(map(int, numbers))
        if name in ("TickCount", "Running", "RandomState"):
            header[name] = n[0]
        elif name == "Ant":  # n X Y carrying exploring laying erasing lost heading under steps
            records.append(n[0])
            words.append([u(n[1]) | u(n[2]) << 32,
                          n[3] | n[4] << 8 | n[5] << 16 | n[6] << 24 | n[7] << 32 | (n[8] & 0xFF) << 40,
                          u(n[9]) | n[10] << 32])
        elif name == "Guard":  # k X Y heading alarm under active responding
            records.append(256 + n[0])
            words.append([u(n[1]) | u(n[2]) << 32, n[3] | n[4] << 8 | u(n[5]) << 32, n[6] | n[7] << 8])
        elif name == "Predator":  # i X Y heading adjacent opponent under fight active
            records.append(407 + n[0])
            words.append([u(n[1]) | u(n[2]) << 32, n[3] | n[4] << 8 | u(n[5]) << 32,
                          u(n[6]) | n[7] << 32 | n[8] << 48])
        else:
            raise AssertionError(f"unknown line {line!r}")
    records.append(0)
    words.append([header["RandomState"] | header["TickCount"] << 32 | header["Running"] << 48, 0, 0])
    r = np.array(records, dtype=np.uint64)
    w = np.array(words, dtype=np.uint64)
    with np.errstate(over="ignore"):
        inner = mix(r)
        for k, c in enumerate(FACTORS):
            inner = inner + w[:, k] * np.uint64(c)
        return int(mix(inner).sum(dtype=np.uint64) & M64)


@pytest.mark.parametrize("args", [
    ["--ticks", "1200"],
    ["--ticks", "600", "--set", "AntCount=255", "--set", "GuardCount=100", "--set", "PredatorCount=100",
     "--set", "WorldResetPeriod=500", "--at", "300:paint=food@100,100,50,40"],
    ["--ticks", "600", "--lite", "--set", "AntCount=200", "--at", "250:load=worlds/maze.bmp"],
])
def test_the_hashes_are_those_of_the_definition(batch, assets, tmp_path, args):
    frames = tmp_path / "frames"
    done = subprocess.run([batch, "--world", str(assets / "prostredi1.bmp"), *args,
                           "--trace", str(tmp_path / "trace"), "--state", str(tmp_path / "state"),
                           "--frames", str(frames), "--every", "100"],
                          capture_output=True, text=True, cwd=assets)
    assert done.returncode == 0, done.stderr
    lines = (tmp_path / "trace").read_text().splitlines()
    pictures = sorted(frames.glob("frame_*.png"))
    assert len(pictures) == len(lines) // 100 + 1
    for picture in pictures[1:]:  # frame k is tick 100 k; the first is tick 0's
        tick = int(picture.stem.split("_")[1]) * 100
        assert lines[tick - 1].split()[2] == f"{raster_hash(picture):016x}", picture.name
    assert lines[-1].split()[3] == f"{state_hash((tmp_path / 'state').read_text()):016x}"
