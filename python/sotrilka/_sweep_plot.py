# SPDX-License-Identifier: GPL-3.0-or-later
"""sotrilka.sweep_plot: the batch runner's --sweep-plot drawn with matplotlib, from the
points and the text the run layer gives the batch runner. Imported by sweep_plot() only,
so that the package imports without matplotlib."""

import io

from matplotlib.figure import Figure

from . import _sotrilka

# The batch runner's colours, a line each in turn (matplotlib's own ten).
PALETTE = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2",
           "#7f7f7f", "#bcbd22", "#17becf"]

# The batch runner's image, in pixels at DPI: 1400 wide, a header of 80 over the panels,
# one panel as tall as a 900-pixel image leaves, several 520 each, a margin of 10 around.
DPI = 100
WIDTH = 1400
HEADER = 80
MARGIN = 10
ONE_PANEL = 900 - HEADER - MARGIN
PANEL = 520


def axis_range(low, high):
    """An axis over [low, high] rounded out to a step of 1, 2 or 5 times a power of ten,
    about six of them, as the batch runner's axes are."""
    import math
    if not high > low:
        low, high = low - 1, high + 1
    raw = (high - low) / 6
    power = 10.0 ** math.floor(math.log10(raw))
    step = power
    for factor in (1, 2, 5, 10):
        step = factor * power
        if step >= raw:
            break
    return math.floor(low / step) * step, math.ceil(high / step) * step


class SweepPlot(Figure):
    """The figure of sotrilka.sweep_plot: a matplotlib Figure that a notebook shows as its
    PNG, whether or not pyplot has set up the notebook's figures."""

    def _repr_png_(self):
        png = io.BytesIO()
        self.savefig(png, format="png")
        return png.getvalue()


def draw(panels, *, x, y, title, detail):
    """A Figure of `panels` (the points of _sweep_plot_points), a panel for each column."""
    panel = ONE_PANEL if len(panels) == 1 else PANEL
    height = HEADER + len(panels) * panel + MARGIN
    figure = SweepPlot(figsize=(WIDTH / DPI, height / DPI), dpi=DPI, layout="constrained")
    figure.get_layout_engine().set(rect=(MARGIN / WIDTH, MARGIN / height,
                                         1 - 2 * MARGIN / WIDTH, 1 - (HEADER + MARGIN) / height))
    figure.text(MARGIN / WIDTH, 1 - 26 / height, title, ha="left", va="center", fontsize=16,
                fontweight="bold")
    figure.text(MARGIN / WIDTH, 1 - 58 / height, detail, ha="left", va="center", fontsize=11)
    axes = figure.subplots(len(panels), 1, squeeze=False)[:, 0]
    for ax, column, lines in zip(axes, y, panels):
        top = 0.0
        xs_all = []
        for k, (name, points) in enumerate(lines):
            colour = PALETTE[k % len(PALETTE)]
            points = sorted(points, key=lambda p: p[0])
            xs = [p[0] for p in points]
            means = [p[1] for p in points]
            # One seed has no interval: the band is the line itself.
            lows = [p[1] if p[2] is None else p[2] for p in points]
            highs = [p[1] if p[3] is None else p[3] for p in points]
            ax.fill_between(xs, lows, highs, color=colour, alpha=60 / 255, linewidth=0,
                            label="_band")
            dots = [(p[0], v) for p in points for v in p[4]]
            ax.scatter([d[0] for d in dots], [d[1] for d in dots], s=19, color=colour,
                       alpha=150 / 255, linewidths=0, label="_seeds", zorder=2)
            ax.plot(xs, means, "-o", color=colour, linewidth=1.8, markersize=4,
                    label=name or column, zorder=3)
            top = max([top, *means, *highs, *(d[1] for d in dots)])
            xs_all += xs
        ax.set_xlim(*axis_range(min(xs_all), max(xs_all)))
        # Counts are never below 0; the part of a band that would reach below is cut.
        ax.set_ylim(0, axis_range(0, top * 1.05)[1])
        ax.set_xlabel(x)
        ax.set_ylabel(column)
        ax.grid(True, color="#e0e0e0", linewidth=0.8)
        ax.set_axisbelow(True)
        ax.legend(loc="upper center", bbox_to_anchor=(0.5, -0.1), ncols=min(len(lines), 6),
                  frameon=False)
    return figure


def sweep_plot(frame, csv, x, y, seeds, by, swept):
    """The Figure of sotrilka.sweep_plot, for a summary read as `frame` and as text `csv`;
    the first `swept` of the columns `by` are swept (the others set checkpoints apart)."""
    if swept > 2:
        raise ValueError("a sweep plot draws one swept setting along x and a line for each "
                         f"value of a second; the summary sweeps {', '.join(by)}")
    ticks = frame["ticks"].iloc[0] if "ticks" in frame and len(frame) else 0
    worlds = list(dict.fromkeys(frame["world"])) if "world" in frame else []
    programs = set(frame["program"]) if "program" in frame else set()
    panels, fewest, most = _sotrilka._sweep_plot_points(csv, by=by, y=y,
                                                        line_for_each_world=len(worlds) > 1)
    if not any(points for lines in panels for _, points in lines):
        raise ValueError("the summary has no runs to plot")
    if seeds is not None:
        fewest = most = seeds
    title, detail = _sotrilka._sweep_plot_text(y, ticks=int(ticks), worlds=worlds,
                                               lite=programs == {"lite"}, fewest=fewest,
                                               most=most, checkpoints="from" in frame)
    return draw(panels, x=x, y=y, title=title, detail=detail)
