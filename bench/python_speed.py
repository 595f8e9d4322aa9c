#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""python_speed.py [--build DIR] [--rounds N] [--ticks N]

The Python module's speed against the batch runner's, both from the build folder DIR
(default build-bench, made by `make bench-build`: Release): for each scenario,

  batch      `sotrilka_batch --world W --ticks N` as a process, wall time; and the same
             with --ticks 0, whose time (start-up, loading) is taken off for the ticks alone
  run(N)     Run(W).run(N) in this process: the ticks and the call, the run made beforehand
  step()     N calls of Run.step() from a Python loop: per call, and what a call costs
             beyond its tick (its time less run(N)'s per tick)
  stopped    N calls of step() on a stopped run, whose tick does next to nothing: the
             cost of the call itself

Rounds alternate between the ways, each round in another order, so that each way sees the
same load; medians are printed (--fastest: the fastest round of each, the least disturbed
on a busy machine).
Run with the interpreter the module was built for (Debian's /usr/bin/python3).
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENARIOS = [
    ("default world, default parameters", "assets/prostredi1.bmp", {}),
    ("default world, 255 ants, 100 guards, 100 predators", "assets/prostredi1.bmp",
     {"AntCount": 255, "GuardCount": 100, "PredatorCount": 100}),
]


def batch_seconds(batch, world, settings, ticks):
    args = [batch, "--world", world, "--ticks", str(ticks), "--quiet"]
    for name, value in settings.items():
        args += ["--set", f"{name}={value}"]
    started = time.perf_counter()
    subprocess.run(args, check=True)
    return time.perf_counter() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(ROOT / "build-bench"))
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--ticks", type=int, default=20000)
    parser.add_argument("--fastest", action="store_true",
                        help="the fastest round of each way instead of the median")
    options = parser.parse_args()
    build = pathlib.Path(options.build).resolve()
    sys.path.insert(0, str(build / "python"))
    import sotrilka

    batch = str(build / "batch" / "sotrilka_batch")
    ticks = options.ticks
    os.chdir(ROOT)
    print(f"sotrilka {sotrilka.build}, {build.name}, {ticks} ticks, "
          f"{'fastest' if options.fastest else 'median'} of {options.rounds} rounds")
    for title, world, settings in SCENARIOS:
        times = {k: [] for k in ("batch", "batch0", "run", "step", "stopped")}
        def measure(way):
            if way in ("batch", "batch0"):
                return batch_seconds(batch, world, settings, ticks if way == "batch" else 0)
            run = sotrilka.Run(world, settings=settings, stopped=way == "stopped")
            if way == "run":
                started = time.perf_counter()
                run.run(ticks)
                return time.perf_counter() - started
            step = run.step
            started = time.perf_counter()
            for _ in range(ticks):
                step()
            return time.perf_counter() - started

        ways = list(times)
        for r in range(options.rounds):
            # Each round in another order, so that no way always follows the same one.
            for way in ways[r % len(ways):] + ways[:r % len(ways)]:
                times[way].append(measure(way))
        pick = min if options.fastest else statistics.median
        m = {k: pick(v) for k, v in times.items()}
        batch_rate = ticks / m["batch"]
        net_rate = ticks / (m["batch"] - m["batch0"])
        run_rate = ticks / m["run"]
        print(f"\n{title}")
        print(f"  batch process      {m['batch'] * 1e3:8.2f} ms  {batch_rate:12,.0f} ticks/s"
              f"  (start-up {m['batch0'] * 1e3:.2f} ms; ticks alone {net_rate:,.0f} ticks/s)")
        print(f"  Run.run({ticks})     {m['run'] * 1e3:8.2f} ms  {run_rate:12,.0f} ticks/s"
              f"  = {run_rate / batch_rate:.2f} x the process, {run_rate / net_rate:.2f} x its ticks")
        print(f"  step() x {ticks}      {m['step'] * 1e3:8.2f} ms  {m['step'] / ticks * 1e6:8.3f} µs a call,"
              f" {(m['step'] - m['run']) / ticks * 1e6:.3f} µs beyond its tick")
        print(f"  stopped step()     {m['stopped'] * 1e3:8.2f} ms  {m['stopped'] / ticks * 1e6:8.3f} µs a call")


if __name__ == "__main__":
    main()
