# SPDX-License-Identifier: GPL-3.0-or-later
"""The batch runner's regions and food patches against the raster counted by numpy and
labelled by scipy: the patches of the start, their food and the regions' at the end."""
import subprocess

import numpy as np
import pandas as pd
import pytest
from PIL import Image
from scipy import ndimage

pytestmark = pytest.mark.batch

FOOD = (0, 0x80, 0)


def food_mask(path):
    pixels = np.asarray(Image.open(path).convert("RGB"))
    return np.all(pixels == FOOD, axis=2)


@pytest.mark.parametrize("world", ["prostredi1.bmp", "worlds/river.bmp"])
def test_patches_and_regions_are_the_rasters(batch, assets, tmp_path, world):
    path = assets / world
    args = ["--world", path, "--patches", "--region", "left=0,0,200,600",
            "--region", "off=-50,-50,100,100", "--set", "AntCount=60"]
    subprocess.run([batch, *args, "--ticks", "0", "--out", tmp_path / "start.bmp"], check=True)
    subprocess.run([batch, *args, "--ticks", "3000", "--out", tmp_path / "end.bmp",
                    "--summary", tmp_path / "s.csv", "--stats", tmp_path / "st.csv",
                    "--stats-every", "3000"], check=True)
    start = food_mask(tmp_path / "start.bmp")
    end = food_mask(tmp_path / "end.bmp")
    labels, count = ndimage.label(start, structure=np.ones((3, 3)))
    # numbered in the scan order of each patch's first pixel
    firsts = {}
    for flat, label in enumerate(labels.ravel()):
        if label and label not in firsts:
            firsts[label] = flat
    order = sorted(firsts, key=firsts.get)
    summary = pd.read_csv(tmp_path / "s.csv").iloc[0]
    stats = pd.read_csv(tmp_path / "st.csv").iloc[-1]
    assert count > 1
    assert f"food@patch{count}" in summary and f"food@patch{count + 1}" not in summary
    emptied = 0
    for k, label in enumerate(order, start=1):
        patch = labels == label
        assert summary[f"food@patch{k}"] == int((end & patch).sum()), k
        assert stats[f"food@patch{k}"] == summary[f"food@patch{k}"]
        touched = summary[f"touched@patch{k}"]
        assert pd.isna(touched) == (int((end & patch).sum()) == int(patch.sum())), k
        emptied += not pd.isna(summary[f"emptied@patch{k}"])
    assert summary["patches_empty"] == emptied
    assert summary["food@left"] == int(end[:600, :200].sum())
    assert summary["food@off"] == int(end[:50, :50].sum())
    assert summary["food"] == int(end.sum())


def test_conditions_on_patches_stop_the_run(batch, default_world, tmp_path):
    done = subprocess.run([batch, "--world", default_world, "--patches", "--set", "AntCount=80",
                           "--ticks", "50000", "--until", "patches_empty>=1 or tick>=40000",
                           "--event", "half=food@patch1<=50%", "--summary", tmp_path / "s.csv"],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    s = pd.read_csv(tmp_path / "s.csv").iloc[0]
    emptied = [s[c] for c in s.index if c.startswith("emptied@patch") and not pd.isna(s[c])]
    if s["stopped_by"] == "ticks" or s["ticks_run"] == 40000:
        assert not emptied
    else:
        assert min(emptied) == s["ticks_run"]
