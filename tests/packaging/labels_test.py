#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""labels_test.py CTEST BUILD-DIR LABEL...

Every test that CTest knows in BUILD-DIR (those GoogleTest discovers included) carries at
least one of the labels given, and no other: the labels say what a test needs, and
`make test` and `make test-scale` choose tests by them.
"""
import json
import os
import subprocess
import sys
import tempfile


def main():
    ctest, build, known = sys.argv[1], sys.argv[2], set(sys.argv[3:])
    # Listed from a copy of the build's test files (those GoogleTest wrote included, the
    # build's path in them made the copy's), so that this ctest's own log does not take the
    # place of the one running it (scripts/run-ctest reads that).
    build = os.path.realpath(build)
    with tempfile.TemporaryDirectory() as copy:
        for folder, _, files in os.walk(build):
            if "CTestTestfile.cmake" not in files:
                continue
            target = os.path.join(copy, os.path.relpath(folder, build))
            os.makedirs(target, exist_ok=True)
            for name in files:
                if name == "CTestTestfile.cmake" or name.endswith(("_include.cmake", "_tests.cmake")):
                    with open(os.path.join(folder, name), encoding="utf-8") as f:
                        text = f.read().replace(build, copy)
                    with open(os.path.join(target, name), "w", encoding="utf-8") as f:
                        f.write(text)
        listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=copy, capture_output=True,
                                 text=True, check=True).stdout
    tests = json.loads(listing)["tests"]
    failures = []
    for test in tests:
        labels = [label for p in test.get("properties", []) if p["name"] == "LABELS"
                  for label in p["value"]]
        if not labels:
            failures.append(f"{test['name']} has no label")
        for label in sorted(set(labels) - known):
            failures.append(f"{test['name']} has the label {label}, which is none of "
                            f"{' '.join(sorted(known))}")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(tests)} tests, {len(failures)} faults of their labels")
    return 1 if failures or not tests else 0


if __name__ == "__main__":
    sys.exit(main())
