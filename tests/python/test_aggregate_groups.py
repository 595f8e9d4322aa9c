# SPDX-License-Identifier: GPL-3.0-or-later
"""sotrilka.aggregate and sweep_plot group the rows by their combination's cells, wherever
the rows are: a shuffled or filtered table, and a sweep over checkpoints, whose checkpoints
are the replicates, as the batch runner's --aggregate and --sweep-plot (sweep and join)
gather them."""
import math
import subprocess

import pandas as pd
import pytest
from PIL import Image
from scipy import stats

import sotrilka

MEASURED = ["food_delivered", "food_taken", "resets", "TickCount"]


def grouped(summary, by):
    """Each combination's mean, deviation and Student's interval, as pandas and scipy
    compute them, in the order of the keys."""
    groups = summary.groupby(["world", "program", *by])
    out = pd.DataFrame({"seeds": groups.size()})
    for column in MEASURED:
        values = groups[column]
        n, mean, sd = values.count(), values.mean(), values.std(ddof=1)
        half = stats.t.ppf(0.975, n - 1) * sd / n.pow(0.5)
        out[f"{column}_mean"] = mean
        out[f"{column}_sd"] = sd
        out[f"{column}_ci_low"] = (mean - half).clip(lower=0)
        out[f"{column}_ci_high"] = mean + half
    return out.reset_index()


def keyed(aggregate, by):
    """The aggregate's rows in the order of their keys, without their numbers."""
    return (aggregate.drop(columns="combination").sort_values(["world", "program", *by])
            .reset_index(drop=True))


def assert_is_grouped(aggregate, summary, by):
    expected = grouped(summary, by)
    got = keyed(aggregate, by)
    assert len(got) == len(expected)
    assert list(got["seeds"]) == list(expected["seeds"])
    for column in expected.columns:
        if column.endswith(("_mean", "_sd", "_ci_low", "_ci_high")):
            assert got[column].to_numpy() == pytest.approx(expected[column].to_numpy(),
                                                            rel=1e-9, abs=1e-9, nan_ok=True), column
    assert list(got[by].itertuples(index=False)) == list(expected[by].itertuples(index=False))


@pytest.fixture(scope="module")
def table(default_world):
    return sotrilka.sweep(default_world, {"AntCount": [10, 40], "TurnPercent": [5, 30]},
                          seeds=3, ticks=600)


def test_the_rows_of_a_combination_may_come_in_any_order(table):
    by = ["AntCount", "TurnPercent"]
    ordered = sotrilka.aggregate(table)
    assert list(ordered["combination"]) == [0, 1, 2, 3]
    assert_is_grouped(ordered, table, by)
    # Shuffled: the same rows but for their numbers, which follow the first rows.
    shuffled = table.sample(frac=1, random_state=7)
    mixed = sotrilka.aggregate(shuffled, by, seeds=3)
    pd.testing.assert_frame_equal(keyed(mixed, by), keyed(ordered, by))
    first = shuffled.drop_duplicates(by)[by].itertuples(index=False)
    assert list(mixed[by].itertuples(index=False)) == list(first)
    assert list(mixed["combination"]) == [0, 1, 2, 3]
    # Filtered: a replicate left out of some combinations, the rest of each kept together.
    filtered = table[(table["seed"] != table["seed"].iloc[0]) | (table["AntCount"] == 10)]
    assert sorted(sotrilka.aggregate(filtered, by)["seeds"]) == [2, 2, 3, 3]
    assert_is_grouped(sotrilka.aggregate(filtered, by), filtered, by)
    # The CSV text in any order gives the same bytes as its table.
    assert (sotrilka.aggregate(shuffled.to_csv(index=False), by, text=True)
            == sotrilka.aggregate(shuffled, by, text=True))
    # seeds= checks the rows of every combination.
    with pytest.raises(ValueError, match=r"seeds is 3, but the combination .*AntCount=40.* "
                                         r"has 2 rows"):
        sotrilka.aggregate(filtered, by, seeds=3)
    # The plot's points are the groups too: its line the means, its dots every run.
    figure = sotrilka.sweep_plot(shuffled, "TurnPercent")
    assert figure.texts[1].get_text().startswith("line: the mean of 3 seeds;")
    figure = sotrilka.sweep_plot(filtered, "TurnPercent")
    assert figure.texts[1].get_text().startswith("line: the mean of 2 to 3 seeds;")
    means = grouped(filtered, by)
    for line in figure.axes[0].get_lines():
        ants = int(line.get_label().removeprefix("AntCount "))
        expected = means[means["AntCount"] == ants].sort_values("TurnPercent")
        assert list(line.get_xdata()) == list(expected["TurnPercent"])
        assert list(line.get_ydata()) == pytest.approx(list(expected["food_delivered_mean"]))


def batch_run(batch, *args):
    done = subprocess.run([batch, *map(str, args)], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr


@pytest.mark.batch
@pytest.mark.charts
def test_a_sweep_over_checkpoints_aggregates_its_checkpoints(batch, default_world, tmp_path,
                                                             monkeypatch):
    """Six checkpoints saved from a sweep of 2 ant counts x 3 seeds, each gone on with 2
    turn probabilities: 4 combinations of 3 checkpoints' runs."""
    monkeypatch.chdir(tmp_path)
    batch_run(batch, "--world", default_world, "--ticks", 120, "--sweep", "AntCount=10,40",
              "--seeds", 3, "--at", "120:save=saved/", "--summary", "saved.csv")
    sweep = ["--from", "saved/", "--sweep", "TurnPercent=5,30", "--ticks", 300]
    batch_run(batch, *sweep, "--summary", "s.csv", "--aggregate", "a.csv", "--sweep-plot",
              "p.png")
    expected = (tmp_path / "a.csv").read_text()
    summary = sotrilka.sweep(checkpoints="saved/", sweep={"TurnPercent": [5, 30]}, ticks=300)
    assert sotrilka.aggregate(summary, text=True) == expected
    assert sotrilka.aggregate((tmp_path / "s.csv").read_text(), text=True) == expected
    aggregate = pd.read_csv(tmp_path / "a.csv")
    assert list(aggregate.columns[:6]) == ["combination", "world", "program", "AntCount",
                                           "TurnPercent", "seeds"]
    assert list(aggregate["AntCount"]) == [10, 10, 40, 40]
    assert list(aggregate["TurnPercent"]) == [5, 30, 5, 30]
    assert_is_grouped(aggregate, summary, ["AntCount", "TurnPercent"])
    assert (aggregate["food_delivered_sd"] > 0).any()

    # The join of the sweep's shards writes the same aggregate and plot.
    for k in range(3):
        batch_run(batch, *sweep, "--shard", f"{k}/3", "--summary", f"part-{k}.csv")
    batch_run(batch, "--join", *(f"part-{k}.csv" for k in range(3)), "--summary", "j.csv",
              "--aggregate", "ja.csv", "--sweep-plot", "jp.png")
    assert (tmp_path / "ja.csv").read_text() == expected

    # The plot's x is the swept setting, a line for each ant count the checkpoints had;
    # the line under its title says the dots are the checkpoints' runs.
    title = ("Sotrilka: food_delivered after 420 ticks, prostredi1.bmp, ants, guards and "
             "predators")
    detail = ("line: the mean of 3 checkpoints; dots: each checkpoint's run; band: the 95% "
              "confidence interval of the mean (Student's t)")
    figure = sotrilka.sweep_plot(summary)
    assert [t.get_text() for t in figure.texts] == [title, detail]
    assert figure.axes[0].get_xlabel() == "TurnPercent"
    assert [line.get_label() for line in figure.axes[0].get_lines()] == ["AntCount 10",
                                                                         "AntCount 40"]
    with Image.open(tmp_path / "p.png") as image, Image.open(tmp_path / "jp.png") as joined:
        assert (image.text["Title"], image.text["Description"]) == (title, detail)
        assert joined.text == image.text
        assert joined.tobytes() == image.tobytes()
