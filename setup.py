# SPDX-License-Identifier: GPL-3.0-or-later
"""The extension of the Python package, built by the project's CMake for setuptools
(pyproject.toml holds the package's description).

The CMake build lives in build-pip/ beside this file, or in $SOTRILKA_PIP_BUILD, and is
kept: a second install compiles only what changed. CMAKE_ARGS adds options to its
configuration and CMAKE_BUILD_PARALLEL_LEVEL sets its jobs, as CMake itself reads them."""
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
BUILD = pathlib.Path(os.environ.get("SOTRILKA_PIP_BUILD") or ROOT / "build-pip").resolve()


def version():
    """The project's version, as CMakeLists.txt gives it to every program."""
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(sotrilka VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Configures the project for the interpreter running this (the module alone: no
    window programs, no tests) and builds the target `python`."""

    def build_extension(self, ext):
        cmake = shutil.which("cmake")
        if cmake is None:
            sys.exit("sotrilka: building the module needs CMake (Debian package cmake).")
        build = BUILD / "cmake"
        configure = [cmake, "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     "-DSOTRILKA_WITH_QT=OFF", "-DSOTRILKA_TESTS=OFF",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        if shutil.which("ninja") and not (build / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        try:
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # the system's pybind11-dev, if CMake finds it
        configure += shlex.split(os.environ.get("CMAKE_ARGS", ""))
        subprocess.run(configure, check=True)
        command = [cmake, "--build", str(build), "--target", "python"]
        if self.parallel:
            command += ["-j", str(self.parallel)]
        subprocess.run(command, check=True)
        name = "_sotrilka" + sysconfig.get_config_var("EXT_SUFFIX")
        built = build / "python" / "sotrilka" / name
        if not built.exists():
            sys.exit(f"sotrilka: CMake built no {built} (is pybind11-dev installed?).")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


BUILD.mkdir(parents=True, exist_ok=True)
setup(
    version=version(),
    ext_modules=[Extension("sotrilka._sotrilka", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(BUILD)}, "egg_info": {"egg_base": str(BUILD)}},
)
