# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs that play in a notebook: an animation of a run's ticks in matplotlib's JavaScript
player (no widget), and one picture of a run that a cell updates in place while it steps
the run (IPython's display updates)."""
import hashlib
import itertools
import math
import re
import uuid
import weakref

_FRAMES = 50  # frames of an animation whose `every` is not given, the first one aside
_numbers = itertools.count(1)


def _whole(value, what, least):
    if isinstance(value, bool) or not isinstance(value, int) or value < least:
        raise ValueError(f"{what} must be a whole number of at least {least}, got {value!r}.")
    return value


class Animation:
    """Frames of a run that a notebook plays: matplotlib's JavaScript player with its
    buttons and slider, the frames embedded as PNG pictures, so that the notebook keeps
    them when saved. A notebook shows it as the last value of a cell; save() writes the
    page to a file. `ticks` holds the tick of every frame."""

    def __init__(self, html, ticks):
        self.html = html
        self.ticks = tuple(ticks)

    def _repr_html_(self):
        return self.html

    def __repr__(self):
        return (f"<sotrilka.Animation of {len(self.ticks)} frames, ticks {self.ticks[0]}.."
                f"{self.ticks[-1]}>")

    def save(self, path):
        """save(path)

        Writes the player as a page of HTML that any browser opens."""
        with open(path, "w", encoding="utf-8") as out:
            out.write("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
                      + self.html + "\n</body></html>\n")


def animate(run, ticks, *, every=None, fps=10, scale=1):
    """animate(run, ticks, *, every=None, fps=10, scale=1) -> Animation

    Runs `ticks` more ticks of `run` and returns them as an animation that a notebook
    plays (the last value of a cell): a frame of the world as it stands, then one every
    `every` ticks (None: ticks / 50, rounded up) and one at the last tick, shown at `fps`
    frames a second, `scale` screen pixels to a pixel of the world. The run stands at its
    last tick afterwards, as after run.step(ticks). Needs matplotlib (Debian package
    python3-matplotlib)."""
    ticks = _whole(ticks, "ticks", 0)
    every = max(1, math.ceil(ticks / _FRAMES)) if every is None else _whole(every, "every", 1)
    fps = _whole(fps, "fps", 1)
    scale = _whole(scale, "scale", 1)
    try:
        import matplotlib
        from matplotlib.animation import FuncAnimation
        from matplotlib.backends.backend_agg import FigureCanvasAgg
        from matplotlib.figure import Figure
    except ImportError as error:
        raise ImportError("playing a run needs matplotlib (Debian package "
                          "python3-matplotlib).") from error
    start = run.tick
    targets = list(range(start, start + ticks, every)) + [start + ticks]
    if len(targets) > 1 and targets[-2] == targets[-1]:
        targets.pop()

    def picture():
        rgb = run.rgb()
        return rgb.repeat(scale, axis=0).repeat(scale, axis=1) if scale > 1 else rgb

    # The world's pixels as they are, unscaled by matplotlib, the figure their size.
    figure = Figure(dpi=100)
    FigureCanvasAgg(figure)
    image = figure.figimage(picture(), resize=True, origin="upper")
    label = figure.text(4 / (run.width * scale), 1 - 4 / (run.height * scale), "",
                        ha="left", va="top", fontsize=9,
                        bbox={"facecolor": "white", "alpha": 0.8, "edgecolor": "none"})

    def frame(target):
        # Forward only: matplotlib may ask for a frame twice.
        if run.tick < target:
            run.step(target - run.tick)
            image.set_data(picture())
        label.set_text(f"tick {run.tick}")
        return image, label

    # The codec named is no video's, so that the writer keeps the frame's odd sizes (for
    # h264 it makes them even, which drops a row or column of the world).
    with matplotlib.rc_context({"animation.embed_limit": 200, "animation.codec": "png"}):
        player = FuncAnimation(figure, frame, frames=targets, interval=1000 / fps,
                               repeat=False)
        html = player.to_jshtml(fps=fps, embed_frames=True, default_mode="once")
    # The player's script without its comment lines: they are matplotlib's notes to its
    # own readers, not the page's.
    # (A comment has a blank after its slashes; the frames' base64 lines have none.)
    html = re.sub(r"^[ \t]*//[ \t][^\n]*\n", "", html, flags=re.M)
    frame(targets[-1])
    # The player's random name made from its frames, so that the same run gives the same
    # page (notebooks run twice compare equal).
    found = re.search(r"_anim_img([0-9a-f]{32})", html)
    if found:
        digest = hashlib.sha256(html.replace(found.group(1), "").encode()).hexdigest()[:24]
        html = html.replace(found.group(1), f"{digest}{next(_numbers):08x}")
    return Animation(html, targets)


# The picture each run last showed: the cell it is in and its display's name.
_shown: "weakref.WeakKeyDictionary[object, tuple[int | None, str]]" = \
    weakref.WeakKeyDictionary()


def show(run):
    """show()

    Shows the world as it stands in the notebook: the first call in a cell puts the
    picture under the cell, later calls of the same cell replace it, so that a loop of
    step() and show() watches the run move. Needs IPython (Debian package
    python3-ipython)."""
    try:
        from IPython import get_ipython
        from IPython.display import display, update_display
    except ImportError as error:
        raise ImportError("show() needs IPython (Debian package python3-ipython).") from error
    shell = get_ipython()
    cell = shell.execution_count if shell is not None else None
    bundle = {"text/plain": repr(run)}
    png = run._repr_png_()
    if png is not None:
        bundle["image/png"] = png
    earlier = _shown.get(run)
    if earlier is not None and earlier[0] == cell and cell is not None:
        update_display(bundle, raw=True, display_id=earlier[1])
        return
    name = uuid.uuid4().hex
    display(bundle, raw=True, display_id=name)
    _shown[run] = (cell, name)
