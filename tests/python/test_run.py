# SPDX-License-Identifier: GPL-3.0-or-later
"""sotrilka.Run: start, ticks, controls, counts, pictures and errors, without the batch
runner (the golden trace stands in for it)."""
import gc
import os
import pathlib
import signal
import threading
import time

import numpy as np
import pytest
from PIL import Image

import sotrilka

FOOD = 0x008000
GOLDEN = pathlib.Path(__file__).resolve().parents[1] / "batch" / "golden" / "default_max_2000.trace"


def trace(run, ticks):
    lines = []
    for _ in range(ticks):
        run.step()
        lines.append(run.trace_line() + "\n")
    return "".join(lines)


def test_golden_trace_line_by_line(default_world):
    # The batch runner's golden trace: 2000 ticks at the maximum counts.
    run = sotrilka.Run(default_world, AntCount=255, GuardCount=100, PredatorCount=100)
    assert trace(run, 2000) == GOLDEN.read_text()


def test_settings_by_dict_and_keywords_are_the_same_run(default_world):
    a = sotrilka.Run(default_world, settings={"AntCount": 40}, TurnPercent=20, seed=5)
    b = sotrilka.Run(default_world, settings={"AntCount": 40, "TurnPercent": 20}, seed=5)
    assert trace(a, 200) == trace(b, 200)
    assert a.settings["AntCount"] == 40 and a.settings["TurnPercent"] == 20
    assert a.settings["GuardCount"] == sotrilka.SETTINGS["GuardCount"].default


@pytest.mark.parametrize("make, error, message", [
    (lambda w: sotrilka.Run(w + ".missing"), OSError,
     "Cannot open file {w}.missing: No such file or directory."),
    (lambda w: sotrilka.Run(os.path.dirname(w)), OSError, "Cannot open file {d}: Is a directory."),
    (lambda w: sotrilka.Run(w, AntCount=0), ValueError,
     "setting AntCount must be a whole number in 1..255, got '0'."),
    (lambda w: sotrilka.Run(w, settings={"NestRadius": 101}), ValueError,
     "setting NestRadius must be a whole number in 10..100, got '101'."),
    (lambda w: sotrilka.Run(w, AntCnt=5), ValueError,
     "unknown setting 'AntCnt'; the settings are AntCount, ActionRadius, TurnPercent, "
     "TimerInterval, NestRedrawPeriod, GuardCount, PredatorCount, FightLength, NestRadius, "
     "WorldResetPeriod."),
    (lambda w: sotrilka.Run(w, settings={"AntCount": 5}, AntCount=6), ValueError,
     "setting AntCount is given twice."),
    (lambda w: sotrilka.Run(w, AntCount=5.0), TypeError,
     "setting AntCount takes a whole number, got float."),
    (lambda w: sotrilka.Run(w, AntCount=True), TypeError,
     "setting AntCount takes a whole number, got bool."),
    (lambda w: sotrilka.Run(w, program="ants"), ValueError,
     "program is 'full' (ants, guards and predators) or 'lite' (ants only), got 'ants'."),
    (lambda w: sotrilka.Run(w, seed=-1), ValueError,
     "seed must be a whole number in 0..4294967295, got -1."),
    (lambda w: sotrilka.Run(w, seed=2**32), ValueError,
     "seed must be a whole number in 0..4294967295, got 4294967296."),
    (lambda w: sotrilka.Run(w, settings=[("AntCount", 5)]), TypeError,
     "settings is a dict of names and values, got list."),
])
def test_a_run_that_cannot_start_says_why(default_world, make, error, message):
    with pytest.raises(error) as raised:
        make(default_world)
    assert str(raised.value) == message.format(w=default_world, d=os.path.dirname(default_world))


def test_a_picture_that_is_no_picture(tmp_path):
    fake = tmp_path / "text.bmp"
    fake.write_text("not a picture\n")
    with pytest.raises(OSError) as raised:
        sotrilka.Run(fake)
    assert str(raised.value).startswith(f"{fake}: ") or "bitmap" in str(raised.value).lower()
    assert str(raised.value).endswith(".")


@pytest.mark.parametrize("control, error, message", [
    (lambda r: r.set("AntCount", 256), ValueError,
     "setting AntCount must be a whole number in 1..255, got '256'."),
    (lambda r: r.set("Ants", 5), ValueError, "unknown setting 'Ants'; the settings are "),
    (lambda r: r.set(3, 5), TypeError, "a setting's name is a str, got int."),
    (lambda r: r.paint("water", 0, 0, 1, 1), ValueError,
     "material is 'food', 'obstacle' or 'free', got 'water'."),
    (lambda r: r.paint("food", -1, 0, 1, 1), ValueError,
     "paint's x must be a whole number in 0..2147483647, got -1."),
    (lambda r: r.paint("food", 0, 0, 0, 1), ValueError,
     "paint's width must be a whole number in 1..2147483647, got 0."),
    (lambda r: r.load("no-such-world.png"), OSError,
     "Cannot open file no-such-world.png: No such file or directory."),
    (lambda r: r.step(-1), ValueError,
     "n must be a whole number in 0..18446744073709551615, got -1."),
    (lambda r: r.run(10, until="food<<3"), ValueError,
     "until: a condition is COLUMN OP NUMBER or COLUMN OP P%COLUMN_start (OP one of <, <=, "
     "==, >=, >), got 'food<<3'."),
    (lambda r: r.run(10, until="foods>=3"), ValueError, "until: unknown column 'foods' in"),
    (lambda r: r.run(10, events={"food": "food>=1"}), ValueError,
     "event food is already a column of the summary."),
    (lambda r: r.run(10, events=["found food=1"]), ValueError,
     "event name must be letters, digits and _, got 'found food'."),
    (lambda r: r.run(10, events=["found", "x=food>=1"]), ValueError,
     "an event is NAME=CONDITION, got 'found'."),
    (lambda r: r.run(10, events={"a": "food>=1", "b": "tick>3"}, until="x==1"), ValueError,
     "until: unknown column 'x' in 'x==1'; the columns are tick, TickCount, exploring"),
    (lambda r: r.save("/no/such/folder/world.png"), OSError,
     "Cannot create file /no/such/folder/world.png: No such file or directory."),
    # Whole numbers past 2**64 - 1 are refused, not taken as the largest.
    (lambda r: r.step(2**64), ValueError,
     "n must be a whole number in 0..18446744073709551615, got 18446744073709551616."),
    (lambda r: r.run(10**30), ValueError,
     "ticks must be a whole number in 0..18446744073709551615, got 10000000000"),
    (lambda r: r.step(2**64 - 1), ValueError,
     "18446744073709551615 more ticks from tick 50 go past the last tick a run counts"),
    (lambda r: r.step(1.0), TypeError,
     "n must be a whole number in 0..18446744073709551615, got float."),
    (lambda r: r.run(10, until=b"tick>=1"), TypeError,
     "until is a str or a list of str, got bytes."),
    (lambda r: r.run(10, until=["tick>=1", 3]), TypeError,
     "until is a str or a list of str, got a list holding int."),
    # A NUL byte would cut the name short: another file would be written or read.
    (lambda r: r.save("keep\x00.png"), ValueError, "the path 'keep\\x00.png' holds a NUL byte."),
    (lambda r: r.load(b"world\x00.bmp"), ValueError, "the path b'world\\x00.bmp' holds a NUL"),
    # A name that is neither a picture nor a run.
    (lambda r: r.save("x.txt"), ValueError,
     "save() writes a picture (.bmp, .png) or the run (.run), got 'x.txt'."),
])
def test_a_control_that_fails_leaves_the_run_as_it_was(default_world, control, error, message):
    run = sotrilka.Run(default_world, AntCount=30)
    run.step(50)
    before = (run.trace_line(), run.state_text(), run.raster.copy(), run.settings, run.command())
    with pytest.raises(error) as raised:
        control(run)
    assert str(raised.value).startswith(message), str(raised.value)
    assert str(raised.value).endswith(".")
    after = (run.trace_line(), run.state_text(), run.raster.copy(), run.settings, run.command())
    assert before[:2] == after[:2] and np.array_equal(before[2], after[2])
    assert before[3:] == after[3:]


def test_controls_are_the_commands_at_the_tick(default_world, assets):
    # What each control does, against a run that did the same by other means.
    run = sotrilka.Run(default_world, stopped=True)
    assert not run.running
    before = run.trace_line().split()[2]
    run.step(10)
    assert run.trace_line().split()[2] == before  # stopped: the raster stands still
    run.start()
    assert run.running
    run.step(10)
    run.paint("obstacle", 600, 400, 100, 100)  # clipped at the edge
    assert (run.raster[400:, 600:] == 0x808080).all()
    run.paint("food", 10, 10, 3, 2)
    assert (run.raster[10:12, 10:13] == FOOD).all()
    run.set("AntCount", 80)
    assert run.settings["AntCount"] == 80
    run.ok()
    assert run.counts["exploring"] + run.counts["returning"] == 80
    run.load(assets / "worlds" / "maze.bmp")
    maze = sotrilka.Run(assets / "worlds" / "maze.bmp", AntCount=80)
    assert np.array_equal(run.raster, maze.raster)
    assert run.command() == (
        f"sotrilka_batch --world {default_world} --seed 0 --stopped --at 10:start "
        "--at 20:paint=obstacle@600,400,100,100 --at 20:paint=food@10,10,3,2 "
        f"--at 20:AntCount=80 --at 20:ok --at 20:load={assets}/worlds/maze.bmp --ticks 20")
    assert run.command(out="end.png").endswith("--ticks 20 --out end.png")


def test_counts_are_the_stats_columns_of_the_state(default_world):
    run = sotrilka.Run(default_world, AntCount=60)
    assert run.food_start == np.count_nonzero(run.raster == FOOD)
    run.step(300)
    counts = run.counts
    assert tuple(counts) == sotrilka.STATS_COLUMNS
    assert counts["tick"] == run.tick == 300
    assert counts["food"] == np.count_nonzero(run.raster == FOOD)
    assert sum(counts[c] for c in ("exploring", "returning", "laying", "following", "carrying",
                                   "lost", "erasing")) == 60
    run.reset()
    assert run.counts["trail"] == 0 and run.counts["resets"] == counts["resets"]


def test_run_stops_at_its_condition_and_times_its_events(default_world):
    run = sotrilka.Run(default_world, AntCount=50)
    outcome = run.run(5000, until=["food_delivered>=20", "tick>=4000"],
                      events={"found": "food_taken>=1", "never": "food==0"})
    assert outcome.stopped_by == "food_delivered>=20"
    assert outcome.ticks_run == outcome.tick == run.tick < 4000
    assert run.counts["food_delivered"] == 20
    found = outcome.events["found"]
    assert 0 < found < run.tick and outcome.events["never"] is None
    # The same run stepped by hand: the event's tick is the first with food taken.
    again = sotrilka.Run(default_world, AntCount=50)
    again.step(found - 1)
    assert again.counts["food_taken"] == 0
    again.step()
    assert again.counts["food_taken"] >= 1
    # A condition that holds when the call begins ends it at once.
    assert run.run(100, until="food_delivered>=20").ticks_run == 0
    # Ticks as the ceiling.
    assert run.run(7).stopped_by == "ticks" and run.tick == outcome.tick + 7


def test_start_values_are_those_when_the_first_tick_began(default_world):
    run = sotrilka.Run(default_world, AntCount=100)
    run.paint("food", 0, 0, 100, 100)  # at tick 0, before the first tick: part of the start
    start = run.food_start
    assert start == np.count_nonzero(run.raster == FOOD)
    run.step(10)
    run.paint("free", 0, 0, 100, 100)  # later: not part of it
    assert run.food_start == start
    # It holds of the start, not of the food when the call begins: at once.
    outcome = run.run(1000, until="food<=80%food_start")
    assert (outcome.stopped_by, outcome.ticks_run) == ("food<=80%food_start", 0)
    assert run.run(1000, until="tick>=10").ticks_run == 0  # the run's ticks, not the call's


def test_the_raster_is_a_read_only_view_of_the_live_raster(default_world):
    run = sotrilka.Run(default_world, AntCount=80)
    view = run.raster
    assert isinstance(view, np.ndarray) and view.dtype == np.uint32
    assert view.shape == (run.height, run.width) == (417, 624)
    with pytest.raises(ValueError):
        view[0, 0] = 0
    address = view.__array_interface__["data"][0]
    assert run.raster.__array_interface__["data"][0] == address  # no copy
    for change in (lambda r: r.step(200), lambda r: r.paint("food", 5, 5, 4, 4), lambda r: r.reset(),
                   lambda r: r.load(default_world)):
        change(run)
        assert view.__array_interface__["data"][0] == address
        assert np.array_equal(view, run.rgb()[..., 0] | run.rgb()[..., 1].astype(np.uint32) << 8
                              | run.rgb()[..., 2].astype(np.uint32) << 16)
    assert (view[5:9, 5:9] == FOOD).sum() == 0  # the load's reset-free picture has no paint


def test_a_view_of_a_replaced_raster_refuses_use_and_keeps_its_memory(default_world, assets):
    run = sotrilka.Run(default_world)
    view = run.raster
    part = view[100:120, 200:260]
    pixels = view.copy()
    run.load(assets / "worlds" / "open2048.bmp")
    # Memory the old raster had is reused by what comes next; the view's is not.
    filler = [np.full(len(pixels.ravel()), 0x12345678, np.uint32) for _ in range(8)]
    run.step(20)
    for stale in (view, part):
        for use in (lambda v: v[0, 0], lambda v: v + 1, lambda v: v == FOOD, lambda v: v.sum(),
                    lambda v: np.count_nonzero(v), lambda v: repr(v), lambda v: v.copy(),
                    lambda v: v.tolist(), lambda v: v.tobytes(), lambda v: list(v),
                    lambda v: v.astype(np.int64), lambda v: np.unique(v)):
            with pytest.raises(sotrilka.StaleRasterError):
                use(stale)
    # What bypasses the check still reads the old pixels, never freed memory.
    assert np.array_equal(np.asarray(view), pixels)
    assert np.array_equal(np.asarray(part), pixels[100:120, 200:260])
    del filler
    fresh = run.raster
    assert fresh.shape == (2048, 2048) and fresh.sum() > 0


def test_a_view_outlives_its_run(default_world):
    run = sotrilka.Run(default_world, AntCount=30)
    run.step(100)
    view = run.raster
    pixels = view.copy()
    del run
    gc.collect()
    assert np.array_equal(view, pixels)


def test_rgb_and_png_are_the_pixels(default_world, tmp_path):
    run = sotrilka.Run(default_world, AntCount=120, GuardCount=40, PredatorCount=40)
    run.step(300)
    rgb = run.rgb()
    assert rgb.shape == (417, 624, 3) and rgb.dtype == np.uint8
    assert not np.shares_memory(rgb, run.raster)
    raster = run.raster
    for channel in range(3):
        assert np.array_equal(rgb[..., channel], (raster >> (8 * channel)) & 0xFF)
    png = run._repr_png_()
    assert png.startswith(b"\x89PNG\r\n\x1a\n")
    run.save(tmp_path / "saved.png")
    assert (tmp_path / "saved.png").read_bytes() == png
    run.save(tmp_path / "saved.BMP")
    for name in ("saved.png", "saved.BMP"):
        with Image.open(tmp_path / name) as picture:
            assert picture.mode == "RGB"
            assert np.array_equal(np.asarray(picture), rgb), name


def test_a_checkpoint_goes_on_as_the_unbroken_run(default_world, tmp_path):
    run = sotrilka.Run(default_world, AntCount=40)
    run.step(70)
    run.save(tmp_path / "run.run")
    run.step(50)
    again = sotrilka.open_checkpoint(tmp_path / "run.run")
    assert again.tick == 70
    again.step(50)
    assert again.trace_line() == run.trace_line()
    assert again.state_text() == run.state_text()
    (tmp_path / "bad.run").write_bytes(b"SOTRILKA RUN\r\n\x1a\nno run")
    with pytest.raises(OSError, match="Cannot go on from .*bad.run: the checkpoint"):
        sotrilka.open_checkpoint(tmp_path / "bad.run")


def test_a_second_thread_is_refused_while_the_first_steps(default_world):
    run = sotrilka.Run(default_world, AntCount=255, GuardCount=100, PredatorCount=100)
    errors = []
    ticks_seen = []
    stepping = threading.Event()

    def other():
        stepping.wait()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                ticks_seen.append(run.tick)
            except RuntimeError as error:
                errors.append(str(error))
                return

    thread = threading.Thread(target=other)
    thread.start()
    stepping.set()
    run.step(20000)  # the lock is released: the other thread runs meanwhile
    thread.join()
    assert errors == ["the run is busy in another thread."]
    assert run.tick == 20000


def test_ctrl_c_stops_a_long_call_between_ticks(default_world):
    run = sotrilka.Run(default_world, AntCount=255)
    timer = threading.Timer(0.3, lambda: os.kill(os.getpid(), signal.SIGINT))
    timer.start()
    started = time.monotonic()
    with pytest.raises(KeyboardInterrupt):
        run.run(10**12)
    assert time.monotonic() - started < 5
    ticked = run.tick
    assert 0 < ticked
    again = sotrilka.Run(default_world, AntCount=255)
    again.step(ticked)
    assert again.trace_line() == run.trace_line()


def test_repr_names_the_run(default_world):
    run = sotrilka.Run(default_world, program="lite", seed=9, stopped=True)
    run.step(3)
    assert repr(run) == f"<sotrilka.Run {default_world!r} lite seed 9, 624 x 417, tick 3, stopped>"
    assert run.program == "lite" and run.seed == 9 and run.world == default_world


def test_any_integer_type_is_a_whole_number(default_world):
    a = sotrilka.Run(default_world, AntCount=np.int64(20), seed=np.uint32(7))
    a.step(np.int64(30))
    a.set("TurnPercent", np.int16(40))
    a.run(np.uint64(10))
    b = sotrilka.Run(default_world, AntCount=20, seed=7)
    b.step(30)
    b.set("TurnPercent", 40)
    b.run(10)
    assert a.state_text() == b.state_text()


def test_a_path_with_a_nul_byte_is_refused(default_world, tmp_path):
    (tmp_path / "keep").write_bytes(b"kept")
    for make in (lambda: sotrilka.Run(f"{default_world}\x00.png"),
                 lambda: sotrilka.open_checkpoint(tmp_path / "keep\x00.run"),
                 lambda: sotrilka.Run(default_world).save(str(tmp_path / "keep") + "\x00.png")):
        with pytest.raises(ValueError, match="holds a NUL byte"):
            make()
    assert (tmp_path / "keep").read_bytes() == b"kept"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["keep"]


def test_a_runs_command_from_a_checkpoint_goes_on_from_it(default_world, tmp_path):
    run = sotrilka.Run(default_world, AntCount=30)
    run.step(20)
    run.save(tmp_path / "a.run")
    again = sotrilka.open_checkpoint(tmp_path / "a.run")
    again.step(5)
    again.reset()
    again.step(5)
    assert again.command(out="x.png") == (
        f"sotrilka_batch --from {tmp_path / 'a.run'} --at 25:reset --ticks 10 --out x.png")


def test_a_save_into_a_fifo_needs_its_reader_and_lets_other_threads_run(default_world, tmp_path):
    run = sotrilka.Run(default_world)
    whole = tmp_path / "whole.run"
    run.save(whole)
    expected = whole.read_bytes()
    fifo = tmp_path / "fifo.run"
    os.mkfifo(fifo)
    # Nobody reads it: refused at once.
    started = time.monotonic()
    with pytest.raises(OSError, match="no process reads the FIFO"):
        run.save(fifo)
    assert time.monotonic() - started < 5
    # A reader on a thread of its own: the checkpoint, far more than a FIFO holds, goes
    # through only while the saving thread lets the reader run.
    got = bytearray()

    def read():
        with open(fifo, "rb") as f:
            deadline = time.monotonic() + 30
            while len(got) < len(expected) and time.monotonic() < deadline:
                chunk = f.read(65536)
                if chunk:
                    got.extend(chunk)
                else:
                    time.sleep(0.01)

    reader = threading.Thread(target=read)
    reader.start()
    time.sleep(0.2)  # the reader waits in open()
    run.save(fifo)
    reader.join(30)
    assert not reader.is_alive()
    assert bytes(got) == expected
