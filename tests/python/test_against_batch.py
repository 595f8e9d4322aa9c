# SPDX-License-Identifier: GPL-3.0-or-later
"""The module against the batch runner: trace lines, states, pictures, commands, summaries
and series are the batch runner's for the same run or sweep."""
import pathlib
import shlex
import subprocess

import pandas as pd
import pytest

import sotrilka

pytestmark = pytest.mark.batch


def batch_run(batch, *args):
    done = subprocess.run([batch, *map(str, args)], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return done


def control(run, text, assets):
    """Does to `run` what --at T:ACTION does, through the module's calls."""
    action = text.split(":", 1)[1]
    if action in ("reset", "ok", "start", "stop"):
        getattr(run, action)()
    elif action.startswith("load="):
        run.load(assets / action[5:])
    elif action.startswith("paint="):
        material, rect = action[6:].split("@")
        run.paint(material, *map(int, rect.split(",")))
    else:
        name, value = action.split("=")
        run.set(name, int(value))


# (world, program, seed, settings, controls at ticks, ticks)
TRACE_CASES = [
    ("prostredi1.bmp", "full", 0, {}, [], 400),
    ("prostredi1.bmp", "lite", 7, {"AntCount": 100}, [], 400),
    ("prostredi1.bmp", "full", 1, {"AntCount": 255, "GuardCount": 100, "PredatorCount": 100},
     [], 600),
    ("worlds/maze.bmp", "lite", 3, {"AntCount": 40}, [], 500),
    ("worlds/river.png", "full", 11, {"AntCount": 60, "TurnPercent": 2}, [], 500),
    ("worlds/crumbs.bmp", "full", 4294967295, {"WorldResetPeriod": 500, "NestRadius": 40}, [], 1200),
    ("prostredi1.bmp", "full", 5, {"PredatorCount": 30},
     ["0:TurnPercent=30", "50:AntCount=100", "100:paint=food@400,100,20,20", "150:stop",
      "170:start", "200:reset", "210:paint=obstacle@300,200,40,3", "250:ok",
      "300:load=worlds/maze.bmp", "300:AntCount=200", "350:load=worlds/river.png",
      "400:paint=free@0,0,624,100"], 500),
    ("prostredi1.bmp", "lite", 2, {"AntCount": 30}, ["0:stop", "40:start", "41:stop",
                                                     "90:start", "300:load=worlds/open2048.bmp"],
     360),
]


@pytest.fixture(scope="session")
def worlds(assets, tmp_path_factory):
    """The assets folder, with river.bmp's start also as a PNG world."""
    folder = tmp_path_factory.mktemp("assets")
    (folder / "worlds").mkdir()
    for path in [assets / "prostredi1.bmp", *sorted((assets / "worlds").glob("*.bmp"))]:
        (folder / path.relative_to(assets)).symlink_to(path)
    stopped = sotrilka.Run(assets / "worlds" / "river.bmp", stopped=True)
    stopped.save(folder / "worlds" / "river.png")  # its start-up picture, the nest painted
    return folder


@pytest.mark.parametrize("world, program, seed, settings, controls, ticks", TRACE_CASES)
def test_trace_state_and_picture_are_the_batch_runners(batch, worlds, tmp_path, world, program,
                                                        seed, settings, controls, ticks):
    args = ["--world", worlds / world, "--ticks", ticks, "--seed", seed]
    args += ["--lite"] if program == "lite" else []
    for name, value in settings.items():
        args += ["--set", f"{name}={value}"]
    for c in controls:
        args += ["--at", c.replace("load=", f"load={worlds}/")]
    batch_run(batch, *args, "--trace", tmp_path / "trace", "--state", tmp_path / "state",
              "--out", tmp_path / "out.png")

    run = sotrilka.Run(worlds / world, program=program, seed=seed, settings=settings)
    due = {}
    for c in controls:
        due.setdefault(int(c.split(":")[0]), []).append(c)
    lines = []
    for c in due.get(0, []):
        control(run, c, worlds)
    for tick in range(1, ticks + 1):
        run.step()
        lines.append(run.trace_line() + "\n")
        for c in due.get(tick, []):
            control(run, c, worlds)
    assert "".join(lines) == (tmp_path / "trace").read_text()
    assert run.state_text() == (tmp_path / "state").read_text()
    run.save(tmp_path / "mine.png")
    assert (tmp_path / "mine.png").read_bytes() == (tmp_path / "out.png").read_bytes()

    # The command the run writes repeats it.
    command = shlex.split(run.command(out=tmp_path / "again.png"))
    assert command[0] == "sotrilka_batch"
    batch_run(batch, *command[1:], "--trace", tmp_path / "again")
    assert (tmp_path / "again").read_text() == "".join(lines)
    assert (tmp_path / "again.png").read_bytes() == (tmp_path / "out.png").read_bytes()


# (worlds, sweep, keyword arguments, the batch runner's arguments)
SWEEP_CASES = [
    (["prostredi1.bmp"], None, {}, []),
    (["prostredi1.bmp", "./worlds/../worlds/crumbs.bmp"],
     {"AntCount": [10, 100, 40], "TurnPercent": "0:30:10"},
     {"seeds": 3, "ticks": 800, "until": ["food_delivered>=15", "food<=98%food_start"],
      "events": {"found": "food_taken>=1", "home": "food_delivered>=1"}, "jobs": 4},
     ["--sweep", "AntCount=10,100,40", "--sweep", "TurnPercent=0:30:10", "--seeds", 3,
      "--ticks", 800, "--until", "food_delivered>=15", "--until", "food<=98%food_start",
      "--event", "found=food_taken>=1", "--event", "home=food_delivered>=1", "--jobs", 4]),
    (["worlds/maze.bmp"], {"ActionRadius": range(50, 400, 150)},
     {"program": "lite", "seed": 77, "seeds": 2, "ticks": 600, "settings": {"AntCount": 40},
      "at": ["0:TurnPercent=5", "0:start", "200:paint=food@300,200,10,10", "300:ok"],
      "stopped": True, "jobs": 1},
     ["--sweep", "ActionRadius=50,200,350", "--lite", "--seed", 77, "--seeds", 2, "--ticks", 600,
      "--set", "AntCount=40", "--at", "0:TurnPercent=5", "--at", "0:start",
      "--at", "200:paint=food@300,200,10,10", "--at", "300:ok", "--stopped", "--jobs", 1]),
]


@pytest.mark.parametrize("world_list, axes, keywords, args", SWEEP_CASES)
def test_sweep_is_the_batch_runners_summary(batch, worlds, tmp_path, monkeypatch, world_list,
                                            axes, keywords, args):
    monkeypatch.chdir(worlds)  # the worlds as given, relative
    batch_args = [a for w in world_list for a in ("--world", w)] + args
    batch_run(batch, *batch_args, "--summary", tmp_path / "summary.csv")
    expected = (tmp_path / "summary.csv").read_text()
    assert sotrilka.sweep(world_list, axes, text=True, **keywords) == expected
    table = sotrilka.sweep(world_list, axes, **keywords)
    pd.testing.assert_frame_equal(
        table, pd.read_csv(tmp_path / "summary.csv", dtype=sotrilka.SUMMARY_DTYPES))
    if len(world_list) > 1:
        assert list(table["world"].unique()) == ["prostredi1.bmp", "worlds/crumbs.bmp"]
    for jobs in (1, 6):
        assert sotrilka.sweep(world_list, axes, text=True, **dict(keywords, jobs=jobs)) == expected


def test_series_is_the_batch_runners(batch, worlds, tmp_path, monkeypatch):
    monkeypatch.chdir(worlds)
    batch_run(batch, "--world", "prostredi1.bmp", "--world", "worlds/river.bmp",
              "--sweep", "AntCount=20,60", "--seeds", 2, "--ticks", 700, "--stats-every", 50,
              "--until", "food_delivered>=10", "--series", tmp_path / "series.csv",
              "--summary", tmp_path / "summary.csv")
    keywords = dict(sweep={"AntCount": [20, 60]}, seeds=2, ticks=700, every=50,
                    until="food_delivered>=10")
    worlds_given = ["prostredi1.bmp", "worlds/river.bmp"]
    assert sotrilka.series(worlds_given, text=True, **keywords) == (
        tmp_path / "series.csv").read_text()
    pd.testing.assert_frame_equal(
        sotrilka.series(worlds_given, **keywords),
        pd.read_csv(tmp_path / "series.csv", dtype=sotrilka.SERIES_DTYPES))


def failure(batch, *args):
    done = subprocess.run([batch, *map(str, args)], capture_output=True, text=True)
    assert done.returncode != 0
    return done.stderr.strip()


def test_messages_are_the_batch_runners(batch, worlds, tmp_path):
    fake = tmp_path / "fake.png"
    fake.write_bytes(b"\x89PNG\r\n\x1a\nshort")
    for world in (tmp_path / "missing.bmp", tmp_path, fake):
        expected = failure(batch, "--world", world, "--ticks", 1)
        with pytest.raises(OSError) as raised:
            sotrilka.Run(world)
        assert str(raised.value) == expected
        with pytest.raises(OSError) as raised:
            sotrilka.sweep([worlds / "prostredi1.bmp", world])
        assert str(raised.value) == expected
        run = sotrilka.Run(worlds / "prostredi1.bmp")
        with pytest.raises(OSError) as raised:
            run.load(world)
        assert str(raised.value) == expected
    # Usage errors: the batch runner's text, without its name and pointer to --help.
    save = f"50:save={tmp_path / 'f.run'}"
    expected = failure(batch, "--world", worlds / "prostredi1.bmp", "--seeds", 2, "--ticks", 100,
                       "--at", save, "--summary", tmp_path / "s.csv")
    expected = expected.removeprefix("sotrilka_batch: --").removesuffix(" (see --help)")
    with pytest.raises(ValueError) as raised:
        sotrilka.sweep(worlds / "prostredi1.bmp", seeds=2, ticks=100, at=[save])
    assert str(raised.value) == expected + "."
    assert not (tmp_path / "f.run").exists()
    for setting, keywords in (("AntCount=0", {"AntCount": 0}),
                              ("FightLength=5000", {"FightLength": 5000}),
                              ("Speed=3", {"Speed": 3})):
        expected = failure(batch, "--world", worlds / "prostredi1.bmp", "--set", setting)
        expected = expected.removeprefix("sotrilka_batch: ").removesuffix(" (see --help)")
        with pytest.raises(ValueError) as raised:
            sotrilka.Run(worlds / "prostredi1.bmp", **keywords)
        assert str(raised.value).startswith(expected)


def test_a_checkpoint_of_the_batch_runner_goes_on_as_its_unbroken_run(batch, default_world,
                                                                     tmp_path):
    subprocess.run([batch, "--world", default_world, "--ticks", "200", "--at",
                    f"80:save={tmp_path / 'b.run'}", "--at", "150:reset", "--trace",
                    str(tmp_path / "t.txt")], check=True)
    continued = sotrilka.open_checkpoint(tmp_path / "b.run")
    continued.step(120)
    assert continued.trace_line() == (tmp_path / "t.txt").read_text().splitlines()[-1]


def test_a_checkpoints_saves_still_to_come_are_written(default_world, batch, tmp_path):
    """The batch runner's saves after the one opened are written when due, as the batch
    runner writes them; one that cannot be written raises OSError and stops there."""
    subprocess.run([batch, "--world", default_world, "--ticks", "10", "--at",
                    f"5:save={tmp_path / 'z1.run'}", "--at", f"8:save={tmp_path / 'z2.run'}"],
                   check=True)
    unbroken = (tmp_path / "z2.run").read_bytes()
    (tmp_path / "z2.run").unlink()
    continued = sotrilka.open_checkpoint(tmp_path / "z1.run")
    continued.step(5)
    assert (tmp_path / "z2.run").read_bytes() == unbroken
    (tmp_path / "z2.run").unlink()
    (tmp_path / "z2.run").mkdir()
    failing = sotrilka.open_checkpoint(tmp_path / "z1.run")
    with pytest.raises(OSError, match="z2.run"):
        failing.step(5)
    assert failing.tick == 8


@pytest.fixture(scope="module")
def checkpoints(batch, default_world, tmp_path_factory):
    """Four checkpoints saved at tick 120 by the batch runner: 2 ant counts x 2 seeds."""
    folder = tmp_path_factory.mktemp("checkpoints")
    batch_run(batch, "--world", default_world, "--ticks", 120, "--sweep", "AntCount=10,50",
              "--seeds", 2, "--at", f"120:save={folder / 'saved'}/", "--summary",
              folder / "saved.csv")
    return folder


# (keyword arguments, the batch runner's arguments)
CHECKPOINT_CASES = [
    ({"sweep": {"TurnPercent": [5, 30]}, "ticks": 150},
     ["--sweep", "TurnPercent=5,30", "--ticks", 150]),
    ({"sweep": {"AntCount": "20:60:40"}, "settings": {"GuardCount": 20}, "ticks": 200,
      "at": ["200:AntCount=100", "250:ok"], "until": "food_taken>=4",
      "events": {"first": "food_taken>=1"}, "jobs": 3},
     ["--sweep", "AntCount=20:60:40", "--set", "GuardCount=20", "--ticks", 200,
      "--at", "200:AntCount=100", "--at", "250:ok", "--until", "food_taken>=4",
      "--event", "first=food_taken>=1", "--jobs", 3]),
    ({"ticks": 80, "regions": {"nest": (300, 200, 60, 60)}, "patches": True},
     ["--ticks", 80, "--region", "nest=300,200,60,60", "--patches"]),
]


@pytest.mark.parametrize("keywords, args", CHECKPOINT_CASES)
def test_a_sweep_over_checkpoints_is_the_batch_runners(batch, checkpoints, tmp_path, monkeypatch,
                                                       keywords, args):
    monkeypatch.chdir(checkpoints)  # the folder as given, relative
    batch_run(batch, "--from", "saved/", *args, "--summary", tmp_path / "summary.csv")
    expected = (tmp_path / "summary.csv").read_text()
    assert sotrilka.sweep(checkpoints="saved/", text=True, **keywords) == expected
    table = sotrilka.sweep(checkpoints="saved", **keywords)
    pd.testing.assert_frame_equal(
        table, pd.read_csv(tmp_path / "summary.csv", dtype=sotrilka.SUMMARY_DTYPES))
    saved = pd.read_csv("saved.csv", dtype=sotrilka.SUMMARY_DTYPES)
    runs = len(table) // 4
    assert list(table["from"]) == [f"saved/run_00000{k}.run" for k in range(4) for _ in range(runs)]
    assert list(table["seed"]) == [s for s in saved["seed"] for _ in range(runs)]
    assert set(table["from_tick"]) == {120}
    keywords = {k: v for k, v in keywords.items() if k not in ("events", "jobs")}
    kept = [a for i, a in enumerate(args)
            if a not in ("--event", "--jobs") and args[i - 1] not in ("--event", "--jobs")]
    batch_run(batch, "--from", "saved/", *kept, "--series", tmp_path / "series.csv",
              "--stats-every", 40)
    assert sotrilka.series(checkpoints=pathlib.Path("saved"), every=40, text=True,
                           **keywords) == (tmp_path / "series.csv").read_text()


def test_refusals_of_a_sweep_over_checkpoints_are_the_batch_runners(batch, checkpoints,
                                                                     tmp_path):
    (tmp_path / "empty").mkdir()
    notes = tmp_path / "notes"
    notes.mkdir()
    (notes / "run_000000.run").write_bytes((checkpoints / "saved" / "run_000000.run").read_bytes())
    (notes / "notes.txt").write_text("what the runs were\n")
    for folder in (tmp_path / "empty", notes, tmp_path / "missing"):
        expected = failure(batch, "--from", f"{folder}/", "--ticks", 5)
        with pytest.raises(OSError) as raised:
            sotrilka.sweep(checkpoints=f"{folder}/", ticks=5)
        assert str(raised.value) == expected
    saved = checkpoints / "saved"
    expected = failure(batch, "--from", saved, "--ticks", 5, "--at", "10:reset")
    expected = expected.removeprefix("sotrilka_batch: --").removesuffix(" (see --help)")
    with pytest.raises(ValueError) as raised:
        sotrilka.sweep(checkpoints=saved, ticks=5, at=["10:reset"])
    assert str(raised.value) == expected + "."
    # What only a start sets: the checkpoints are the replicates, each with its own program
    # and random state.
    for keywords, message in (
            ({"seeds": 2}, "seeds: the checkpoints are the replicates"),
            ({"seed": 3}, "checkpoints go on with their own program and random state: seed"),
            ({"program": "lite"}, "checkpoints go on with their own program and random state: "
                                  "program cannot change them (the program cannot change"),
            ({"stopped": True}, "checkpoints go on with their own program and random state: "
                                "stopped"),
            ({"worlds": "x.bmp"}, "checkpoints take the place of worlds")):
        with pytest.raises(ValueError) as raised:
            sotrilka.sweep(checkpoints=saved, ticks=5, **keywords)
        assert str(raised.value).startswith(message)
