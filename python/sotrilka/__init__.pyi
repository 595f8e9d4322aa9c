# SPDX-License-Identifier: GPL-3.0-or-later
# Type stubs of the package sotrilka (the extension sotrilka._sotrilka and __init__.py).
import os
from typing import Any, Callable, Iterable, Literal, Mapping, NamedTuple, Sequence, overload

import matplotlib.figure
import numpy as np
import numpy.typing as npt
import pandas

__version__: str
build: str

_Path = str | bytes | os.PathLike[str] | os.PathLike[bytes]
_Program = Literal["full", "lite"]
_Conditions = str | Iterable[str] | None
_Events = Mapping[str, str] | Iterable[str] | str | None
_Regions = Mapping[str, tuple[int, int, int, int]] | Iterable[str] | None
_Values = Iterable[int] | range | str | int

class SettingInfo(tuple[int, int, int]):
    def __new__(cls, minimum: int, maximum: int, default: int) -> SettingInfo: ...
    @property
    def minimum(self) -> int: ...
    @property
    def maximum(self) -> int: ...
    @property
    def default(self) -> int: ...

SETTINGS: dict[str, SettingInfo]
CONDITION_COLUMNS: tuple[str, ...]
STATS_COLUMNS: tuple[str, ...]
SUMMARY_DTYPES: dict[str, type]
SERIES_DTYPES: dict[str, type]

class StaleRasterError(RuntimeError): ...

class RasterView(npt.NDArray[np.uint32]): ...

class RunOutcome:
    @property
    def ticks_run(self) -> int: ...
    @property
    def tick(self) -> int: ...
    @property
    def stopped_by(self) -> str: ...
    @property
    def events(self) -> dict[str, int | None]: ...

class Run:
    def __init__(
        self,
        world: _Path,
        *,
        program: _Program = "full",
        seed: int = 0,
        settings: Mapping[str, int] | None = None,
        stopped: bool = False,
        regions: _Regions = None,
        patches: bool = False,
        **kwargs: int,
    ) -> None: ...
    def step(self, n: int = 1) -> None: ...
    def run(self, ticks: int, *, until: _Conditions = None, events: _Events = None) -> RunOutcome: ...
    def set(self, name: str, value: int) -> None: ...
    def reset(self) -> None: ...
    def ok(self) -> None: ...
    def start(self) -> None: ...
    def stop(self) -> None: ...
    def load(self, path: _Path) -> None: ...
    def paint(
        self, material: Literal["food", "obstacle", "free"], x: int, y: int, width: int, height: int
    ) -> None: ...
    @property
    def tick(self) -> int: ...
    @property
    def running(self) -> bool: ...
    @property
    def program(self) -> _Program: ...
    @property
    def seed(self) -> int: ...
    @property
    def world(self) -> str: ...
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    @property
    def settings(self) -> dict[str, int]: ...
    @property
    def counts(self) -> dict[str, int]: ...
    @property
    def food_start(self) -> int: ...
    @property
    def raster(self) -> RasterView: ...
    def trace_line(self) -> str: ...
    def state_text(self) -> str: ...
    def rgb(self) -> npt.NDArray[np.uint8]: ...
    def save(self, path: _Path) -> None: ...
    def command(self, out: _Path | None = None) -> str: ...
    def _repr_png_(self) -> bytes | None: ...
    def play(self, ticks: int, *, every: int | None = None, fps: int = 10, scale: int = 1) -> Animation: ...
    def show(self) -> None: ...

class Animation:
    html: str
    ticks: tuple[int, ...]
    def __init__(self, html: str, ticks: Iterable[int]) -> None: ...
    def _repr_html_(self) -> str: ...
    def save(self, path: _Path) -> None: ...

def animate(run: Run, ticks: int, *, every: int | None = None, fps: int = 10, scale: int = 1) -> Animation: ...

@overload
def sweep(
    worlds: _Path | Sequence[_Path] | None = None,
    sweep: Mapping[str, _Values] | None = None,
    *,
    ticks: int = 1000,
    seeds: int = 1,
    seed: int = 0,
    program: _Program | None = None,
    settings: Mapping[str, int] | None = None,
    until: _Conditions = None,
    events: _Events = None,
    at: Iterable[str] | str | None = None,
    stopped: bool = False,
    jobs: int | None = None,
    executor: Any = None,
    batch: int | None = None,
    progress: bool | Callable[[int, int], object] = True,
    text: Literal[False] = False,
    regions: _Regions = None,
    patches: bool = False,
    checkpoints: _Path | None = None,
) -> pandas.DataFrame: ...
@overload
def sweep(
    worlds: _Path | Sequence[_Path] | None = None,
    sweep: Mapping[str, _Values] | None = None,
    *,
    ticks: int = 1000,
    seeds: int = 1,
    seed: int = 0,
    program: _Program | None = None,
    settings: Mapping[str, int] | None = None,
    until: _Conditions = None,
    events: _Events = None,
    at: Iterable[str] | str | None = None,
    stopped: bool = False,
    jobs: int | None = None,
    executor: Any = None,
    batch: int | None = None,
    progress: bool | Callable[[int, int], object] = True,
    text: Literal[True],
    regions: _Regions = None,
    patches: bool = False,
    checkpoints: _Path | None = None,
) -> str: ...
@overload
def series(
    worlds: _Path | Sequence[_Path] | None = None,
    sweep: Mapping[str, _Values] | None = None,
    *,
    ticks: int = 1000,
    every: int = 1,
    seeds: int = 1,
    seed: int = 0,
    program: _Program | None = None,
    settings: Mapping[str, int] | None = None,
    until: _Conditions = None,
    at: Iterable[str] | str | None = None,
    stopped: bool = False,
    jobs: int | None = None,
    executor: Any = None,
    batch: int | None = None,
    progress: bool | Callable[[int, int], object] = True,
    text: Literal[False] = False,
    regions: _Regions = None,
    patches: bool = False,
    checkpoints: _Path | None = None,
) -> pandas.DataFrame: ...
@overload
def series(
    worlds: _Path | Sequence[_Path] | None = None,
    sweep: Mapping[str, _Values] | None = None,
    *,
    ticks: int = 1000,
    every: int = 1,
    seeds: int = 1,
    seed: int = 0,
    program: _Program | None = None,
    settings: Mapping[str, int] | None = None,
    until: _Conditions = None,
    at: Iterable[str] | str | None = None,
    stopped: bool = False,
    jobs: int | None = None,
    executor: Any = None,
    batch: int | None = None,
    progress: bool | Callable[[int, int], object] = True,
    text: Literal[True],
    regions: _Regions = None,
    patches: bool = False,
    checkpoints: _Path | None = None,
) -> str: ...
@overload
def aggregate(
    table: pandas.DataFrame | str,
    by: Sequence[str] | None = None,
    *,
    events: Sequence[str] | None = None,
    seeds: int | None = None,
    text: Literal[False] = False,
) -> pandas.DataFrame: ...
@overload
def aggregate(
    table: pandas.DataFrame | str,
    by: Sequence[str] | None = None,
    *,
    events: Sequence[str] | None = None,
    seeds: int | None = None,
    text: Literal[True],
) -> str: ...
def sweep_plot(
    table: pandas.DataFrame | str,
    x: str | None = None,
    y: str | Sequence[str] = "food_delivered",
    *,
    seeds: int | None = None,
) -> matplotlib.figure.Figure: ...
def open_checkpoint(path: _Path) -> Run: ...
