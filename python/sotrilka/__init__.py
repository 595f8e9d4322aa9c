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

Sweeps return pandas tables with the columns and values of the batch runner's --summary
and --series for the same options, run on threads::

    table = sotrilka.sweep("assets/prostredi1.bmp", {"AntCount": range(10, 260, 50)},
                           seeds=8, ticks=5000, events={"found": "food_taken>=1"})

Every call is explained by help(): help(sotrilka.Run), help(sotrilka.sweep), ...
"""

import io as _io

import numpy as _np

from ._sotrilka import Run, RunOutcome, __version__, build
from . import _sotrilka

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
    "sweep",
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
"""The ten settings in the settings panel's order: name -> SettingInfo(minimum, maximum, default)."""

CONDITION_COLUMNS = tuple(_sotrilka._condition_columns)
"""The columns an `until` or event condition may name."""

STATS_COLUMNS = tuple(_sotrilka._stats_columns)
"""The columns of Run.counts and of --stats, in their order."""

SUMMARY_DTYPES = {"world": str, "program": str, "stopped_by": str, "raster_hash": str}
"""The text columns of a summary, as sweep() reads them: pass as dtype= to pandas.read_csv
to read a --summary file the same way (a hash of digits alone stays text)."""

SERIES_DTYPES = {"world": str, "program": str}
"""The text columns of a series, as series() reads them."""


class StaleRasterError(RuntimeError):
    """A view of a raster that a picture of another size has replaced was used."""


def _plain(value):
    if isinstance(value, RasterView):
        value._check()
        return value.view(_np.ndarray)
    if isinstance(value, (list, tuple)):
        return type(value)(_plain(v) for v in value)
    return value


class RasterView(_np.ndarray):
    """The live raster of a run: a read-only uint32 array (height, width), no copy.

    Each value is a pixel as 0x00BBGGRR (red in the low byte); food is 0x008000 and free
    ground 0xFFFFFF. The view shows the raster as it stands: after step(), a reset, a paint
    or a load of a picture of the same size it shows the new pixels. After a load of a
    picture of another size it no longer does: using it raises StaleRasterError (take
    run.raster again); its memory is kept while it lives, so that nothing ever reads
    freed memory. Arithmetic and numpy functions on it give plain arrays.
    """

    def __array_finalize__(self, obj):
        self._epoch = getattr(obj, "_epoch", None)

    def _check(self):
        epoch = self._epoch
        if epoch is not None and not epoch.valid:
            raise StaleRasterError(
                "this view shows a raster that a picture of another size replaced; "
                "take run.raster again.")

    def __array_ufunc__(self, ufunc, method, *inputs, **kwargs):
        inputs = _plain(inputs)
        if "out" in kwargs:
            kwargs["out"] = _plain(kwargs["out"])
        return getattr(ufunc, method)(*inputs, **kwargs)

    def __array_function__(self, func, types, args, kwargs):
        self._check()
        args = _plain(args)
        kwargs = {k: _plain(v) for k, v in kwargs.items()}
        return func(*args, **kwargs)

    # numpy turns an error of a comparison's ufunc into a warning and False: the
    # comparisons look first.
    def __eq__(self, other):
        self._check()
        return super().__eq__(other)

    def __ne__(self, other):
        self._check()
        return super().__ne__(other)

    def __lt__(self, other):
        self._check()
        return super().__lt__(other)

    def __le__(self, other):
        self._check()
        return super().__le__(other)

    def __gt__(self, other):
        self._check()
        return super().__gt__(other)

    def __ge__(self, other):
        self._check()
        return super().__ge__(other)

    __hash__ = None

    def __getitem__(self, key):
        self._check()
        return super().__getitem__(key)

    def __iter__(self):
        self._check()
        return super().__iter__()

    def __repr__(self):
        self._check()
        return repr(self.view(_np.ndarray)).replace("array(", "RasterView(", 1)

    def __str__(self):
        self._check()
        return str(self.view(_np.ndarray))

    def __array__(self, *args, **kwargs):
        self._check()
        return self.view(_np.ndarray).__array__(*args, **kwargs)

    def __reduce__(self):
        self._check()
        return self.view(_np.ndarray).copy().__reduce__()

    def copy(self, order="C"):
        """A plain copy of the pixels."""
        self._check()
        return self.view(_np.ndarray).copy(order)

    def astype(self, *args, **kwargs):
        self._check()
        return self.view(_np.ndarray).astype(*args, **kwargs)

    def tolist(self):
        self._check()
        return self.view(_np.ndarray).tolist()

    def tobytes(self, order="C"):
        self._check()
        return self.view(_np.ndarray).tobytes(order)

    def item(self, *args):
        self._check()
        return self.view(_np.ndarray).item(*args)


def _raster(run):
    view = run._raster_array()
    epoch = view.base
    view = view.view(RasterView)
    view._epoch = epoch
    return view


Run.raster = property(_raster, doc=RasterView.__doc__)


def _table(text, dtypes):
    try:
        import pandas
    except ImportError as error:  # pragma: no cover - pandas is a dependency of the tests
        raise ImportError("sotrilka's tables need pandas (Debian package python3-pandas).") from error
    return pandas.read_csv(_io.StringIO(text), dtype=dtypes)


def sweep(worlds, sweep=None, *, ticks=1000, seeds=1, seed=0, program="full", settings=None,
          until=None, events=None, at=None, stopped=False, jobs=None, text=False):
    """Runs every combination of the swept settings on every world, each with `seeds`
    replicates, on threads; returns the summary as a pandas DataFrame.

    The table has the columns and values of the batch runner's --summary for the same
    sweep, row for row: run, world, program, seed, the ten settings, ticks, ticks_run,
    stopped_by, TickCount, food_start, the counts and totals, raster_hash and a column
    for each event (empty where the event never happened). With text=True the summary
    is returned as the CSV text itself, byte for byte what --summary writes.

    worlds    a BMP or PNG file, or a list of them (--world ...): the slowest factor. The
              `world` column holds each as given, lexically normalised as the batch
              runner's (./a/../b.bmp is b.bmp).
    sweep     {NAME: VALUES}: VALUES a list or range of whole numbers (a Python range
              leaves out its stop), or the batch runner's text "FROM:TO:STEP" (TO
              included) or "V1,V2,..." (--sweep). The first varies slowest.
    ticks     each run's ceiling of ticks (--ticks).
    seeds     replicates per combination (--seeds): replicate r starts at
              seed + r * 2654435769 mod 2**32, replicate 0 at `seed` (--seed).
    program   "full" or "lite" (--lite).
    settings  {NAME: VALUE} for every run (--set).
    until     a condition or a list of them (--until): the first that holds ends a run.
    events    {NAME: CONDITION} or ["NAME=CONDITION", ...] (--event).
    at        controls as --at takes them: ["1000:AntCount=100", "1500:paint=food@...", ...].
    stopped   start the runs stopped (--stopped).
    jobs      threads (--jobs); None for one per core. The rows are in the order of the
              runs whatever the number of threads; the ticks run with the interpreter's
              lock released, and Ctrl-C ends the sweep after the runs under way.

    A world that does not load raises OSError with the batch runner's message; an unknown
    setting or a value out of range raises ValueError naming the range.
    """
    csv = _sotrilka._sweep(worlds, sweep, program=program, settings=settings, seed=seed,
                           seeds=seeds, ticks=ticks, until=until, events=events, at=at,
                           stopped=stopped, jobs=jobs, every=0)
    return csv if text else _table(csv, SUMMARY_DTYPES)


def series(worlds, sweep=None, *, ticks=1000, every=1, seeds=1, seed=0, program="full",
           settings=None, until=None, at=None, stopped=False, jobs=None, text=False):
    """The long series table of a sweep, as the batch runner's --series writes it: for
    every run, a row every `every` ticks (--stats-every) with the run's number, world,
    program, seed and swept values, then tick, TickCount and the counts.

    The arguments are those of sweep() (events have no place in a series). With
    text=True the CSV text itself is returned.
    """
    if isinstance(every, bool) or not isinstance(every, int) or every < 1:
        raise ValueError(f"every must be a whole number of at least 1, got {every!r}.")
    csv = _sotrilka._sweep(worlds, sweep, program=program, settings=settings, seed=seed,
                           seeds=seeds, ticks=ticks, until=until, events=None, at=at,
                           stopped=stopped, jobs=jobs, every=every)
    return csv if text else _table(csv, SERIES_DTYPES)


def open_checkpoint(path):
    """Opens a checkpoint of a whole run saved by Run.save, as a Run that goes on from it.

    Not available yet: raises NotImplementedError.
    """
    # TODO(checkpoint): wire to the run layer's checkpoint reader once it lands.
    raise NotImplementedError("checkpoints of a whole run are not available yet.")
