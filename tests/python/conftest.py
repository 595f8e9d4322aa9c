# SPDX-License-Identifier: GPL-3.0-or-later
"""Shared fixtures of the Python module's tests (run by CTest: tests/python/CMakeLists.txt).

SOTRILKA_ASSETS names the assets folder; SOTRILKA_BATCH the batch runner, for the tests
marked `batch`; SOTRILKA_SOURCE the source tree, for the notebook's test.
"""
import os
import pathlib

import pytest


def pytest_configure(config):
    config.addinivalue_line("markers", "batch: compares with the batch runner (sotrilka_batch)")
    config.addinivalue_line(
        "markers", "charts: needs the batch runner's charts (--plot, --sweep-plot), built with Qt")
    config.addinivalue_line("markers", "notebook: runs the notebooks of docs/notebooks")
    config.addinivalue_line("markers", "dask: starts Dask schedulers and workers on loopback")
    config.addinivalue_line("markers", "pip: builds the package with pip and installs it in venvs")
    # The tests run again on an installed package: that one, not the build's.
    expected = os.environ.get("SOTRILKA_EXPECT_PACKAGE")
    if expected:
        import sotrilka
        found = pathlib.Path(sotrilka.__file__).parent
        if found != pathlib.Path(expected):
            raise pytest.UsageError(f"sotrilka is imported from {found}, not {expected}")


def _env_path(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set: run the tests through ctest")
    return pathlib.Path(value)


@pytest.fixture(scope="session")
def assets():
    return _env_path("SOTRILKA_ASSETS")


@pytest.fixture(scope="session")
def default_world(assets):
    return str(assets / "prostredi1.bmp")


@pytest.fixture(scope="session")
def batch():
    path = _env_path("SOTRILKA_BATCH")
    if not path.is_file():
        pytest.fail(f"no batch runner at {path}")
    return str(path)


@pytest.fixture(scope="session")
def source():
    return _env_path("SOTRILKA_SOURCE")
