# SPDX-License-Identifier: GPL-3.0-or-later
"""pip's routes from a copy of the source tree, each into a venv of its own that sees the
system's packages, as a user without the internet has them (one CMake build, kept in the
tree's build-pip/ and used by every route):

  python3 -m build --no-isolation --wheel   a wheel that installs in a venv and passes
                                            the module's tests there
  pip install --no-build-isolation .        a package pip knows (pip show) and removes
  pip install --no-build-isolation -e .     the tree's own files, edits seen at once
"""
import os
import pathlib
import shutil
import subprocess
import sys
import sysconfig
import tempfile
import zipfile

import pytest

import sotrilka

pytestmark = pytest.mark.pip

EXTENSION = "_sotrilka" + sysconfig.get_config_var("EXT_SUFFIX")
PACKAGE_FILES = {"__init__.py", "__init__.pyi", "_cluster.py", "_play.py", "_raster.py",
                 "_sweep_plot.py", "py.typed", EXTENSION}


@pytest.fixture(scope="module")
def scratch():
    with tempfile.TemporaryDirectory(prefix="sotrilka-pip-") as folder:
        yield pathlib.Path(folder)


@pytest.fixture(scope="module")
def env():
    """The tests' environment without the build's module on the path (nor a sanitizer's
    runtime: pip builds the module as a user does)."""
    kept = {k: v for k, v in os.environ.items()
            if k not in ("PYTHONPATH", "PIP_REQUIRE_VIRTUALENV", "LD_PRELOAD", "PYTHONMALLOC")}
    return dict(kept, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1",
                CMAKE_BUILD_PARALLEL_LEVEL="4")


def sanitizer():
    """The sanitizer's runtime, for the tests that load the build's own module."""
    return {k: os.environ[k] for k in ("LD_PRELOAD", "PYTHONMALLOC") if k in os.environ}


def files_under(folder):
    return {p.relative_to(folder) for p in folder.rglob("*") if p.is_file()}


@pytest.fixture(scope="module")
def tree(scratch, source):
    """A copy of the source tree's files, without its builds and history."""
    listed = subprocess.run(["git", "-C", str(source), "ls-files", "-z", "--cached", "--others",
                             "--exclude-standard"], capture_output=True)
    if listed.returncode != 0:
        pytest.fail("the source tree is no git checkout: no list of its files")
    copy = scratch / "source"
    for name in filter(None, listed.stdout.split(b"\0")):
        path = source / os.fsdecode(name)
        if path.is_file() or path.is_symlink():
            target = copy / os.fsdecode(name)
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(path, target, follow_symlinks=False)
    return copy


@pytest.fixture(scope="module")
def wheel(scratch, tree, env):
    before = files_under(tree)
    dist = scratch / "dist"
    subprocess.run([sys.executable, "-m", "build", "--no-isolation", "--wheel", "--outdir",
                    str(dist), str(tree)], check=True, env=env, cwd=scratch,
                   capture_output=True)
    # The build leaves nothing in the tree but its own folder.
    assert {p for p in files_under(tree) - before if p.parts[0] != "build-pip"} == set()
    made = sorted(dist.glob("*.whl"))
    assert [w.name.split("-")[:2] for w in made] == [["sotrilka", sotrilka.__version__]]
    return made[0]


def venv(scratch, name, env):
    folder = scratch / name
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(folder)],
                   check=True, env=env)
    return folder / "bin" / "python"


def run(python, *arguments, env, cwd, check=True):
    return subprocess.run([str(python), *arguments], env=env, cwd=cwd, check=check,
                          capture_output=True, text=True)


def where_imported(python, env, cwd):
    done = run(python, "-c", "import sotrilka; print(sotrilka.__file__)", env=env, cwd=cwd,
               check=False)
    return pathlib.Path(done.stdout.strip()) if done.returncode == 0 else None


def test_the_wheel_installs_and_passes_the_modules_tests(scratch, wheel, env, source):
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
    assert {n.split("/", 1)[1] for n in names if n.startswith("sotrilka/")} == PACKAGE_FILES
    python = venv(scratch, "wheel", env)
    run(python, "-m", "pip", "install", str(wheel), env=env, cwd=scratch)
    site = pathlib.Path(run(python, "-c", "import sysconfig; print(sysconfig.get_paths()"
                            "['platlib'])", env=env, cwd=scratch).stdout.strip())
    assert where_imported(python, env, scratch) == site / "sotrilka" / "__init__.py"
    tests = run(python, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                "--basetemp", str(scratch / "pytest"),  # not in /tmp/pytest-of-USER
                "-m", "not batch and not notebook and not dask and not pip",
                "--rootdir", str(source / "tests" / "python"),
                str(source / "tests" / "python"),
                env=dict(env, SOTRILKA_EXPECT_PACKAGE=str(site / "sotrilka"), **sanitizer()),
                cwd=scratch,
                check=False)
    assert tests.returncode == 0, tests.stdout[-3000:] + tests.stderr[-3000:]
    assert " passed" in tests.stdout.splitlines()[-1]


def test_pip_install_knows_and_removes_the_package(scratch, wheel, tree, env):
    python = venv(scratch, "install", env)
    run(python, "-m", "pip", "install", "--no-build-isolation", str(tree), env=env, cwd=scratch)
    shown = run(python, "-m", "pip", "show", "-f", "sotrilka", env=env, cwd=scratch).stdout
    assert f"Version: {sotrilka.__version__}" in shown.splitlines()
    assert f"sotrilka/{EXTENSION}" in shown
    installed = where_imported(python, env, scratch).parent
    assert {p.name for p in installed.iterdir() if p.name != "__pycache__"} == PACKAGE_FILES
    run(python, "-m", "pip", "uninstall", "-y", "sotrilka", env=env, cwd=scratch)
    assert not installed.exists()
    assert where_imported(python, env, scratch) is None
    assert "sotrilka" not in run(python, "-m", "pip", "list", env=env, cwd=scratch).stdout


def test_an_editable_install_uses_the_trees_files(scratch, wheel, tree, env):
    python = venv(scratch, "editable", env)
    run(python, "-m", "pip", "install", "--no-build-isolation", "-e", str(tree), env=env,
        cwd=scratch)
    package = tree / "python" / "sotrilka"
    assert where_imported(python, env, scratch) == package / "__init__.py"
    with open(package / "__init__.py", "a") as init:
        init.write("\nEDITED = True\n")
    assert run(python, "-c", "import sotrilka; print(sotrilka.EDITED)", env=env,
               cwd=scratch).stdout == "True\n"
    run(python, "-m", "pip", "uninstall", "-y", "sotrilka", env=env, cwd=scratch)
    assert where_imported(python, env, scratch) is None
