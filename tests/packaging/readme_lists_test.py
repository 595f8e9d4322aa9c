#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""readme_lists_test.py SOURCE-DIR SOTRILKA_BATCH

The README's lists that are kept by hand: the packages that "Two commands" names are the
Makefile's PACKAGES, TEST_PACKAGES and PYTHON_PACKAGES, and the batch runner's synopsis is the usage that
sotrilka_batch --help prints.
"""
import re
import subprocess
import sys


def makefile_list(makefile, name):
    text = makefile.replace("\\\n", " ")
    match = re.search(r"^" + name + r"\s*\?=(.*)$", text, re.M)
    return match.group(1).split()


def section(readme, title):
    return readme.split("## " + title + "\n", 1)[1].split("\n## ", 1)[0]


def main():
    source, batch = sys.argv[1], sys.argv[2]
    makefile = open(source + "/Makefile", encoding="utf-8").read()
    readme = open(source + "/README.md", encoding="utf-8").read()
    failures = []

    # Each list is the first code span after its words.
    two = " ".join(section(readme, "Two commands").split())
    for name, words in (("PACKAGES", "for the build `"), ("TEST_PACKAGES", "for the tests also `"),
                        ("PYTHON_PACKAGES", "and for Python `")):
        start = two.find(words)
        named = two[start + len(words) :].split("`", 1)[0].split() if start >= 0 else []
        wanted = makefile_list(makefile, name)
        if named != wanted:
            failures.append(f"Two commands lists {named} as {name}, the Makefile {wanted}")

    usage = subprocess.run([batch, "--help"], capture_output=True, text=True, check=True).stdout
    usage = usage.split("\n\n", 1)[0].replace("Usage:", "", 1)
    synopsis = section(readme, "The batch runner").split("```\n", 2)[1]
    if synopsis.split() != usage.split():
        failures.append(f"the synopsis is\n{synopsis}\nand --help's usage\n{usage}")

    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
