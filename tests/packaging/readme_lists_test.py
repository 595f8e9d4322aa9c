#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""readme_lists_test.py SOURCE-DIR SOTRILKA_BATCH [SOTRILKA_LAB]

The lists of the README and the guide in docs/ that are kept by hand, against their sources:
- the packages that docs/installing.md names are the Makefile's PACKAGES, TEST_PACKAGES and
  PYTHON_PACKAGES;
- every synopsis (a plain code block that starts with a program's name) is the usage that
  the program's --help prints, and the batch runner's is there;
- the --at actions that --help lists are those the parser names when it refuses one, and
  the guide's paragraph on --at describes each;
- every relative link of every file leads to a file that is there and, with a #fragment,
  to one of the headings of the file it names.
"""
import glob
import os
import re
import subprocess
import sys
import urllib.parse


def makefile_list(makefile, name):
    text = makefile.replace("\\\n", " ")
    match = re.search(r"^" + name + r"\s*\?=(.*)$", text, re.M)
    return match.group(1).split()


def section(text, title):
    return text.split("## " + title + "\n", 1)[1].split("\n## ", 1)[0]


def documents(source):
    """README.md and every Markdown file of docs/, as (path relative to source, text)."""
    paths = ["README.md"] + sorted(
        os.path.relpath(p, source) for p in glob.glob(os.path.join(source, "docs", "**", "*.md"),
                                                      recursive=True))
    return [(p, open(os.path.join(source, p), encoding="utf-8").read()) for p in paths]


def blocks(text):
    """The fenced code blocks of a Markdown text, as (language, body)."""
    found, language, body = [], None, []
    for line in text.splitlines(True):
        if line.startswith("```"):
            if language is None:
                language, body = line[3:].strip(), []
            else:
                found.append((language, "".join(body)))
                language = None
        elif language is not None:
            body.append(line)
    return found


def anchors(text):
    """The fragments of a file's headings, as the repository's web view makes them."""
    found = set()
    text = re.sub(r"```.*?```", "", text, flags=re.S)
    for heading in re.findall(r"^#{1,6} (.+?)\s*$", text, re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.replace("`", "").lower()).replace(" ", "-")
        base, n = slug, 1
        while slug in found:
            slug = f"{base}-{n}"
            n += 1
        found.add(slug)
    return found


def help_usage(program):
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    return text.split("\n\n", 1)[0].replace("Usage:", "", 1)


def check_packages(source, failures):
    makefile = open(source + "/Makefile", encoding="utf-8").read()
    installing = open(source + "/docs/installing.md", encoding="utf-8").read()
    text = " ".join(section(installing, "What `make` installs").split())
    for name, words in (("PACKAGES", "for the build `"), ("TEST_PACKAGES", "for the tests also `"),
                        ("PYTHON_PACKAGES", "and for Python `")):
        start = text.find(words)
        named = text[start + len(words) :].split("`", 1)[0].split() if start >= 0 else []
        wanted = makefile_list(makefile, name)
        if named != wanted:
            failures.append(f"docs/installing.md lists {named} as {name}, the Makefile {wanted}")


def check_synopses(docs, programs, failures):
    seen = set()
    for path, text in docs:
        for language, block in blocks(text):
            if language:
                continue
            name = block.split(None, 1)[0] if block.strip() else ""
            if name not in programs:
                continue
            usage = help_usage(programs[name])
            seen.add(name)
            if block.split() != usage.split():
                failures.append(f"{path}: the synopsis is\n{block}\nand {name} --help's usage\n"
                                f"{usage}")
    if "sotrilka_batch" not in seen:
        failures.append("no file shows the batch runner's synopsis")


def check_actions(source, batch, docs, failures):
    text = subprocess.run([batch, "--help"], capture_output=True, text=True, check=True).stdout
    match = re.search(r"--at T:ACTION\s+(.*?)\(repeatable", " ".join(text.split()))
    listed = match.group(1).split("would:", 1)[1] if match else ""
    actions = [a.strip() for a in re.split(r", | or ", listed) if a.strip()]
    refused = subprocess.run([batch, "--world", source + "/assets/prostredi1.bmp", "--at",
                              "0:no-such-action"], capture_output=True, text=True)
    named = refused.stderr.split("action must be ", 1)[-1].split(", got", 1)[0]
    if refused.returncode != 2 or [a.strip() for a in re.split(r", | or ", named)] != actions:
        failures.append(f"--help lists the --at actions {actions}, the parser's refusal "
                        f"{refused.stderr.strip()!r}")
    guide = dict(docs)["docs/researchers.md"]
    paragraph = guide.split("`--at T:ACTION` (repeatable)", 1)[-1].split("\n\n", 1)[0]
    for action in actions:
        if f"`{action}`" not in paragraph:
            failures.append(f"docs/researchers.md does not describe the --at action {action}")


def check_links(source, docs, failures):
    texts = dict(docs)
    for path, text in docs:
        prose = re.sub(r"```.*?```", "", text, flags=re.S)
        for target in re.findall(r"\]\(([^)\s]+)\)", prose):
            if re.match(r"^[a-z]+:", target):
                continue
            file, _, fragment = target.partition("#")
            file = urllib.parse.unquote(file)
            linked = os.path.normpath(os.path.join(os.path.dirname(path), file)) if file else path
            if not os.path.exists(os.path.join(source, linked)):
                failures.append(f"{path}: the link {target} leads to no file")
                continue
            if fragment and linked.endswith(".md"):
                if linked not in texts:
                    texts[linked] = open(os.path.join(source, linked), encoding="utf-8").read()
                if urllib.parse.unquote(fragment) not in anchors(texts[linked]):
                    failures.append(f"{path}: the link {target} names no heading of {linked}")


def main():
    source, batch = sys.argv[1], sys.argv[2]
    programs = {"sotrilka_batch": batch}
    if len(sys.argv) > 3 and sys.argv[3]:  # empty in a build without the lab
        programs["sotrilka_lab"] = sys.argv[3]
    docs = documents(source)
    failures = []
    check_packages(source, failures)
    check_synopses(docs, programs, failures)
    check_actions(source, batch, docs, failures)
    check_links(source, docs, failures)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    if not failures:
        print(f"{len(docs)} files agree with the Makefile, --help and each other")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
