# SPDX-License-Identifier: GPL-3.0-or-later
"""help() and the type stubs: every call explains itself, and the stubs beside the module
describe the module as it is (mypy's stubtest, and the signatures the extension's
docstrings give, which stubtest cannot read)."""
import ast
import pathlib
import pydoc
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
