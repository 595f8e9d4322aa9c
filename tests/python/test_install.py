# SPDX-License-Identifier: GPL-3.0-or-later
"""The component `python` installs the package where the prefix's Python looks for it:
Debian's lib/python3/dist-packages under /usr (the package python3-sotrilka), and the
interpreter's own folder elsewhere; the installed copy imports and runs."""
import os
import pathlib
import subprocess
import sys
import sysconfig

import pytest

VERSION = f"python{sys.version_info.major}.{sys.version_info.minor}"


@pytest.mark.parametrize("prefix, site", [
    ("/usr", "lib/python3/dist-packages"),
    ("/usr/local", f"lib/{VERSION}/dist-packages"),
    ("/opt/sotrilka", f"lib/{VERSION}/site-packages"),
])
def test_installed_package_imports(tmp_path, default_world, prefix, site):
    build = os.environ["SOTRILKA_BUILD"]
    cmake = os.environ["SOTRILKA_CMAKE"]
    stage = tmp_path / "stage"
    subprocess.run([cmake, "--install", build, "--component", "python", "--prefix", prefix],
                   check=True, capture_output=True, env=dict(os.environ, DESTDIR=str(stage)))
    package = stage / prefix.lstrip("/") / site / "sotrilka"
    extension = "_sotrilka" + sysconfig.get_config_var("EXT_SUFFIX")
    assert sorted(p.name for p in package.iterdir()) == sorted(
        ["__init__.py", "__init__.pyi", "_cluster.py", "_play.py", "_raster.py", "_sweep_plot.py",
         "py.typed", extension])
    docs = stage / prefix.lstrip("/") / "share" / "doc" / "python3-sotrilka"
    assert sorted(p.relative_to(stage) for p in stage.rglob("*")
                  if p.is_file() and package not in p.parents) == [
        (docs / name).relative_to(stage) for name in ("changelog.gz", "copyright")]
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONPATH"] = str(package.parent)
    code = ("import sotrilka; r = sotrilka.Run(%r, AntCount=20); r.step(50); "
            "print(sotrilka.__file__); print(r.trace_line())" % default_world)
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env,
                          cwd=tmp_path, check=True)
    where, line = done.stdout.splitlines()
    assert pathlib.Path(where).parent == package
    assert line.startswith("50 51 ")
