# SPDX-License-Identifier: GPL-3.0-or-later
"""sotrilka.sweep and sotrilka.series: the grid, the threads, the interruption and the
errors (the tables against the batch runner are in test_against_batch.py)."""
import os
import pickle
import signal
import threading
import time

import pytest

import sotrilka


def test_rows_follow_the_grid_whatever_the_threads(default_world):
    grid = {"AntCount": [5, 50], "TurnPercent": range(0, 30, 10)}
    texts = {jobs: sotrilka.sweep(default_world, grid, seeds=3, seed=9, ticks=300, jobs=jobs,
                                  text=True) for jobs in (1, 2, 7, None)}
    assert len(set(texts.values())) == 1
    table = sotrilka.sweep(default_world, grid, seeds=3, seed=9, ticks=300)
    assert list(table["run"]) == list(range(18))
    assert list(table["AntCount"]) == [5] * 9 + [50] * 9
    assert list(table["TurnPercent"][:9]) == [0, 0, 0, 10, 10, 10, 20, 20, 20]
    assert list(table["seed"][:3]) == [9, 9 + 2654435769, (9 + 2 * 2654435769) % 2**32]
    # Each row is the run a Run object makes with the same seed and settings.
    run = sotrilka.Run(default_world, seed=int(table["seed"][13]), AntCount=50, TurnPercent=10)
    run.run(300)
    assert table["raster_hash"][13] == run.trace_line().split()[2]
    assert table["food_delivered"][13] == run.counts["food_delivered"]


def test_series_rows_every_k_ticks(default_world):
    table = sotrilka.series(default_world, {"AntCount": [10, 20]}, ticks=100, every=25)
    assert list(table.columns) == ["run", "world", "program", "seed", "AntCount",
                                   *sotrilka.STATS_COLUMNS]
    assert list(table["tick"]) == [25, 50, 75, 100] * 2
    run = sotrilka.Run(default_world, AntCount=20)
    run.step(75)
    row = table[(table["run"] == 1) & (table["tick"] == 75)].iloc[0]
    assert {c: row[c] for c in sotrilka.STATS_COLUMNS} == run.counts


@pytest.mark.parametrize("call, error, message", [
    (lambda w: sotrilka.sweep(w, {"AntCount": [1, 2]}, settings={"AntCount": 3}), ValueError,
     "setting AntCount is both set and swept."),
    (lambda w: sotrilka.sweep(w, {"AntCount": [10, 20, 10]}), ValueError,
     "sweep AntCount lists 10 twice."),
    (lambda w: sotrilka.sweep(w, {"AntCount": []}), ValueError, "sweep AntCount has no values."),
    (lambda w: sotrilka.sweep(w, {"AntCount": "50:10:10"}), ValueError,
     "sweep AntCount goes from 50 down to 10; give FROM <= TO."),
    (lambda w: sotrilka.sweep(w, {"AntCount": "10:50:0"}), ValueError,
     "sweep step must be a whole number of at least 1, got '0'."),
    (lambda w: sotrilka.sweep(w, {"AntCount": "10:50"}), ValueError,
     "sweep AntCount needs FROM:TO:STEP or V1,V2,..., got '10:50'."),
    (lambda w: sotrilka.sweep(w, {"AntCount": "10:300:10"}), ValueError,
     "setting AntCount must be a whole number in 1..255, got '300'."),
    (lambda w: sotrilka.sweep(w, {"AntCount": [10, 0]}), ValueError,
     "setting AntCount must be a whole number in 1..255, got '0'."),
    (lambda w: sotrilka.sweep(w, {"Ants": [1]}), ValueError, "unknown setting 'Ants'; the settings"),
    (lambda w: sotrilka.sweep(w, {"AntCount": 2.5}), TypeError,
     "sweep AntCount takes a list or range of whole numbers, got float."),
    (lambda w: sotrilka.sweep(w, seeds=0), ValueError,
     "seeds must be a whole number in 1..4294967295, got 0."),
    (lambda w: sotrilka.sweep(w, jobs=0), ValueError, "jobs must be a whole number in 1..4096, got 0."),
    (lambda w: sotrilka.sweep(w, ticks=-5), ValueError,
     "ticks must be a whole number in 0..18446744073709551615, got -5."),
    (lambda w: sotrilka.sweep(w, ticks=10, at=["20:reset"]), ValueError,
     "at 20 is after the last tick (10)."),
    (lambda w: sotrilka.sweep(w, at=["5:jump"]), ValueError, "at action must be NAME=VALUE, reset"),
    (lambda w: sotrilka.sweep(w, ticks=100, at=["50:save=f.run"]), ValueError,
     "at 50:save=f.run: a sweep's runs would all save to one file; save to a folder, save=DIR/."),
    (lambda w: sotrilka.sweep(w, at=["5:load=missing.bmp"]), OSError,
     "Cannot open file missing.bmp: No such file or directory."),
    (lambda w: sotrilka.sweep([]), ValueError, "a sweep needs at least one world."),
    (lambda w: sotrilka.sweep(3), TypeError, "worlds is a file name or a list of them, got int."),
    (lambda w: sotrilka.sweep(w, {"AntCount": range(1, 256), "TurnPercent": range(101),
                                  "ActionRadius": range(50, 1001)}, seeds=5), ValueError,
     "the sweep has more than 100000000 runs."),
    (lambda w: sotrilka.sweep(w, events={"a": "food>=1", "b": "x>1"}), ValueError,
     "event b: unknown column 'x' in 'x>1'"),
    (lambda w: sotrilka.series(w, every=0), ValueError,
     "every must be a whole number of at least 1, got 0."),
])
def test_a_sweep_that_cannot_run_says_why(default_world, call, error, message):
    with pytest.raises(error) as raised:
        call(default_world)
    assert str(raised.value).startswith(message), str(raised.value)
    assert str(raised.value).endswith(".")


@pytest.mark.parametrize("grid, seeds, ticks", [
    ({"AntCount": range(1, 256)}, 40, 20000),  # many runs: none started after Ctrl-C
    (None, 2, 10**9),  # runs that would last for hours: ended between two ticks
])
def test_ctrl_c_ends_a_sweep(default_world, grid, seeds, ticks):
    threading.Timer(0.5, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
    started = time.monotonic()
    with pytest.raises(KeyboardInterrupt):
        sotrilka.sweep(default_world, grid, seeds=seeds, ticks=ticks, jobs=2)
    assert time.monotonic() - started < 10


def test_rows_of_some_runs_are_those_of_the_whole_sweep(default_world):
    arguments = dict(sweep={"AntCount": [5, 50]}, seeds=3, seed=4, ticks=200,
                     events={"found": "food_taken>=1"})
    whole = sotrilka.sweep(default_world, text=True, **arguments).splitlines(keepends=True)
    plan = sotrilka._sotrilka._sweep_plan(default_world, **arguments)
    assert (plan.runs, plan.header) == (6, whole[0])
    again = pickle.loads(pickle.dumps(plan))
    assert sotrilka._sotrilka._sweep_rows(again, [5, 0, 3], jobs=2) == [whole[6], whole[1],
                                                                         whole[4]]
    assert "".join(sotrilka._sotrilka._sweep_rows(plan)) == "".join(whole[1:])
    series = sotrilka._sotrilka._sweep_plan(default_world, {"AntCount": [5, 50]}, ticks=20,
                                            every=10)
    assert sotrilka._sotrilka._sweep_rows(series, [1]) == [
        "".join(sotrilka.series(default_world, {"AntCount": [5, 50]}, ticks=20, every=10,
                                text=True).splitlines(keepends=True)[3:])]
    with pytest.raises(ValueError, match=r"a run's number must be a whole number in 0\.\.5"):
        sotrilka._sotrilka._sweep_rows(plan, [6])


def test_other_threads_run_while_a_sweep_does(default_world):
    beats = []
    done = threading.Event()

    def beat():
        while not done.is_set():
            beats.append(time.monotonic())
            time.sleep(0.005)

    thread = threading.Thread(target=beat)
    thread.start()
    started = time.monotonic()
    sotrilka.sweep(default_world, {"AntCount": [200, 250]}, seeds=3, ticks=20000, jobs=2,
                   settings={"GuardCount": 100, "PredatorCount": 100})
    elapsed = time.monotonic() - started
    done.set()
    thread.join()
    assert elapsed > 0.2
    assert len([b for b in beats if started < b < started + elapsed]) > 10
