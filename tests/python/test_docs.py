# SPDX-License-Identifier: GPL-3.0-or-later
"""help() and the type stubs: every call explains itself, and the stubs beside the module
describe the module as it is (mypy's stubtest, and the signatures the extension's
docstrings give, which stubtest cannot read)."""
import ast
import inspect
import pathlib
import pydoc
import re
import subprocess
import sys

import pytest

import sotrilka

PACKAGE = pathlib.Path(sotrilka.__file__).parent
ALLOWLIST = pathlib.Path(__file__).with_name("stubtest-allowlist.txt")


def stub_classes():
    tree = ast.parse((PACKAGE / "__init__.pyi").read_text())
    return {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}


def shape(arguments):
    """Names, kinds and defaults of a function's parameters, without `self`."""
    positional = [a.arg for a in arguments.posonlyargs + arguments.args if a.arg != "self"]
    defaults = [ast.unparse(d) for d in arguments.defaults]
    keyword = [(a.arg, None if d is None else ast.unparse(d))
               for a, d in zip(arguments.kwonlyargs, arguments.kw_defaults)]
    return (positional, defaults, keyword, bool(arguments.vararg),
            arguments.kwarg is not None)


def test_stubtest_accepts_the_stubs(tmp_path):
    config = tmp_path / "mypy.ini"
    config.write_text("[mypy]\nignore_missing_imports = True\n")
    done = subprocess.run([sys.executable, "-m", "mypy.stubtest", "--mypy-config-file", config,
                           "--allowlist", ALLOWLIST, "sotrilka"],
                          capture_output=True, text=True, cwd=PACKAGE.parent)
    assert done.returncode == 0, done.stdout + done.stderr


def test_the_extensions_signatures_are_the_stubs():
    run = stub_classes()["Run"]
    stubbed = {node.name: node for node in run.body if isinstance(node, ast.FunctionDef)
               and not any(isinstance(d, ast.Name) and d.id in ("property", "overload")
                           for d in node.decorator_list)}
    runtime = {name for name in vars(sotrilka.Run)
               if callable(getattr(sotrilka.Run, name)) and not isinstance(
                   vars(sotrilka.Run)[name], property)
               and (not name.startswith("_") or name in ("__init__", "_repr_png_"))}
    assert set(stubbed) == runtime
    for name, node in stubbed.items():
        first = getattr(sotrilka.Run, name).__doc__.splitlines()[0]
        signature = ast.parse("def " + first.split(" -> ")[0].replace("**settings", "**kwargs")
                              + ": pass").body[0]
        assert shape(signature.args) == shape(node.args), name


def test_every_call_explains_itself():
    names = [n for n in sotrilka.__all__ if not n.startswith("__") and n != "build"]
    text = pydoc.render_doc(sotrilka, renderer=pydoc.plaintext)
    for name in names:
        thing = getattr(sotrilka, name)
        if callable(thing):
            assert (thing.__doc__ or "").strip(), name
            assert name in text
    for name, member in vars(sotrilka.Run).items():
        if not name.startswith("_") or name in ("__init__", "_repr_png_"):
            assert (member.__doc__ or "").strip(), name
    run_help = pydoc.render_doc(sotrilka.Run, renderer=pydoc.plaintext)
    for word in ("step(n=1)", "run(ticks, *, until=None, events=None) -> RunOutcome",
                 "paint(material, x, y, width, height)", "raster", "StaleRasterError",
                 "0x00BBGGRR", "command(out=None) -> str"):
        assert word in run_help, word
    assert "handle" not in run_help  # no C++ types in what help() shows


@pytest.mark.parametrize("name", ["sweep", "series"])
def test_the_tables_signatures_are_the_stubs(name):
    import inspect
    tree = ast.parse((PACKAGE / "__init__.pyi").read_text())
    stubs = [n for n in tree.body if isinstance(n, ast.FunctionDef) and n.name == name]
    runtime = inspect.signature(getattr(sotrilka, name))
    for stub in stubs:
        assert [a.arg for a in stub.args.args + stub.args.kwonlyargs] == list(runtime.parameters)


def test_all_names_every_public_name():
    public = {name for name, value in vars(sotrilka).items()
              if not name.startswith("_") and not inspect.ismodule(value)}
    assert set(sotrilka.__all__) == public | {"RasterView", "__version__"}
    for name in sotrilka.__all__:
        assert getattr(sotrilka, name) is not None, name


# What a docstring says of a feature that it does not have.
MISSING = re.compile(r"NotImplementedError|not (yet )?(available|implemented|supported)"
                     r"|not yet|in a later (version|release)", re.I)


def public_docstrings():
    for name in sotrilka.__all__:
        thing = getattr(sotrilka, name)
        yield name, getattr(thing, "__doc__", None) if not isinstance(thing, (str, dict, tuple)) \
            else None
        if inspect.isclass(thing):
            for member, value in vars(thing).items():
                if not member.startswith("_") or member in ("__init__", "_repr_png_"):
                    yield f"{name}.{member}", getattr(value, "__doc__", None)
    yield "sotrilka", sotrilka.__doc__


def test_no_docstring_calls_a_feature_missing():
    said = {name: MISSING.search(doc).group(0) for name, doc in public_docstrings()
            if doc and MISSING.search(doc)}
    assert said == {}
    # The features such words once stood for work: a checkpoint saves and goes on.
    assert "checkpoint" in sotrilka.Run.save.__doc__


def test_a_python_without_numpy_is_told_its_package(default_world):
    code = ("import sys; sys.modules['numpy'] = None\n"
            "import sotrilka\n"
            f"run = sotrilka.Run({default_world!r})\n"
            "for name, get in [('raster', lambda: run.raster), ('rgb', run.rgb),\n"
            "                  ('RasterView', lambda: sotrilka.RasterView)]:\n"
            "    try:\n"
            "        get()\n"
            "    except ImportError as error:\n"
            "        print(name, type(error).__name__, error)\n"
            "run.step(5); print(run.tick, len(run._repr_png_()) > 0)\n")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          check=True)
    assert done.stdout.splitlines() == [
        "raster ImportError the raster needs numpy (Debian package python3-numpy).",
        "rgb ImportError rgb() needs numpy (Debian package python3-numpy).",
        "RasterView ImportError sotrilka.RasterView needs numpy (Debian package python3-numpy).",
        "5 True"]
