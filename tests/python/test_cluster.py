# SPDX-License-Identifier: GPL-3.0-or-later
"""Sweeps run by a Dask cluster's workers (executor=): the same bytes as on one thread
whatever the batches, on a LocalCluster of two worker processes and on a scheduler and two
workers started as commands; a worker that dies mid-sweep, Ctrl-C, the progress and the
errors. Everything listens on the loopback address only."""
import concurrent.futures
import multiprocessing
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import dask
import pytest
from distributed import Client, LocalCluster

import sotrilka

pytestmark = pytest.mark.dask


@pytest.fixture(scope="module")
def scratch():
    with tempfile.TemporaryDirectory(prefix="sotrilka-dask-") as folder:
        with dask.config.set({"temporary-directory": folder}):
            yield pathlib.Path(folder)


@pytest.fixture(scope="module")
def client(scratch):
    with LocalCluster(n_workers=2, threads_per_worker=2, processes=True, host="127.0.0.1",
                      dashboard_address=None, local_directory=str(scratch)) as cluster, \
            Client(cluster) as client:
        yield client


def sweep_cases(assets, scratch):
    """A summary with events, controls and a loaded picture on two worlds, a series, and a
    summary of a region and the patches."""
    loaded = scratch / "loaded.bmp"
    shutil.copyfile(assets / "worlds" / "maze.bmp", loaded)
    worlds = [str(assets / "prostredi1.bmp"), str(assets / "worlds" / "crumbs.bmp")]
    summary = dict(worlds=worlds, sweep={"AntCount": [5, 40], "TurnPercent": "0:20:10"},
                   seeds=3, seed=7, ticks=160, events={"found": "food_taken>=1"},
                   until="food_delivered>=2", at=["60:AntCount=90", f"100:load={loaded}"])
    series = dict(worlds=worlds[0], sweep={"AntCount": [5, 60]}, seeds=2, ticks=90, every=15,
                  program="lite")
    areas = dict(worlds=worlds[0], sweep={"AntCount": [20, 120]}, seeds=2, ticks=400,
                 regions={"home": (280, 180, 80, 80)}, patches=True,
                 until="(food@patch6 <= 95%) and tick > 100",
                 events={"crowd": "ants@home >= 10 or (patches_empty >= 1)"})
    return [(sotrilka.sweep, summary), (sotrilka.series, series), (sotrilka.sweep, areas)]


@pytest.mark.parametrize("batch", [1, 5, None])
def test_the_cluster_gives_the_bytes_of_one_thread(client, assets, scratch, batch):
    for call, arguments in sweep_cases(assets, scratch):
        alone = call(**arguments, jobs=1, text=True)
        seen = []
        spread = call(**arguments, executor=client, batch=batch, text=True,
                      progress=lambda done, runs: seen.append((done, runs)))
        assert spread == alone
        if "regions" in arguments:  # the columns of the region and the patches came back
            assert {"food@home", "food@patch6", "crowd"} <= set(alone.splitlines()[0].split(","))
            assert ",(food@patch6 <= 95%) and tick > 100," in alone
        runs = len({line.split(",")[0] for line in alone.splitlines()[1:]})
        assert seen[0] == (0, runs) and seen[-1] == (runs, runs)
        assert [d for d, _ in seen] == sorted(d for d, _ in seen)
    table = sotrilka.sweep(**sweep_cases(assets, scratch)[0][1], executor=client, progress=False)
    assert table.equals(sotrilka.sweep(**sweep_cases(assets, scratch)[0][1], jobs=1))


def test_the_pictures_go_with_the_tasks(client, assets, scratch, monkeypatch):
    # A relative name the workers could not resolve, and a file gone before they run.
    folder = scratch / "here"
    folder.mkdir()
    shutil.copyfile(assets / "prostredi1.bmp", folder / "world.bmp")
    monkeypatch.chdir(folder)
    arguments = dict(worlds="./world.bmp", sweep={"AntCount": [5, 30]}, seeds=4, ticks=120)
    alone = sotrilka.sweep(**arguments, text=True)

    def remove(done, runs):
        if done == 0:
            os.remove("world.bmp")

    assert sotrilka.sweep(**arguments, executor=client, batch=1, text=True,
                          progress=remove) == alone
    assert alone.splitlines()[1].split(",")[1] == "world.bmp"


def test_the_checkpoints_go_with_the_tasks(client, default_world, scratch):
    # Saved by a sweep of Python, then gone on from by the workers, the folder removed
    # before they run.
    folder = scratch / "saved"
    sotrilka.sweep(default_world, {"AntCount": [5, 30]}, seeds=2, ticks=60,
                   at=[f"60:save={folder}/"])
    arguments = dict(checkpoints=folder, sweep={"TurnPercent": [5, 30]}, ticks=90,
                     events={"found": "food_taken>=1"})
    alone = sotrilka.sweep(**arguments, text=True)

    def remove(done, runs):
        if done == 0:
            shutil.rmtree(folder)

    assert sotrilka.sweep(**arguments, executor=client, batch=1, text=True,
                          progress=remove) == alone
    assert len(alone.splitlines()) == 9


def test_a_worker_that_dies_has_its_runs_run_again(client, default_world):
    arguments = dict(worlds=default_world, sweep={"AntCount": range(10, 250, 20)}, seeds=6,
                     ticks=400, text=True)
    alone = sotrilka.sweep(**arguments, jobs=1)
    before = client.run(os.getpid)
    victim = sorted(before.values())[0]
    killed = []

    def kill(done, runs):
        if done > 0 and not killed:
            os.kill(victim, signal.SIGKILL)
            killed.append(done)

    assert sotrilka.sweep(**arguments, executor=client, batch=2, progress=kill) == alone
    assert killed and killed[0] < 72
    client.wait_for_workers(2, timeout=120)
    assert victim not in client.run(os.getpid).values()


def test_ctrl_c_cancels_the_batches(client, default_world):
    def interrupt(done, runs):
        if done > 0:
            os.kill(os.getpid(), signal.SIGINT)

    with pytest.raises(KeyboardInterrupt):
        sotrilka.sweep(default_world, {"AntCount": range(1, 256)}, seeds=20, ticks=3000,
                       executor=client, batch=1, progress=interrupt)

    def ours(dask_scheduler):
        return [str(k) for k in dask_scheduler.tasks if str(k).startswith("sotrilka-")]

    deadline = time.monotonic() + 60
    while client.run_on_scheduler(ours) and time.monotonic() < deadline:
        time.sleep(0.1)
    assert client.run_on_scheduler(ours) == []


def test_progress_on_stderr(client, default_world, capfd):
    sotrilka.sweep(default_world, {"AntCount": [5, 10]}, ticks=50, executor=client)
    assert capfd.readouterr().err.endswith("\rsweep: 2 of 2 runs (100%)\n")


@pytest.mark.parametrize("call, error, message", [
    (lambda w, c: sotrilka.sweep(w, executor=c, jobs=2), ValueError,
     "jobs and executor do not go together"),
    (lambda w, c: sotrilka.sweep(w, batch=3), ValueError, "batch is the runs of one task"),
    (lambda w, c: sotrilka.sweep(w, executor=c, batch=0), ValueError,
     "batch must be a whole number of at least 1, got 0."),
    (lambda w, c: sotrilka.sweep(w, executor="localhost"), TypeError,
     "executor is a dask.distributed Client or a concurrent.futures executor, got str."),
    (lambda w, c: sotrilka.sweep(w, executor=c, progress="yes"), TypeError,
     "progress is True, False or a function"),
    (lambda w, c: sotrilka.sweep("missing.bmp", executor=c), OSError,
     "Cannot open file missing.bmp: No such file or directory."),
    (lambda w, c: sotrilka.sweep(w, {"AntCount": [0]}, executor=c), ValueError,
     "setting AntCount must be a whole number in 1..255, got '0'."),
])
def test_a_sweep_that_cannot_go_out_says_why(client, default_world, call, error, message):
    def keys(dask_scheduler):
        return {str(k) for k in dask_scheduler.tasks}

    before = client.run_on_scheduler(keys)
    with pytest.raises(error) as raised:
        call(default_world, client)
    assert str(raised.value).startswith(message), str(raised.value)
    assert client.run_on_scheduler(keys) - before == set()


def test_a_process_pool_runs_the_batches_too(default_world):
    arguments = dict(worlds=default_world, sweep={"AntCount": [5, 50]}, seeds=3, ticks=100,
                     text=True)
    with concurrent.futures.ProcessPoolExecutor(
            2, mp_context=multiprocessing.get_context("spawn")) as pool:
        assert sotrilka.series(**arguments, executor=pool, progress=False) == \
            sotrilka.series(**arguments, jobs=1)


def test_a_scheduler_and_workers_started_as_commands(default_world, scratch):
    dask_command = shutil.which("dask")
    assert dask_command, "the dask command (Debian package python3-distributed)"
    folder = scratch / "commands"
    folder.mkdir()
    address_file = folder / "scheduler.json"
    env = dict(os.environ, DASK_TEMPORARY_DIRECTORY=str(folder))
    common = ["--no-dashboard", "--host", "127.0.0.1"]
    started = [subprocess.Popen([sys.executable, dask_command, "scheduler", "--port", "0",
                                 "--scheduler-file", str(address_file), *common], env=env,
                                cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)]
    try:
        deadline = time.monotonic() + 60
        while not address_file.exists() and time.monotonic() < deadline:
            assert started[0].poll() is None, started[0].stderr.read().decode()
            time.sleep(0.1)
        for _ in range(2):
            started.append(subprocess.Popen(
                [sys.executable, dask_command, "worker", "--scheduler-file", str(address_file),
                 "--nthreads", "2", "--local-directory", str(folder), *common], env=env,
                cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        with Client(scheduler_file=str(address_file)) as client:
            client.wait_for_workers(2, timeout=120)
            assert all(w.startswith("tcp://127.0.0.1:") for w in client.scheduler_info()["workers"])
            arguments = dict(worlds=default_world, sweep={"AntCount": [5, 40, 90]}, seeds=4,
                             ticks=200, events={"home": "food_delivered>=1"}, text=True)
            assert sotrilka.sweep(**arguments, executor=client, batch=3, progress=False) == \
                sotrilka.sweep(**arguments, jobs=1)
    finally:
        for process in reversed(started):
            process.terminate()
        for process in reversed(started):
            try:
                process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def test_a_batch_that_fails_stops_the_sweep(client, default_world, monkeypatch):
    # A client of another version than its workers: each batch refuses to run.
    import sotrilka._cluster
    monkeypatch.setattr(sotrilka._cluster, "__version__", "0.0-other")

    def ours(dask_scheduler):
        return [str(k) for k in dask_scheduler.tasks if str(k).startswith("sotrilka-")]

    with pytest.raises(RuntimeError) as raised:
        sotrilka.sweep(default_world, {"AntCount": range(1, 101)}, ticks=50, executor=client,
                       batch=1, progress=False)
    assert str(raised.value) == (f"this worker has sotrilka {sotrilka.__version__}, the sweep "
                                 "was planned with 0.0-other; install the same on every worker.")
    deadline = time.monotonic() + 60
    while client.run_on_scheduler(ours) and time.monotonic() < deadline:
        time.sleep(0.1)
    assert client.run_on_scheduler(ours) == []
