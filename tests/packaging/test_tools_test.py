#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""test_tools_test.py SOURCE-DIR CMAKE

What `make test` needs to run every test: each tool that a test script looks for before it
runs (and skips without) comes from a package of the Makefile's PACKAGES, TEST_PACKAGES or
PYTHON_PACKAGES,
one they depend on, or an essential one; and scripts/run-ctest, which `make test` runs ctest
through, ends with a line naming the tests that were skipped, after a line with each one's
reason, while keeping ctest's exit status.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile


def makefile_list(makefile, name):
    text = makefile.replace("\\\n", " ")
    match = re.search(r"^" + name + r"\s*\?=(.*)$", text, re.M)
    return match.group(1).split()


def package_of(tool):
    path = shutil.which(tool, path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
    if path is None:
        return None
    for candidate in {path, os.path.realpath(path), "/usr" + path, path.removeprefix("/usr")}:
        found = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
        for line in found.stdout.splitlines() if found.returncode == 0 else []:
            if not line.startswith("diversion "):
                return line.split(":", 1)[0].split(",")[0].strip()
    return None


def query(package, field):
    found = subprocess.run(["dpkg-query", "-W", "-f=${" + field + "}", package],
                           capture_output=True, text=True)
    return found.stdout if found.returncode == 0 else ""


def installed_by(packages):
    """The packages named, and those they depend on directly (slurm-wlm's daemons)."""
    closure = set(packages)
    for package in packages:
        for alternatives in query(package, "Depends").split(","):
            closure.update(a.split()[0].split(":")[0] for a in alternatives.split("|") if a.strip())
    return closure


def checked_tools(source):
    tools = set()
    for script in glob.glob(source + "/tests/**/*.sh", recursive=True):
        text = open(script, encoding="utf-8").read()
        for words in re.findall(r"for (?:tool|d) in ([^;\n]*); do", text):
            tools.update(w for w in words.split() if re.fullmatch(r"[A-Za-z][\w.+-]*", w))
        tools.update(re.findall(r"command -v ([A-Za-z][\w.+-]*) ", text))
    return tools


def run_ctest_reports_skips(source, cmake, failures):
    with tempfile.TemporaryDirectory() as tmp:
        project = tmp + "/project"
        os.mkdir(project)
        with open(project + "/CMakeLists.txt", "w", encoding="utf-8") as f:
            f.write(
                "cmake_minimum_required(VERSION 3.16)\nproject(p NONE)\nenable_testing()\n"
                "add_test(NAME passes COMMAND sh -c \"exit 0\")\n"
                "add_test(NAME tool_missing COMMAND sh -c \"echo SKIP: no tool; exit 77\")\n"
                "set_tests_properties(tool_missing PROPERTIES SKIP_RETURN_CODE 77)\n"
                "add_test(NAME fails COMMAND sh -c \"exit ${FAIL}\")\n"
            )
        for fail, status in (("1", 8), ("0", 0)):
            subprocess.run([cmake, "-S", project, "-B", tmp + "/build", "-DFAIL=" + fail],
                           check=True, capture_output=True)
            run = subprocess.run([source + "/scripts/run-ctest", tmp + "/build"],
                                 capture_output=True, text=True)
            last = run.stdout.rstrip("\n").split("\n")[-2:]
            if run.returncode != status:
                failures.append(f"run-ctest exited {run.returncode}, ctest {status}")
            if last != ["== skipped tool_missing: SKIP: no tool",
                        "== skipped tests (1): tool_missing"]:
                failures.append(f"run-ctest's last lines are {last!r}")


def main():
    source, cmake = sys.argv[1], sys.argv[2]
    makefile = open(source + "/Makefile", encoding="utf-8").read()
    packages = installed_by(makefile_list(makefile, "PACKAGES") +
                            makefile_list(makefile, "TEST_PACKAGES") +
                            makefile_list(makefile, "PYTHON_PACKAGES"))
    failures = []
    for tool in sorted(checked_tools(source)):
        package = package_of(tool)
        if package is None:
            failures.append(f"{tool}, which a test looks for, is not installed")
        elif package not in packages and query(package, "Essential") != "yes":
            failures.append(f"{tool} is in {package}, which no package list of the Makefile has")
    run_ctest_reports_skips(source, cmake, failures)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
