# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs that play: run.play and sotrilka.animate give matplotlib's JavaScript player whose
frames are the run's world at their ticks, the same page for the same run; run.show keeps
one picture a cell (the notebook's test runs both in a kernel)."""
import base64
import io
import re

import numpy as np
import pytest
from PIL import Image

import sotrilka


def frames_of(animation):
    """The embedded frames as RGB arrays, in order."""
    found = re.findall(r'frames\[(\d+)\] = "data:image/png;base64,([^"]*)"', animation.html)
    assert [int(i) for i, _ in found] == list(range(len(found)))
    return [np.asarray(Image.open(io.BytesIO(base64.b64decode(data.replace("\\\n", ""))))
                       .convert("RGB")) for _, data in found]


def test_the_frames_are_the_world_at_their_ticks(default_world):
    run = sotrilka.Run(default_world, AntCount=60, seed=4)
    run.step(30)
    animation = run.play(100, every=40, fps=5)
    assert animation.ticks == (30, 70, 110, 130)
    assert run.tick == 130
    frames = frames_of(animation)
    assert len(frames) == 4
    again = sotrilka.Run(default_world, AntCount=60, seed=4)
    for tick, frame in zip(animation.ticks, frames):
        again.step(tick - again.tick)
        expected = again.rgb()
        assert frame.shape == expected.shape
        # The whole world but the corner where the tick is written.
        assert np.array_equal(frame[40:], expected[40:]), tick
        assert np.array_equal(frame[:, 120:], expected[:, 120:]), tick
    assert frames[0].tobytes() != frames[-1].tobytes()
    # A frame every 200 ms: 5 a second.
    assert re.search(r"new Animation\(frames, img_id, slider_id, 200,", animation.html)


def test_the_same_run_plays_the_same_page(default_world, tmp_path):
    pages = [sotrilka.animate(sotrilka.Run(default_world, program="lite", seed=s), 60, scale=2)
             for s in (1, 1, 2)]
    names = [re.search(r"_anim_img(\w+)", p.html).group(1) for p in pages]
    assert len(set(names)) == 3  # two players on one page never share a name
    same = [p.html.replace(n, "") for p, n in zip(pages, names)]
    assert same[0] == same[1] != same[2]
    run = sotrilka.Run(default_world)
    assert frames_of(pages[0])[0].shape == (2 * run.height, 2 * run.width, 3)
    assert pages[0]._repr_html_() == pages[0].html
    pages[0].save(tmp_path / "run.html")
    assert pages[0].html in (tmp_path / "run.html").read_text()


def test_frames_without_every_are_about_fifty(default_world):
    run = sotrilka.Run(default_world, AntCount=5)
    assert len(run.play(1000).ticks) == 51
    assert run.play(0).ticks == (1000,)
    assert run.play(7, every=3).ticks == (1000, 1003, 1006, 1007)


@pytest.mark.parametrize("arguments, message", [
    ({"ticks": -1}, "ticks must be a whole number of at least 0, got -1."),
    ({"ticks": 10, "every": 0}, "every must be a whole number of at least 1, got 0."),
    ({"ticks": 10, "fps": 2.5}, "fps must be a whole number of at least 1, got 2.5."),
    ({"ticks": 10, "scale": True}, "scale must be a whole number of at least 1, got True."),
])
def test_a_play_that_cannot_be_says_why(default_world, arguments, message):
    run = sotrilka.Run(default_world)
    with pytest.raises(ValueError) as raised:
        run.play(**arguments)
    assert str(raised.value) == message
    assert run.tick == 0


def test_show_replaces_its_picture_within_a_cell(default_world, monkeypatch):
    import IPython
    import IPython.display

    shown = []

    class Shell:
        execution_count = 1

    shell = Shell()
    monkeypatch.setattr(IPython, "get_ipython", lambda: shell)
    monkeypatch.setattr(IPython.display, "display",
                        lambda bundle, raw, display_id: shown.append(("new", display_id, bundle)))
    monkeypatch.setattr(IPython.display, "update_display",
                        lambda bundle, raw, display_id: shown.append(("update", display_id, bundle)))
    run = sotrilka.Run(default_world)
    for _ in range(3):
        run.step(10)
        run.show()
    shell.execution_count = 2
    run.show()
    other = sotrilka.Run(default_world)
    other.show()
    kinds = [kind for kind, _, _ in shown]
    assert kinds == ["new", "update", "update", "new", "new"]
    assert len({name for _, name, _ in shown[:3]}) == 1
    assert len({name for _, name, _ in shown[2:]}) == 3
    assert shown[2][2] == {"text/plain": repr(run), "image/png": run._repr_png_()}
    assert "tick 30" in shown[2][2]["text/plain"]
