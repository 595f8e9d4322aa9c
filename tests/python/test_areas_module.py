# SPDX-License-Identifier: GPL-3.0-or-later
"""Regions and patches in Python: a run's counts and conditions, and sweeps and series with
the batch runner's bytes."""
import subprocess

import pytest

import sotrilka


def test_a_runs_counts_and_conditions_name_its_regions_and_patches(default_world):
    run = sotrilka.Run(default_world, AntCount=80, regions={"home": (280, 180, 80, 80)},
                       patches=True)
    counts = run.counts
    food = run.raster == 0x008000
    assert counts["food@home"] == int(food[180:260, 280:360].sum()) > 0
    assert counts["ants@home"] == 80
    patches = sorted(c for c in counts if c.startswith("food@patch"))
    assert len(patches) > 1
    start = counts["food@patch1"]
    outcome = run.run(50000, until="food@patch1<=50% or tick>=40000",
                      events={"touched": "patches_touched>=1"})
    assert outcome.stopped_by == "food@patch1<=50% or tick>=40000"
    if outcome.tick < 40000:
        assert run.counts["food@patch1"] * 100 <= start * 50
    assert outcome.events["touched"] is not None
    with pytest.raises(ValueError, match="unknown column 'food@lake'.*food@home, ants@home"):
        run.run(10, until="food@lake<3")
    with pytest.raises(ValueError, match="there are no regions or patches"):
        sotrilka.Run(default_world).run(10, until="patches_empty>=1")
    for bad, error in [({"a": (1, 2, 3)}, TypeError), (["a=1,2,0,4"], ValueError),
                       (["a=1,2,3,4", "a=5,6,7,8"], ValueError), ({"1a": (1, 2, 3, 4)}, ValueError)]:
        with pytest.raises(error):
            sotrilka.Run(default_world, regions=bad)


@pytest.mark.batch
def test_sweeps_and_series_of_regions_and_patches_are_the_batch_runners(batch, default_world,
                                                                          tmp_path):
    """With one thread and with eight."""
    common = dict(ticks=1500, seeds=2, regions=["home=280,180,80,80"], patches=True,
                  until="patches_empty>=1 or tick>=1200")
    args = [batch, "--world", default_world, "--sweep", "AntCount=20,120", "--ticks", "1500",
            "--seeds", "2", "--region", "home=280,180,80,80", "--patches", "--until",
            "patches_empty>=1 or tick>=1200", "--quiet"]
    subprocess.run([*args, "--event", "half=food@patch2<=50%", "--summary", tmp_path / "s.csv"],
                   check=True)
    subprocess.run([*args, "--stats-every", "300", "--series", tmp_path / "series.csv"],
                   check=True)
    for jobs in (1, 8):
        text = sotrilka.sweep(default_world, {"AntCount": [20, 120]}, text=True,
                              events={"half": "food@patch2<=50%"}, jobs=jobs, **common)
        assert text == (tmp_path / "s.csv").read_text(), jobs
        series = sotrilka.series(default_world, {"AntCount": [20, 120]}, every=300, text=True,
                                 jobs=jobs, **common)
        assert series == (tmp_path / "series.csv").read_text(), jobs
    assert "food@patch1" in series.splitlines()[0]


@pytest.mark.batch
@pytest.mark.parametrize("source", ["frame", "text"])
def test_aggregate_is_the_batch_runners(batch, default_world, tmp_path, source):
    axes = {"TurnPercent": [10, 40], "AntCount": [20, 60, 120]}
    common = dict(ticks=1500, seeds=4, until="food_delivered>=30",
                  events={"first": "food_delivered>=1", "never": "tick>=100000"},
                  patches=True)
    table = sotrilka.sweep(default_world, axes, text=source == "text", **common)
    subprocess.run([batch, "--world", default_world, "--sweep", "TurnPercent=10,40", "--sweep",
                    "AntCount=20,60,120", "--ticks", "1500", "--seeds", "4", "--until",
                    "food_delivered>=30", "--event", "first=food_delivered>=1", "--event",
                    "never=tick>=100000", "--patches", "--summary", tmp_path / "s.csv",
                    "--aggregate", tmp_path / "a.csv", "--quiet"], check=True)
    expected = (tmp_path / "a.csv").read_text()
    # Everything worked out from the table, and everything given.
    assert sotrilka.aggregate(table, text=True) == expected
    assert sotrilka.aggregate(table, ["TurnPercent", "AntCount"], events=["first", "never"],
                              seeds=4, text=True) == expected
    frame = sotrilka.aggregate(table)
    assert list(frame["AntCount"]) == [20, 60, 120, 20, 60, 120]
    assert (frame["seeds"] == 4).all()
    with pytest.raises(ValueError, match="no column Ants"):
        sotrilka.aggregate(table, ["Ants"], text=True)


def test_a_sweep_saves_each_runs_checkpoint_in_a_folder(default_world, tmp_path):
    folder = tmp_path / "saved"
    table = sotrilka.sweep(default_world, {"AntCount": [10, 50]}, ticks=200,
                           at=[f"80:save={folder}/"])
    assert sorted(p.name for p in folder.iterdir()) == ["run_000000.run", "run_000001.run"]
    run = sotrilka.open_checkpoint(folder / "run_000001.run")
    assert run.counts["tick"] == 80
    run.step(120)
    assert run.trace_line().split()[2] == table["raster_hash"][1]
    with pytest.raises(OSError, match="Cannot make the folder"):
        sotrilka.sweep(default_world, {"AntCount": [10, 50]}, ticks=20,
                       at=[f"5:save={folder}/run_000000.run/"])
