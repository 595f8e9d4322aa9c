#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""readme_examples_test.py SOURCE-DIR BUILD-DIR [--without-charts]

Every example of the README and of every Markdown file in docs/ that runs the batch runner
or a sweep script runs as written: the shell blocks' sotrilka_batch, cluster/parallel-sweep
and mkdir lines, file by file (the README first) in the order each gives them, in a fresh
folder that holds the source's assets (and the experiment file of the walk-through, as the
guide shows it, as turn.txt). Each must exit 0. Lines of other programs (make, ffmpeg,
convert, sudo, cmake, cd) and the Slurm script are left to their own tests. With
--without-charts (a build without Qt), an example that draws a chart or the markers must be
refused with the message that says they need the Qt build.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile


def commands(readme):
    """The runnable commands of the README's sh blocks, continuation lines joined."""
    found = []
    for block in re.findall(r"```sh\n(.*?)```", readme, re.S):
        text = block.replace("\\\n", " ")
        for line in text.split("\n"):
            line = line.split(" #", 1)[0].strip() if not line.strip().startswith("#") else ""
            if re.match(r"^(sotrilka_batch|cluster/parallel-sweep|mkdir) ", line):
                found.append(line)
    return found


def main():
    source, build = sys.argv[1], sys.argv[2]
    without_charts = "--without-charts" in sys.argv[3:]
    paths = [os.path.join(source, "README.md")] + sorted(
        glob.glob(os.path.join(source, "docs", "**", "*.md"), recursive=True))
    texts = [open(path, encoding="utf-8").read() for path in paths]
    experiment = re.search(r"```\n(# Does a more wandering ant.*?)```", "\n".join(texts), re.S)
    if not experiment:
        print("FAIL: no file of the guide holds the experiment file turn.txt")
        return 1
    batch = os.path.join(build, "batch")
    failures = []
    with tempfile.TemporaryDirectory() as work:
        os.symlink(os.path.join(source, "assets"), os.path.join(work, "assets"))
        os.makedirs(os.path.join(work, "docs"))
        shutil.copytree(os.path.join(source, "cluster"), os.path.join(work, "cluster"))
        with open(os.path.join(work, "turn.txt"), "w", encoding="utf-8") as f:
            f.write(experiment.group(1))
        env = dict(os.environ, PATH=batch + os.pathsep + os.environ.get("PATH", ""))
        ran = 0
        for path, command in [(p, c) for p, text in zip(paths, texts) for c in commands(text)]:
            if command.startswith("cluster/"):
                command = command.replace(" -- ", f" --batch {batch}/sotrilka_batch -- ", 1)
            result = subprocess.run(["bash", "-c", command], cwd=work, env=env,
                                    capture_output=True, text=True, timeout=600)
            ran += 1
            refused = (without_charts and result.returncode == 2 and
                       "; this sotrilka_batch was built without Qt (build with "
                       "-DSOTRILKA_WITH_QT=ON" in result.stderr)
            if result.returncode != 0 and not refused:
                failures.append(f"{os.path.relpath(path, source)}: {command}\n  exit {result.returncode}: {result.stderr.strip()}")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{ran - len(failures)} passed, {len(failures)} failed, from {len(paths)} files")
    return 1 if failures or ran == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
