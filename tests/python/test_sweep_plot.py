# SPDX-License-Identifier: GPL-3.0-or-later
"""sotrilka.sweep_plot: each panel's line is aggregate()'s means, its band aggregate()'s
intervals, its dots every seed's value; the title, the line under it and the size are the
batch runner's --sweep-plot for the same sweep."""
import subprocess
import sys

import numpy as np
import pytest
from PIL import Image

import sotrilka

TICKS = 400
SWEEP = {"AntCount": [10, 60], "TurnPercent": [0, 30]}


@pytest.fixture(scope="module")
def summary(default_world):
    return sotrilka.sweep(default_world, SWEEP, seeds=3, ticks=TICKS)


def band_edges(band):
    """The low and high edge of a band (fill_between's polygon) at each x."""
    vertices = band.get_paths()[0].vertices
    return {x: (vertices[vertices[:, 0] == x, 1].min(), vertices[vertices[:, 0] == x, 1].max())
            for x in np.unique(vertices[:, 0])}


def test_lines_bands_and_dots_are_the_aggregate_and_the_seeds(summary):
    columns = ["food_taken", "lost", "TickCount"]
    figure = sotrilka.sweep_plot(summary, y=columns)
    means = sotrilka.aggregate(summary)
    assert len(figure.axes) == 3
    cut = 0
    for ax, column in zip(figure.axes, columns):
        assert (ax.get_xlabel(), ax.get_ylabel()) == ("AntCount", column)
        assert ax.get_ylim()[0] == 0
        names = [text.get_text() for text in ax.get_legend().get_texts()]
        assert names == ["TurnPercent 0", "TurnPercent 30"]
        bands = ax.collections[0::2]
        dots = ax.collections[1::2]
        for line, band, seeds, turn in zip(ax.lines, bands, dots, [0, 30]):
            rows = means[means["TurnPercent"] == turn].sort_values("AntCount")
            x, y = line.get_xydata().T
            assert list(x) == list(rows["AntCount"])
            # (as pandas reads the aggregate's text, to the last place or so)
            assert list(y) == pytest.approx(list(rows[f"{column}_mean"]), rel=1e-14)
            edges = band_edges(band)
            for _, row in rows.iterrows():
                low, high = row[f"{column}_ci_low"], row[f"{column}_ci_high"]
                assert edges[row["AntCount"]] == pytest.approx((low, high), abs=1e-12)
                half = row[f"{column}_ci_high"] - row[f"{column}_mean"]
                cut += row[f"{column}_mean"] - half < 0 and low == 0
            runs = summary[summary["TurnPercent"] == turn]
            assert sorted(map(tuple, seeds.get_offsets())) == sorted(
                zip(runs["AntCount"], runs[column]))
    assert cut > 0  # an interval that would reach below 0 is drawn from 0, as aggregated
    title, detail = (text.get_text() for text in figure.texts)
    assert title == (f"Sotrilka: food_taken, lost and TickCount after {TICKS} ticks, "
                     "prostredi1.bmp, ants, guards and predators")
    assert detail == ("line: the mean of 3 seeds; dots: each seed's run; band: the 95% "
                      "confidence interval of the mean (Student's t)")


def test_the_text_of_a_summary_plots_the_same_and_x_may_be_either_setting(summary):
    table = sotrilka.sweep_plot(summary, "TurnPercent")
    text = sotrilka.sweep_plot(summary.to_csv(index=False), "TurnPercent")
    for a, b in zip(table.axes[0].lines, text.axes[0].lines):
        assert np.array_equal(a.get_xydata(), b.get_xydata())
    ax = table.axes[0]
    assert (ax.get_xlabel(), ax.get_ylabel()) == ("TurnPercent", "food_delivered")
    assert [t.get_text() for t in ax.get_legend().get_texts()] == ["AntCount 10", "AntCount 60"]


def test_one_seed_and_several_worlds(assets):
    worlds = [assets / "prostredi1.bmp", assets / "worlds" / "river.bmp"]
    runs = sotrilka.sweep(worlds, {"AntCount": [20, 40, 80]}, ticks=200, program="lite")
    figure = sotrilka.sweep_plot(runs, y="food_taken")
    ax, = figure.axes
    assert [t.get_text() for t in ax.get_legend().get_texts()] == ["prostredi1.bmp", "river.bmp"]
    for line, band, world in zip(ax.lines, ax.collections[0::2], worlds):
        x, y = line.get_xydata().T
        own = runs[runs["world"] == str(world)]
        assert list(x) == [20, 40, 80] and list(y) == list(own["food_taken"])
        # No interval with one seed: the band is the line.
        assert all(low == high for low, high in band_edges(band).values())
    assert [t.get_text() for t in figure.texts] == [
        "Sotrilka: food_taken after 200 ticks, prostredi1.bmp, river.bmp, ants only",
        "line: the one run of each value (one seed)"]
    assert tuple(figure.get_size_inches() * figure.dpi) == (1400, 900)


def test_what_cannot_be_plotted_is_refused(summary, default_world):
    three = sotrilka.sweep(default_world, {"AntCount": [5, 6], "TurnPercent": [1, 2],
                                           "NestRadius": [20, 21]}, ticks=1)
    plain = sotrilka.sweep(default_world, ticks=1, seeds=2)
    regions = sotrilka.sweep(default_world, {"AntCount": [5, 6]}, ticks=1,
                             regions={"home": (280, 180, 80, 80)})
    for table, arguments, message in [
            (summary, {"y": "food@home"}, "draws TickCount, food_start or a count column, "
                                          "not food@home"),
            (regions, {"y": "food@home"}, "not food@home"),
            (summary, {"y": ["lost", "lost"]}, "y names lost twice"),
            (summary, {"y": []}, "y names no column"),
            (summary, {"x": "NestRadius"}, "does not sweep NestRadius"),
            (summary, {"x": "banana"}, "the summary has no column banana"),
            (three, {}, "the summary sweeps AntCount, TurnPercent, NestRadius"),
            (plain, {}, "sweeps no setting"),
            (summary.iloc[:0], {}, "sweeps no setting")]:
        with pytest.raises(ValueError, match=message):
            sotrilka.sweep_plot(table, **arguments)


@pytest.mark.batch
@pytest.mark.charts
@pytest.mark.parametrize("columns, options", [
    (["food_delivered"], ["--seeds", "3"]),
    (["food_taken", "resets", "exploring"], ["--lite"]),
    (["lost", "TickCount"], ["--world", "worlds/river.bmp", "--seeds", "2"]),
])
def test_title_detail_and_size_are_the_batch_runners(batch, assets, default_world, tmp_path,
                                                     columns, options):
    options = [str(assets / o) if o.startswith("worlds/") else o for o in options]
    args = ["--world", default_world, "--ticks", TICKS, "--sweep", "AntCount=10,60",
            "--sweep", "TurnPercent=0,30", *options]
    png = tmp_path / "plot.png"
    done = subprocess.run([batch, *map(str, args), "--quiet", "--summary", tmp_path / "s.csv",
                           "--sweep-plot", png, *[a for c in columns for a in ("--y", c)]],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    figure = sotrilka.sweep_plot((tmp_path / "s.csv").read_text(), y=columns)
    with Image.open(png) as image:
        assert [t.get_text() for t in figure.texts] == [image.text["Title"],
                                                        image.text["Description"]]
        assert tuple(figure.get_size_inches() * figure.dpi) == image.size
    assert len(figure.axes) == len(columns)


def test_a_python_without_matplotlib_is_told_its_package(default_world):
    code = ("import sys; sys.modules['matplotlib'] = None\n"
            "import sotrilka\n"
            f"table = sotrilka.sweep({default_world!r}, {{'AntCount': [5, 6]}}, ticks=1)\n"
            "try:\n"
            "    sotrilka.sweep_plot(table)\n"
            "except ImportError as error:\n"
            "    print(error)\n")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          check=True)
    assert done.stdout == "sweep_plot needs matplotlib (Debian package python3-matplotlib).\n"
