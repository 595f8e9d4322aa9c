# SPDX-License-Identifier: GPL-3.0-or-later
"""Sotrilka from Python: the ant-colony simulation's runs and sweeps.

A run is the batch runner's run (sotrilka_batch), started, stepped and steered from Python::

    import sotrilka
    run = sotrilka.Run("assets/prostredi1.bmp", AntCount=50, seed=3)
    run.step(1000)                       # or run.run(5000, until="food_delivered>=20")
    run.counts["food_delivered"]         # the --stats columns of the state as it stands
    run.raster                           # the live raster: a read-only uint32 view
    run.set("TurnPercent", 20)           # the controls, as --at T:ACTION after this tick
    print(run.command())                 # the sotrilka_batch command that repeats it

In a notebook, run.show() in a loop of steps updates one picture of the world in place, and
run.play(2000, every=100) returns an animation of the next 2000 ticks.

Sweeps return pandas tables with the columns and values of the batch runner's --summary
and --series for the same options, run on threads::

    table = sotrilka.sweep("assets/prostredi1.bmp", {"AntCount": range(10, 260, 50)},
                           seeds=8, ticks=5000, events={"found": "food_taken>=1"})

With executor=client (a dask.distributed Client) the runs go to a cluster's workers.
sotrilka.aggregate(table) gives the batch runner's --aggregate of such a table, and
sotrilka.sweep_plot(table, x="AntCount", y=["food_delivered", "lost"]) draws its
--sweep-plot as a matplotlib figure.

Every call is explained by help(): help(sotrilka.Run), help(sotrilka.sweep), ...
"""

import io as _io
import operator as _operator

from ._sotrilka import Run, RunOutcome, __version__, build
from . import _sotrilka
from ._play import Animation, animate, show as _show

__all__ = [
    "Run",
    "RunOutcome",
    "RasterView",
    "StaleRasterError",
    "SettingInfo",
    "SETTINGS",
    "CONDITION_COLUMNS",
    "STATS_COLUMNS",
    "SUMMARY_DTYPES",
    "SERIES_DTYPES",
    "Animation",
    "animate",
    "aggregate",
    "sweep",
    "sweep_plot",
    "series",
    "open_checkpoint",
    "__version__",
    "build",
]


class SettingInfo(tuple):
    """A setting's range and default: (minimum, maximum, default)."""

    __slots__ = ()

    def __new__(cls, minimum, maximum, default):
        return super().__new__(cls, (minimum, maximum, default))

    minimum = property(lambda self: self[0], doc="The smallest value.")
    maximum = property(lambda self: self[1], doc="The largest value.")
    default = property(lambda self: self[2], doc="The value at start-up.")

    def __repr__(self):
        return f"SettingInfo(minimum={self[0]}, maximum={self[1]}, default={self[2]})"


SETTINGS = {name: SettingInfo(lo, hi, default) for name, lo, hi, default in _sotrilka._settings}
"""The settings in the settings table's order: name -> SettingInfo(minimum, maximum, default)."""

CONDITION_COLUMNS = tuple(_sotrilka._condition_columns)
"""The columns an `until` or event condition may name."""

STATS_COLUMNS = tuple(_sotrilka._stats_columns)
"""The columns of Run.counts and of --stats, in their order."""

SUMMARY_DTYPES = {"world": str, "program": str, "stopped_by": str, "raster_hash": str,
                  "from": str}
"""The text columns of a summary, as sweep() reads them: pass as dtype= to pandas.read_csv
to read a --summary file the same way (a hash of digits alone stays text)."""

SERIES_DTYPES = {"world": str, "program": str}
"""The text columns of a series, as series() reads them."""


class StaleRasterError(RuntimeError):
    """A view of a raster that a picture of another size has replaced was used."""


def _raster_module(what):
    try:
        from . import _raster
    except ImportError as error:
        if error.name != "numpy":
            raise
        raise ImportError(f"{what} needs numpy (Debian package python3-numpy).") from error
    return _raster


def __getattr__(name):
    # The raster's view type needs numpy, imported only when a raster is first asked for.
    if name == "RasterView":
        return _raster_module("sotrilka.RasterView").RasterView
    raise AttributeError(f"module 'sotrilka' has no attribute {name!r}")


def _raster_of(run):
    return _raster_module("the raster").view_of(run)


def _raster_doc():
    return """The live raster: a read-only numpy uint32 array (height, width), a view, no copy.

    Each value is a pixel as 0x00BBGGRR (red in the low byte): food is 0x008000, free
    ground 0xFFFFFF. The view follows the raster through ticks, resets, paints and loads
    of pictures of the same size; after a load of a picture of another size, using it
    raises StaleRasterError (take run.raster again). See help(sotrilka.RasterView)."""


Run.raster = property(_raster_of, doc=_raster_doc())


def _play(self, ticks, *, every=None, fps=10, scale=1):
    """play(ticks, *, every=None, fps=10, scale=1) -> Animation

    Runs `ticks` more ticks and returns them as an animation that a notebook plays (the
    last value of a cell): see help(sotrilka.animate)."""
    return animate(self, ticks, every=every, fps=fps, scale=scale)


def _show_run(self):
    return _show(self)


_play.__name__ = _play.__qualname__ = "play"
_show_run.__name__ = _show_run.__qualname__ = "show"
_show_run.__doc__ = _show.__doc__
Run.play = _play
Run.show = _show_run


def _table(text, dtypes):
    try:
        import pandas
    except ImportError as error:  # pragma: no cover - pandas is a dependency of the tests
        raise ImportError("sotrilka's tables need pandas (Debian package python3-pandas).") from error
    return pandas.read_csv(_io.StringIO(text), dtype=dtypes)


def _sweep_text(executor, jobs, batch, progress, **arguments):
    if executor is None:
        if batch is not None:
            raise ValueError("batch is the runs of one task of an executor: give executor= too.")
        return _sotrilka._sweep(**arguments, jobs=jobs)
    if jobs is not None:
        raise ValueError("jobs and executor do not go together: the executor's workers run "
                         "the batches, each on one thread.")
    from ._cluster import sweep_text
    return sweep_text(executor, arguments, batch, progress)


def sweep(worlds=None, sweep=None, *, ticks=1000, seeds=1, seed=0, program=None, settings=None,
          until=None, events=None, at=None, stopped=False, jobs=None, executor=None,
          batch=None, progress=True, text=False, regions=None, patches=False,
          checkpoints=None):
    """Runs every combination of the swept settings on every world, each with `seeds`
    replicates, on threads; returns the summary as a pandas DataFrame.

    The table has the columns and values of the batch runner's --summary for the same
    sweep, row for row: run, world, program, seed, the settings, ticks, ticks_run,
    stopped_by, TickCount, food_start, the counts and totals, raster_hash and a column
    for each event (empty where the event never happened). With text=True the summary
    is returned as the CSV text itself, byte for byte what --summary writes.

    worlds    a BMP or PNG file, or a list of them (--world ...): the slowest factor. The
              `world` column holds each as given, lexically normalised as the batch
              runner's (./a/../b.bmp is b.bmp). None with `checkpoints`.
    sweep     {NAME: VALUES}: VALUES a list or range of whole numbers (a Python range
              leaves out its stop), or the batch runner's text "FROM:TO:STEP" (TO
              included) or "V1,V2,..." (--sweep). The first varies slowest.
    ticks     each run's ceiling of ticks (--ticks).
    seeds     replicates per combination (--seeds): replicate r starts at
              seed + r * 2654435769 mod 2**32, replicate 0 at `seed` (--seed).
    program   "full" (None: the default) or "lite" (--lite).
    settings  {NAME: VALUE} for every run (--set).
    until     a condition or a list of them (--until): the first that holds ends a run.
    events    {NAME: CONDITION} or ["NAME=CONDITION", ...] (--event).
    at        controls as --at takes them: ["1000:AntCount=100", "1500:paint=food@...", ...].
    stopped   start the runs stopped (--stopped).
    jobs      threads (--jobs); None for one per core. The rows are in the order of the
              runs whatever the number of threads; the ticks run with the interpreter's
              lock released, and Ctrl-C ends the sweep after the runs under way.
    executor  a dask.distributed Client (or a concurrent.futures executor) whose workers
              run the sweep instead of this process's threads: the runs go out in
              batches of `batch` consecutive runs (None: about 32 batches for every
              worker thread), each run on one thread of a worker, and the rows come back
              in the order of the runs, the same bytes as with jobs=1. The picture files
              are read here and sent with the tasks: the workers need sotrilka installed
              (the same version), not the files. Dask runs the batches of a worker that
              dies again on the others; Ctrl-C cancels every batch still to run.
    progress  with an executor: True shows the runs done on stderr, False nothing, and a
              function is called as progress(runs_done, runs) after every batch.
    regions   parts of the world to measure (--region): {NAME: (X, Y, W, H)} or
              ["NAME=X,Y,W,H", ...], giving the columns food@NAME and ants@NAME.
    patches   measure each food patch (--patches): food@patchK, ants@patchK,
              patches_touched, patches_empty, touched@patchK and emptied@patchK.
    checkpoints  a folder of checkpoints (--from DIR/, as at=["T:save=DIR/"] fills it) in
              the place of worlds: each checkpoint, in the order of the file names, is a
              world of the grid, and its runs go on from it for `ticks` more ticks, with
              `settings` and the swept values set at its tick (as at=["T:NAME=VALUE"]
              would), then `at`. The rows name the world and seed the checkpoint's run
              started with, and the checkpoint in the columns `from` and `from_tick`.
              The checkpoints are the replicates: seeds, seed, program and stopped, which
              only the start sets, are refused.

    A world that does not load raises OSError with the batch runner's message; an unknown
    setting or a value out of range raises ValueError naming the range.
    """
    csv = _sweep_text(executor, jobs, batch, progress, worlds=worlds, sweep=sweep,
                      program=program, settings=settings, seed=seed, seeds=seeds, ticks=ticks,
                      until=until, events=events, at=at, stopped=stopped, every=0,
                      regions=regions, patches=patches, checkpoints=checkpoints)
    return csv if text else _table(csv, SUMMARY_DTYPES)


def series(worlds=None, sweep=None, *, ticks=1000, every=1, seeds=1, seed=0, program=None,
           settings=None, until=None, at=None, stopped=False, jobs=None, executor=None,
           batch=None, progress=True, text=False, regions=None, patches=False,
           checkpoints=None):
    """The long series table of a sweep, as the batch runner's --series writes it: for
    every run, a row every `every` ticks (--stats-every) with the run's number, world,
    program, seed and swept values, then tick, TickCount and the counts.

    The arguments are those of sweep(), an executor's included (events have no place in
    a series). With text=True the CSV text itself is returned.
    """
    if isinstance(every, bool) or not isinstance(every, int) or every < 1:
        raise ValueError(f"every must be a whole number of at least 1, got {every!r}.")
    csv = _sweep_text(executor, jobs, batch, progress, worlds=worlds, sweep=sweep,
                      program=program, settings=settings, seed=seed, seeds=seeds, ticks=ticks,
                      until=until, events=None, at=at, stopped=stopped, every=every,
                      regions=regions, patches=patches, checkpoints=checkpoints)
    return csv if text else _table(csv, SERIES_DTYPES)


def _summary_text(table):
    if isinstance(table, str):
        return table
    # Whole numbers stay whole, and the empty cells of events stay empty, as a summary has
    # them (pandas reads a column with empty cells as floats).
    whole = table.copy()
    for column in whole.columns:
        values = whole[column]
        if values.dtype.kind == "f" and (values.dropna() % 1 == 0).all():
            whole[column] = values.astype("Int64")
    return whole.to_csv(index=False, lineterminator="\n")


def aggregate(table, by=None, *, events=None, seeds=None, text=False):
    """The batch runner's --aggregate of a sweep's summary: one row per combination (world,
    program and swept values) with each count's mean, standard deviation and 95 %
    interval (Student's t, cut at 0), each event's reached count and censored median, and
    the share of runs with food home, a guard or a predator killed (Wilson's interval).

    table   sweep()'s DataFrame, or a summary's CSV text (sweep(..., text=True), a
            --summary file read whole). The rows may come in any order, and some may be
            left out: a row belongs to the combination of its world, program and `by`
            cells, and the combinations are numbered in the order of their first rows.
    by      the swept settings, the slowest first; None: the settings whose values vary,
            those that change least often first, as sweep() orders its grid. For a sweep
            over checkpoints, whose checkpoints are the replicates, first the settings
            that differ among the checkpoints (and from_tick when they were saved at
            different ticks), in the summary's order, as --aggregate has them.
    events  the event columns; None: every column after raster_hash that is not a region's,
            a patch's or the checkpoint's (from, from_tick).
    seeds   the runs every combination has, checked: a combination with another number
            of rows raises ValueError. None: as many as the table has.

    With text=True the CSV text itself is returned, byte for byte what --aggregate writes
    for the same sweep; otherwise a DataFrame.
    """
    csv = _summary_text(table)
    header = csv.split("\n", 1)[0].split(",")
    for name in [*(by or []), *(events or [])]:
        if name not in header:
            raise ValueError(f"the summary has no column {name}")
    if by is None or events is None or seeds is not None:
        frame = _table(csv, SUMMARY_DTYPES)
        if by is None:
            apart, swept = _combination_columns(frame, header)
            by = apart + swept
        if events is None:
            after = header[header.index("raster_hash") + 1:] if "raster_hash" in header else []
            events = [c for c in after if "@" not in c and not c.startswith("patches_")
                      and c not in ("from", "from_tick")]
        if seeds is not None:
            _check_seeds(frame, by, seeds)
    out = _sotrilka._aggregate(csv, by=list(by), events=list(events))
    return out if text else _table(out, {"world": str, "program": str})


def _combination_columns(frame, header):
    """The columns whose values vary, as the batch runner's combinations have them: what
    sets the checkpoints of a sweep over them apart (the columns the same in each
    checkpoint's rows, different among them, in the summary's order), and the swept
    settings, those that change least often first, as sweep() orders its grid."""
    names = [name for name, *_ in _sotrilka._settings]
    varying = [c for c in names if c in frame and frame[c].nunique() > 1]
    apart = []
    if "from" in frame:
        groups = frame.groupby("from", sort=False, dropna=False)
        candidates = [*varying, *(["from_tick"] if "from_tick" in frame else [])]
        apart = [c for c in candidates
                 if frame[c].nunique() > 1 and bool((groups[c].nunique() <= 1).all())]
        apart.sort(key=header.index)
        varying = [c for c in varying if c not in apart]
    changes = {c: int((frame[c] != frame[c].shift()).sum()) for c in varying}
    return apart, sorted(varying, key=lambda c: (changes[c], header.index(c)))


def _seeds_count(seeds):
    """`seeds` as a whole number >= 1 (numpy's integers too), or ValueError."""
    try:
        count = None if isinstance(seeds, bool) else _operator.index(seeds)
    except TypeError:
        count = None
    if count is None or count < 1:
        raise ValueError(f"seeds is a whole number >= 1, got {seeds!r}")
    return count


def _check_seeds(frame, by, seeds):
    """Every combination has `seeds` rows, or ValueError names one that has not."""
    seeds = _seeds_count(seeds)
    keys = ["world", "program", *by]
    if frame.empty:
        return
    sizes = frame.groupby(keys, sort=False, dropna=False).size()
    for key, rows in sizes.items():
        if rows != seeds:
            named = ", ".join(f"{k}={v}" for k, v in zip(keys, key))
            raise ValueError(f"seeds is {seeds}, but the combination {named} has {rows} rows")


def sweep_plot(table, x=None, y="food_delivered", *, seeds=None):
    """The batch runner's --sweep-plot of a sweep's summary as a matplotlib Figure: a panel
    for each column of `y`, one above the other, each with the column's mean over the seeds
    against the swept setting `x` (a line, with its 95 % interval as a band, cut at 0 as
    the aggregate's is) and every seed's run as a dot; a line for each value of a second
    swept setting, and for each world of a sweep over several. The title names the
    columns, the ticks, the worlds and the program; the line under it says what the line,
    dots and band are. The points are the batch runner's, and aggregate()'s means and
    intervals for the same summary. For a sweep over checkpoints the checkpoints are the
    replicates (the dots their runs), and the settings that differ among them make lines
    too.

    table   sweep()'s DataFrame or a summary's CSV text, its rows in any order.
    x       the swept setting along the x axis; None: the first swept (the slowest; in a
            sweep over checkpoints, the first swept as they go on).
    y       a column or a list of them (--y): TickCount, food_start or a count column.
    seeds   the runs of a combination the line under the title names; None: as the table
            has them ("the mean of 3 to 5 seeds" when combinations differ).

    Needs matplotlib. Nothing is shown or saved: fig.savefig("plot.png") writes the
    figure, and in a notebook the figure as a cell's last value shows it.
    """
    csv = _summary_text(table)
    header = csv.split("\n", 1)[0].split(",")
    columns = [y] if isinstance(y, str) else list(y)
    if not columns:
        raise ValueError("y names no column to plot")
    for column in columns:
        if columns.count(column) > 1:
            raise ValueError(f"y names {column} twice")
        if column not in _sotrilka._measured_columns:
            raise ValueError(f"a sweep plot draws TickCount, food_start or a count column, "
                             f"not {column}")
    if x is not None and x not in header:
        raise ValueError(f"the summary has no column {x}")
    if seeds is not None:
        seeds = _seeds_count(seeds)
    frame = _table(csv, SUMMARY_DTYPES)
    apart, swept = _combination_columns(frame, header)
    if x is None:
        if not swept:
            raise ValueError("the summary sweeps no setting to plot against")
        x = swept[0]
    elif x not in swept and x not in apart:
        raise ValueError(f"the summary does not sweep {x}: its values do not vary")
    by = [x, *(s for s in apart + swept if s != x)]
    try:
        from ._sweep_plot import sweep_plot as plot
    except ImportError as error:
        if error.name is None or not error.name.startswith("matplotlib"):
            raise
        raise ImportError("sweep_plot needs matplotlib (Debian package python3-matplotlib)."
                          ) from error
    return plot(frame, csv, x, columns, seeds, by, swept=len(by) - len(apart))


def open_checkpoint(path):
    """Opens a checkpoint of a whole run saved by Run.save, as a Run that goes on from it.

    The file may come from Run.save of a .run name, from the batch runner's
    --at T:save=FILE or from the lab's "Save run…". The run goes on at its saved tick with
    the controls still to come; a save among them is written when its tick comes (a name
    without a folder in the current folder, as the batch runner writes it), and one that
    cannot be written raises OSError there. A file that is no whole checkpoint raises
    OSError.
    """
    return _sotrilka._open_checkpoint(path)
