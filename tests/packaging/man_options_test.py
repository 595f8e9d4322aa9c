#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""man_options_test.py PROGRAM PAGE.1.gz

The manual page lists exactly the options that PROGRAM --help lists, each with the same
argument and the same description, and names the version that PROGRAM --version prints.
Both sides are parsed: the --help text as a terminal shows it, the page as man reads it.
"""
import gzip
import os
import re
import subprocess
import sys

# "  --name ARG      description", the description on the next lines when the name is long.
HELP_OPTION = re.compile(r"^ {1,8}(--?[A-Za-z][\w-]*)(?: (\S+))?(?: {2,}(\S.*))?$")
HELP_CONTINUATION = re.compile(r"^ {9,}(\S.*)$")


def words(text):
    return " ".join(text.split())


def help_options(text):
    options = {}
    current = None
    for line in text.splitlines():
        match = HELP_OPTION.match(line)
        if match:
            current = match.group(1)
            if current in options:
                raise SystemExit(f"--help lists {current} twice")
            options[current] = [match.group(2) or "", match.group(3) or ""]
            continue
        match = HELP_CONTINUATION.match(line)
        if match and current is not None:
            options[current][1] += " " + match.group(1)
            continue
        current = None
    return {name: (arg, words(desc)) for name, (arg, desc) in options.items()}


def roff_text(line):
    """The text of one roff line, without font changes and escapes."""
    line = re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", line)
    line = re.sub(r"\\\((aq|dq|hy|em|en)", lambda m: {"aq": "'", "dq": '"', "hy": "-",
                                                       "em": "--", "en": "-"}[m.group(1)], line)
    line = line.replace("\\-", "-").replace("\\e", "\\")
    line = re.sub(r"\\[,/&:|^]", "", line)
    if re.search(r"\\.", line):
        raise SystemExit(f"the page holds an escape this test does not read: {line!r}")
    return line


def page_options(page):
    """Options from the .TP paragraphs of the page: tag line, then the description."""
    options = {}
    lines = page.splitlines()
    i = 0
    while i < len(lines):
        if lines[i].split()[:1] != [".TP"] or i + 1 >= len(lines):
            i += 1
            continue
        tag = roff_text(lines[i + 1])
        i += 2
        description = []
        while i < len(lines) and not lines[i].startswith((".", "'")):
            description.append(roff_text(lines[i]))
            i += 1
        if not tag.startswith("-"):
            continue  # FILES and the like
        name, _, arg = tag.partition(" ")
        if name in options:
            raise SystemExit(f"the page lists {name} twice")
        options[name] = (arg.strip(), words(" ".join(description)))
    return options


def run(program, option):
    # As at build time, where help2man runs the programs: no display.
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    result = subprocess.run([program, option], capture_output=True, text=True, timeout=60,
                            env=env)
    if result.returncode != 0:
        raise SystemExit(f"{program} {option} failed ({result.returncode}): {result.stderr}")
    return result.stdout


def main():
    program, page_file = sys.argv[1:3]
    with gzip.open(page_file, "rt", encoding="utf-8") as f:
        page = f.read()
    expected = help_options(run(program, "--help"))
    found = page_options(page)
    failed = False
    if not expected:
        print(f"FAIL: no options read from {program} --help")
        failed = True
    for name in sorted(expected.keys() - found.keys()):
        print(f"FAIL: {name} is in --help, not in the manual page")
        failed = True
    for name in sorted(found.keys() - expected.keys()):
        print(f"FAIL: {name} is in the manual page, not in --help")
        failed = True
    for name in sorted(expected.keys() & found.keys()):
        if expected[name] != found[name]:
            print(f"FAIL: {name}: --help has {expected[name]}, the page has {found[name]}")
            failed = True

    version = run(program, "--version").strip()
    header = next((line for line in page.splitlines() if line.startswith(".TH ")), "")
    if f'"{version}"' not in header:
        print(f"FAIL: the page is of another version: {header!r}, the program says {version!r}")
        failed = True
    if not failed:
        print(f"{len(expected)} options agree: {' '.join(sorted(expected))}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
