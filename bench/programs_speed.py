#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every program's ticks per second against the batch runner's, in one run.

programs_speed.py --batch EXE --web DIR [--lab-speed EXE] [--rounds R] [--cases K,...]

For each world and settings the batch runner and the web page (headless Chromium, its
testable address) run the same ticks, taking turns R times so that both see the same load;
their trace lines of the last tick must be the same. The page's time is its address run's
own (from the first tick to the last, as the page measures it); the batch runner's is the
process's wall time less its start-up (the median wall time of runs of no ticks, which load
the world and start the run as the others do). Then the page's maximum mode is timed for a
few seconds from a second after Start, against the batch runner over the same ticks of the
same run (a run to the span's last tick less a run to its first), and the lab's maximum
mode is measured by sotrilka_lab_speed (offscreen), which takes turns with the batch runner
in its own process.
Prints a Markdown table: medians over the rounds, the range in parentheses.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import web_test  # noqa: E402  (the page's test harness: the site and the DevTools client)

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
MAX_COUNTS = ["AntCount=255", "GuardCount=100", "PredatorCount=100"]
# (name, world as the page names it, world file, settings, ticks)
CASES = [
    ("default world, default settings", "prostredi1", "prostredi1.bmp", [], 4000000),
    ("default world, maximum counts", "prostredi1", "prostredi1.bmp", MAX_COUNTS, 300000),
    ("open2048, default settings", "open2048", "worlds/open2048.bmp", [], 600000),
    ("open2048, maximum counts", "open2048", "worlds/open2048.bmp", MAX_COUNTS, 100000),
]


def batch_seconds(batch, world, sets, ticks, more=()):
    args = [batch, "--world", world, "--ticks", str(ticks), *more]
    for s in sets:
        args += ["--set", s]
    start = time.perf_counter()
    subprocess.run(args, check=True, capture_output=True)
    return time.perf_counter() - start


def batch_startup(batch, world, sets):
    """The batch runner's wall time without ticks: the process, the world and the start."""
    return statistics.median(batch_seconds(batch, world, sets, 0) for _ in range(7))


def batch_run(batch, world, sets, ticks, startup=0.0, more=()):
    return ticks / max(batch_seconds(batch, world, sets, ticks, more) - startup, 1e-6)


def batch_trace(batch, world, sets, ticks):
    """The batch runner's trace line of the last tick, "<i> <TickCount> <raster> <state>"."""
    with tempfile.TemporaryDirectory() as d:
        trace = os.path.join(d, "trace")
        batch_seconds(batch, world, sets, ticks, ["--trace", trace])
        with open(trace, "rb") as f:
            return f.read().splitlines()[-1].decode()


def page_address(site, name, sets, ticks):
    query = f"world={name}&ticks={ticks}" + "".join("&set=" + s for s in sets)
    page = web_test.DevTools(site.base + "index.html?lang=en&" + query)
    try:
        page.wait_for(web_test.READY, 900)
        run, trace = page.eval("[window.sotrilkaAddressRun, document.getElementById('trace').textContent]")
    finally:
        page.close()
    return run["ticks"] / (run["ms"] / 1000), trace


def page_maximum(site, name, sets, seconds):
    """The maximum mode from Start on the address's world and settings (none of its ticks),
    after a second of warming up: (first tick, last tick, seconds) of the span measured."""
    query = f"world={name}&ticks=0" + "".join("&set=" + s for s in sets)
    page = web_test.DevTools(site.base + "index.html?lang=en&" + query)
    try:
        page.wait_for(web_test.READY, 300)
        return web_test.maximum_span(page, seconds)
    finally:
        page.close()


def batch_span(batch, world, sets, first, last):
    """The batch runner's ticks per second from tick `first` to `last`: the same ticks of the
    same run as the page's span (the work of a tick changes as a run goes on), its start-up
    and the ticks before `first` taken away by a run to `first` beside the run to `last`."""
    return (last - first) / max(batch_seconds(batch, world, sets, last) - batch_seconds(batch, world, sets, first), 1e-6)


def lab_speed(exe, world, rounds):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([exe, str(rounds), "2", world], capture_output=True, text=True, env=env).stdout
    rows = re.findall(r"batch (\d+) ticks/s, lab maximum (\d+) ticks/s .*lab/batch ([0-9.]+)", out)
    return [(float(b), float(lab), float(r)) for b, lab, r in rows]


def spread(values, digits=2):
    m = statistics.median(values)
    return f"{m:.{digits}f} ({min(values):.{digits}f} to {max(values):.{digits}f})"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--batch", required=True)
    p.add_argument("--web", required=True)
    p.add_argument("--lab-speed")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--seconds", type=float, default=4)
    p.add_argument("--cases", help="the cases to run, by their numbers from 1 (all when not given)")
    o = p.parse_args()
    cases = CASES if not o.cases else [CASES[int(k) - 1] for k in o.cases.split(",")]
    site = web_test.Site(o.web, ASSETS)
    rows = []
    try:
        for name, page_world, file, sets, ticks in cases:
            world = os.path.join(ASSETS, file)
            want = batch_trace(o.batch, world, sets, ticks)
            startup = batch_startup(o.batch, world, sets)
            batch, page, ratio, maximum, max_batch, max_ratio = [], [], [], [], [], []
            same = True
            for _ in range(o.rounds):
                b1 = batch_run(o.batch, world, sets, ticks, startup)
                rate, trace = page_address(site, page_world, sets, ticks)
                b2 = batch_run(o.batch, world, sets, ticks, startup)
                same = same and trace == want
                b = (b1 + b2) / 2
                batch.append(b)
                page.append(rate)
                ratio.append(rate / b)
                first, last, seconds = page_maximum(site, page_world, sets, o.seconds)
                m = (last - first) / seconds
                mb = batch_span(o.batch, world, sets, first, last)
                maximum.append(m)
                max_batch.append(mb)
                max_ratio.append(m / mb)
                print(f"{name}: batch {b:.0f}, page address run {rate:.0f} (trace {'same' if trace == want else 'DIFFERS'}),"
                      f" page maximum {m:.0f} ticks/s (ticks {first} to {last}; batch {mb:.0f})", file=sys.stderr)
            rows.append((name, ticks, statistics.median(batch), statistics.median(page), spread(ratio),
                         statistics.median(max_batch), statistics.median(maximum), spread(max_ratio),
                         "same" if same else "DIFFERS"))
        labs = []
        if o.lab_speed:
            for name, _, file, sets, _ in cases:
                if sets:
                    continue  # the lab's benchmark runs the default settings
                labs.append((name, lab_speed(o.lab_speed, os.path.join(ASSETS, file), o.rounds + 2)))
    finally:
        site.close()
    print("| world and settings | ticks | batch runner, ticks/s | page, address run, ticks/s |"
          " page / batch | batch runner over the maximum mode's ticks | page, maximum mode, ticks/s |"
          " page maximum / batch | trace line |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---|")
    for name, ticks, b, pg, r, mb, m, mr, same in rows:
        print(f"| {name} | {ticks} | {b / 1e3:.0f} k | {pg / 1e3:.0f} k | {r} | {mb / 1e3:.0f} k | {m / 1e3:.0f} k |"
              f" {mr} | {same} |")
    if labs:
        print()
        print("| world (default settings) | batch runner, ticks/s | lab maximum, ticks/s | lab / batch |")
        print("|---|---:|---:|---:|")
        for name, rounds in labs:
            if not rounds:
                print(f"| {name} | | | the lab's benchmark gave nothing |")
                continue
            print(f"| {name} | {statistics.median([r[0] for r in rounds]) / 1e3:.0f} k |"
                  f" {statistics.median([r[1] for r in rounds]) / 1e3:.0f} k | {spread([r[2] for r in rounds])} |")


if __name__ == "__main__":
    main()
