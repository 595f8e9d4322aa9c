# SPDX-License-Identifier: GPL-3.0-or-later
"""The batch runner's --aggregate intervals against scipy: Student's t for the means, cut at
0, and Wilson's score interval for the share of runs in which a count of events grew."""
import math
import subprocess

import pandas as pd
import pytest
from scipy import stats

pytestmark = pytest.mark.batch


def test_intervals_are_scipys(batch, default_world, tmp_path):
    seeds = 20
    subprocess.run([batch, "--world", default_world, "--ticks", "3000", "--sweep",
                    "PredatorCount=1,5,20", "--seeds", str(seeds), "--summary",
                    tmp_path / "s.csv", "--aggregate", tmp_path / "a.csv"], check=True)
    summary = pd.read_csv(tmp_path / "s.csv")
    aggregate = pd.read_csv(tmp_path / "a.csv")
    assert len(aggregate) == 3
    cut = 0
    for c, row in aggregate.iterrows():
        runs = summary.iloc[c * seeds:(c + 1) * seeds]
        for column in ["food_delivered", "predators_killed", "guards_killed", "food"]:
            values = runs[column].astype(float)
            mean = values.mean()
            half = stats.t.ppf(0.975, seeds - 1) * values.std(ddof=1) / math.sqrt(seeds)
            assert row[f"{column}_mean"] == pytest.approx(mean, abs=1e-9)
            assert row[f"{column}_ci_high"] == pytest.approx(mean + half, abs=1e-9)
            assert row[f"{column}_ci_low"] == pytest.approx(max(0.0, mean - half), abs=1e-9)
            cut += mean - half < 0
        for column in ["food_delivered", "predators_killed", "guards_killed"]:
            happened = int((runs[column] > 0).sum())
            interval = stats.binomtest(happened, seeds).proportion_ci(0.95, method="wilson")
            assert row[f"{column}_share"] == pytest.approx(happened / seeds, abs=1e-12)
            assert row[f"{column}_share_low"] == pytest.approx(interval.low, abs=1e-12)
            assert row[f"{column}_share_high"] == pytest.approx(interval.high, abs=1e-12)
    # Rare kills: some interval of the mean reached below 0 and was cut.
    assert cut > 0
