# SPDX-License-Identifier: GPL-3.0-or-later
"""The notebooks of docs/notebooks run headless (nbclient, an IPython kernel of this
interpreter) without an error, and give what is committed: every output, and the figure
beside the notebook, pixel for pixel."""
import copy
import os
import pathlib

import nbclient
import nbformat
import numpy as np
import pytest
from PIL import Image

pytestmark = pytest.mark.notebook


def notebooks():
    source = pathlib.Path(os.environ.get("SOTRILKA_SOURCE", "."))
    return sorted((source / "docs" / "notebooks").glob("*.ipynb"))


def outputs(notebook):
    """Each code cell's outputs without what changes from one run to the next."""
    cells = []
    for cell in notebook.cells:
        if cell.cell_type != "code":
            continue
        kept = []
        for output in cell.outputs:
            output = copy.deepcopy(output)
            output.pop("execution_count", None)
            output.pop("metadata", None)
            if output.get("name") == "stderr":
                continue
            kept.append(output)
        cells.append(kept)
    return cells


@pytest.mark.parametrize("path", notebooks(), ids=lambda p: p.name)
def test_notebook_runs_and_gives_what_is_committed(path, source, tmp_path, monkeypatch):
    # A tree of its own, so that the figure the notebook writes goes there.
    folder = tmp_path / "docs" / "notebooks"
    folder.mkdir(parents=True)
    (tmp_path / "assets").symlink_to(source / "assets")
    committed = nbformat.read(path, as_version=4)
    notebook = copy.deepcopy(committed)
    monkeypatch.setenv("PYDEVD_DISABLE_FILE_VALIDATION", "1")
    client = nbclient.NotebookClient(notebook, timeout=900, kernel_name="python3",
                                     resources={"metadata": {"path": str(folder)}})
    client.execute()
    errors = [o for cell in notebook.cells if cell.cell_type == "code"
              for o in cell.outputs if o.output_type == "error"]
    assert errors == []
    assert outputs(notebook) == outputs(committed), f"{path.name}: run it again and commit it"
    for figure in folder.glob("*.png"):
        with Image.open(figure) as made, Image.open(path.parent / figure.name) as kept:
            assert np.array_equal(np.asarray(made), np.asarray(kept)), figure.name


def test_there_is_a_notebook():
    assert [p.name for p in notebooks()] == ["food-discovery.ipynb", "turning.ipynb"]
