#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The lab shares a run with the class: headless Chromium opens what it serves.

share_web_test.py --lab EXE --batch EXE --assets DIR --web-test tests/web/web_test.py

For each world the lab is started with --share on the loopback address; its served root
leads to the prepared run; the page opened there with ticks=N shows the trace line of the
batch runner's run of the same world, settings and seed (the lab's run, tick for tick).
"""
import argparse
import http.client
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

TICKS = 600


def load_web_test(path):
    spec = importlib.util.spec_from_file_location("web_test", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def get(port, path):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    c.request("GET", path)
    r = c.getresponse()
    body = r.read()
    return r.status, r.getheader("Location"), body


def with_ticks(location, ticks):
    """The address with ticks=N in its query, before its fragment."""
    path, hash_, fragment = location.partition("#")
    return path + ("&" if "?" in path else "?") + "ticks=%d" % ticks + hash_ + fragment


def share_and_trace(o, web, world, home):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home, XDG_CONFIG_HOME=home,
               XDG_DATA_HOME=home, XDG_RUNTIME_DIR=home)
    # Started outside the worlds' folder: the default world is found where the lab is.
    lab = subprocess.Popen([o.lab, "--share", "127.0.0.1:0", *([world] if world else [])],
                           env=env, cwd=home,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        line = lab.stdout.readline()
        if not line.startswith("Sharing at "):
            web.fail("the lab did not share: " + line + lab.stderr.read()[-2000:])
        port = urllib.parse.urlparse(line.split()[-1]).port
        status, location, _ = get(port, "/")
        if status != 302 or not location.startswith("/index.html?"):
            web.fail(f"the served root answered {status} {location!r}")
        # Nothing but the page's files: the build folder's own stay unseen.
        for path in ("/CMakeCache.txt", "/../CMakeCache.txt", "/%2e%2e/%2e%2e/etc/passwd"):
            status, _, _ = get(port, path)
            if status != 404:
                web.fail(f"{path} answered {status}")
        page = web.DevTools("http://127.0.0.1:%d" % port + with_ticks(location, TICKS))
        try:
            page.wait_for("!!document.getElementById('trace') && "
                          "document.getElementById('trace').textContent !== ''", 300)
            got = page.eval("document.getElementById('trace').textContent")
        finally:
            page.close()
        return location, got
    finally:
        lab.terminate()
        lab.wait(30)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--lab", required=True)
    p.add_argument("--batch", required=True)
    p.add_argument("--assets", required=True)
    p.add_argument("--web-test", required=True)
    o = p.parse_args()
    web = load_web_test(o.web_test)
    home = tempfile.mkdtemp(prefix="sotrilka-share-")
    failures = []
    try:
        # A world of the lab's own, cut from the default one: the page gets it from the lab.
        w, h, rows = web.read_bmp(os.path.join(o.assets, "prostredi1.bmp"))
        own = os.path.join(home, "nase-louka.bmp")
        web.write_bmp(own, 301, 203, [r[100 * 3:401 * 3] for r in rows[80:283]])
        for name, world in (("the default world", None),
                            ("example world maze", os.path.join(o.assets, "worlds", "maze.bmp")),
                            ("a picture of the class's own", own)):
            location, got = share_and_trace(o, web, world, home)
            want = web.batch_trace(o.batch, world or os.path.join(o.assets, "prostredi1.bmp"),
                                   ["--ticks", str(TICKS)])
            ok = got == want
            print(f"{'ok' if ok else 'DIFFERS':8} {name}: {location[:70]} page '{got}' lab '{want}'")
            if not ok:
                failures.append(name)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if failures:
        web.fail("the shared page's trace differs from the lab's: " + ", ".join(failures))


if __name__ == "__main__":
    main()
