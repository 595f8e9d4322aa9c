#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The web edition in headless Chromium, against the batch runner.

web_test.py trace  --web DIR --batch EXE --assets DIR   the trace line of the page's testable
                                                        address equals the batch runner's
web_test.py clicks --web DIR --assets DIR               Start changes the canvas; a bad picture
                                                        gives the message and leaves the world
web_test.py address --web DIR --assets DIR             refused addresses give a message and no
                                                        trace line; a long run goes in slices
web_test.py controls --web DIR --batch EXE --assets DIR  controls work during an address run and
                                                        Stop ends it; what the page shows after one
web_test.py bench  --web DIR --batch EXE --assets DIR   ticks per second, page vs batch runner
web_test.py screenshot --web DIR --out FILE.png [--full]  the page after a few hundred ticks

The page is served from a copy of DIR on the loopback address; Chromium is Debian's.
Only the standard library is used: the clicks go through the DevTools protocol.
"""
import argparse
import base64
import concurrent.futures
import functools
import http.server
import json
import math
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--no-first-run",
                  "--disable-extensions", "--mute-audio"]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    fail("no chromium on PATH (Debian package chromium); the web tests need it")


def chromium_flags(profile):
    flags = [chromium(), *CHROMIUM_FLAGS, "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    return flags


# ---- worlds ----

def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    _, width, height, _, bits, _ = struct.unpack_from("<IiiHHI", data, 14)
    assert bits == 24 and height > 0
    stride = (width * 3 + 3) & ~3
    rows = [data[offset + (height - 1 - y) * stride:][:width * 3] for y in range(height)]
    return width, height, rows  # rows top-down, bytes B G R


def write_bmp(path, width, height, rows):
    stride = (width * 3 + 3) & ~3
    body = b"".join(r + b"\0" * (stride - width * 3) for r in reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


def write_png_with_alpha(path):
    import zlib

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + b"\xff\xff\xff\x80" * 8 for _ in range(8))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


PAGE_FILES = ("index.html", "sotrilka.js", "sw.js", "manifest.webmanifest", "icon.svg", "icon-192.png",
              "icon-512.png")


class Site:
    """A copy of the web folder with test worlds beside it, served on 127.0.0.1."""

    def __init__(self, web, assets):
        for name in PAGE_FILES:
            if not os.path.isfile(os.path.join(web, name)):
                fail(f"{web}/{name} is missing: run `make web` first")
        self.dir = tempfile.mkdtemp(prefix="sotrilka-web-")
        for name in PAGE_FILES:
            shutil.copy(os.path.join(web, name), self.dir)
        # A world of odd size, cut from the default one around its centre.
        w, h, rows = read_bmp(os.path.join(assets, "prostredi1.bmp"))
        ow, oh = 301, 203
        x0, y0 = (w - ow) // 2, (h - oh) // 2
        self.odd = os.path.join(self.dir, "odd.bmp")
        write_bmp(self.odd, ow, oh, [r[x0 * 3:(x0 + ow) * 3] for r in rows[y0:y0 + oh]])
        handler = functools.partial(Quiet, directory=self.dir)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()
        shutil.rmtree(self.dir, ignore_errors=True)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


# ---- the trace table ----

# (name, address query, batch runner arguments; the world is added to both)
TRACE_CASES = [
    ("default world, defaults", "ticks=2000", ["--ticks", "2000"]),
    ("default world, maximum counts",
     "ticks=2000&set=AntCount=255&set=GuardCount=100&set=PredatorCount=100",
     ["--ticks", "2000", "--set", "AntCount=255", "--set", "GuardCount=100",
      "--set", "PredatorCount=100"]),
    ("default world, ants only, maximum ants", "ticks=2000&lite=1&set=AntCount=255",
     ["--ticks", "2000", "--lite", "--set", "AntCount=255"]),
    ("default world, other settings and a seed",
     "ticks=1500&set=TurnPercent=37&set=NestRadius=100&set=FightLength=50&set=WorldResetPeriod=500"
     "&set=ActionRadius=1000&set=NestRedrawPeriod=50&seed=4000000000",
     ["--ticks", "1500", "--set", "TurnPercent=37", "--set", "NestRadius=100", "--set",
      "FightLength=50", "--set", "WorldResetPeriod=500", "--set", "ActionRadius=1000", "--set",
      "NestRedrawPeriod=50", "--seed", "4000000000"]),
    ("example world maze", "world=maze&ticks=1500", ["--ticks", "1500"]),
    ("example world river, ants only", "world=river&ticks=1200&lite=1", ["--ticks", "1200", "--lite"]),
    ("odd size world", "world=odd.bmp&ticks=1500&set=GuardCount=100", ["--ticks", "1500", "--set", "GuardCount=100"]),
    ("odd size world, ants only", "world=odd.bmp&ticks=1500&lite=1&seed=9", ["--ticks", "1500", "--lite", "--seed", "9"]),
    ("lite=true as lite=1, leading zeros", "world=river&ticks=0300&lite=true&seed=007",
     ["--ticks", "300", "--lite", "--seed", "7"]),
    ("lite=0 as no lite", "world=maze&ticks=333&lite=0", ["--ticks", "333"]),
    # The folder opened as a file: the worlds and the module are in the page's script.
    ("opened as a file, example world crumbs", "file:world=crumbs&ticks=700&lite=1",
     ["--ticks", "700", "--lite"]),
]


def world_of(query, site, assets):
    m = re.search(r"world=([^&]+)", query)
    if not m:
        return os.path.join(assets, "prostredi1.bmp")
    name = m.group(1)
    if name.endswith(".bmp"):
        return os.path.join(site.dir, name)
    return os.path.join(assets, "worlds", name + ".bmp")


def batch_trace(batch, world, args):
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "trace.txt")
        run = subprocess.run([batch, "--world", world, "--trace", out, *args],
                             capture_output=True, text=True)
        if run.returncode != 0:
            fail("the batch runner failed: " + run.stderr)
        with open(out) as f:
            return f.read().splitlines()[-1]


def test_trace(o):
    site = Site(o.web, o.assets)
    failures = []
    try:
        # The page runs its ticks at once; the test waits in real time for the trace line,
        # as a virtual time budget may run out while the browser decodes the picture.
        def one(case):
            name, query, args = case
            if query.startswith("file:"):
                query = query[len("file:"):]
                page = DevTools("file://" + os.path.join(site.dir, "index.html") + "?" + query)
            else:
                page = DevTools(site.base + "index.html?" + query)
            try:
                page.wait_for("!!document.getElementById('trace') && "
                              "document.getElementById('trace').textContent !== ''", 300)
                got = page.eval("document.getElementById('trace').textContent")
            finally:
                page.close()
            want = batch_trace(o.batch, world_of(query, site, o.assets), args)
            return name, query, got, want
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            for name, query, got, want in pool.map(one, TRACE_CASES):
                status = "ok" if got == want else "DIFFERS"
                print(f"{status:8} {name}: page '{got}' batch '{want}'")
                if got != want:
                    failures.append(name)
    finally:
        site.close()
    if failures:
        fail("the page's trace differs from the batch runner's: " + ", ".join(failures))


# ---- refused addresses and long runs ----

# (address query, words the message must hold); each is refused: the message, an empty trace
# line, and the page finished on the default world.
REFUSED_CASES = [
    ("ticks=1e12", "ticks must be a whole number 0..9007199254740991, got '1e12'"),
    ("ticks=9007199254740992", "got '9007199254740992'"),
    ("ticks=-1", "got '-1'"),
    ("ticks=abc", "got 'abc'"),
    ("ticks=1.5", "got '1.5'"),
    ("ticks=", "got ''"),
    ("ticks=%2B5", "got '+5'"),
    ("ticks=10&ticks=20", "Given more than once: ticks"),
    ("ticks=10&seed=abc", "seed must be a whole number 0..4294967295, got 'abc'"),
    ("ticks=10&seed=-1", "got '-1'"),
    ("ticks=10&seed=4294967296", "got '4294967296'"),
    ("ticks=10&lite=yes", "lite must be 1 or 0 (true or false), got 'yes'"),
    ("ticks=10&set=Bogus=1", "Unknown setting: Bogus"),
    ("ticks=10&set=AntCount", "NAME=VALUE, got 'AntCount'"),
    ("ticks=10&set=", "NAME=VALUE, got ''"),
    ("ticks=10&set=AntCount=1e2", "AntCount must be a whole number 1..255, got '1e2'"),
    ("ticks=10&set=AntCount=0x10", "got '0x10'"),
    ("ticks=10&set=AntCount=256", "got '256'"),
    ("ticks=10&set=AntCount=0", "got '0'"),
    ("ticks=10&set=AntCount= 5", "got ' 5'"),
    ("set=Bogus=1", "Unknown setting: Bogus"),
    ("world=nowhere&ticks=10", "Unknown world: nowhere"),
]
READY = "!!document.body && document.body.dataset.ready === '1'"
PAGE_STATE = ("[document.getElementById('message').hidden ? null : "
              "document.getElementById('message').textContent, "
              "document.getElementById('trace').textContent, _web_width()]")


def long_run(site):
    """The page on an address of 10^12 ticks, once its run shows its progress."""
    page = DevTools(site.base + "index.html?lang=en&ticks=1000000000000")
    page.wait_for("!!document.getElementById('run-progress') && "
                  "!document.getElementById('run-progress').hidden", 120)
    return page


def test_address(o):
    site = Site(o.web, o.assets)
    problems = []
    try:
        def one(case):
            query, words = case
            page = DevTools(site.base + "index.html?lang=en&" + query)
            try:
                page.wait_for(READY, 120)
                return query, words, page.eval(PAGE_STATE)
            finally:
                page.close()
        with concurrent.futures.ThreadPoolExecutor(3) as pool:
            for query, words, (message, trace, width) in pool.map(one, REFUSED_CASES):
                ok = message is not None and words in message and trace == "" and width > 0
                print(f"{'ok' if ok else 'WRONG':8} {query}: message {message!r}, trace {trace!r}")
                if not ok:
                    problems.append(f"{query}: message {message!r}, trace {trace!r}, width {width}")
        # In Czech too.
        page = DevTools(site.base + "index.html?lang=cs&ticks=10&set=Bogus=1")
        try:
            page.wait_for(READY, 120)
            message, trace, _ = page.eval(PAGE_STATE)
            if message != "Neznámé nastavení: Bogus." or trace != "":
                problems.append(f"Czech: message {message!r}, trace {trace!r}")
        finally:
            page.close()
        # A run longer than 2^32 ticks: it proceeds in slices, the page keeps drawing frames
        # and shows how far it is, counted exactly.
        page = long_run(site)
        try:
            first = page.eval("document.getElementById('progress').value")
            frames = page.eval("new Promise(r => { let n = 0; const f = () => ++n === 5 ? r(n) : "
                               "requestAnimationFrame(f); requestAnimationFrame(f); })")
            page.wait_for(f"document.getElementById('progress').value > {first}", 60)
            shown = page.eval("[document.getElementById('progress').max, "
                              "document.getElementById('progress-text').textContent, "
                              "document.getElementById('trace').textContent]")
            print(f"long run: {frames} frames drawn, progress {shown}")
            if shown[0] != 1e12 or not re.fullmatch(r"[1-9][0-9]* / 1000000000000", shown[1]) \
                    or shown[2] != "":
                problems.append(f"the long run shows {shown}")
        finally:
            page.close()
    finally:
        site.close()
    if problems:
        fail("; ".join(problems))


# ---- the DevTools protocol, enough to click and to read back ----

class DevTools:
    def __init__(self, url, size="1200,900", flags=(), setup=()):
        self.profile = tempfile.mkdtemp(prefix="sotrilka-chromium-")
        self.proc = subprocess.Popen(chromium_flags(self.profile) + [
            "--remote-debugging-port=0", "--window-size=" + size, *flags, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, start_new_session=True,
            env=dict(os.environ, TMPDIR=self.profile))  # its singleton's socket in the profile
        endpoint = None
        deadline = time.time() + 60
        lines = []
        while time.time() < deadline:
            line = self.proc.stderr.readline()
            if not line:
                break
            lines.append(line)
            m = re.search(r"DevTools listening on (ws://\S+)", line)
            if m:
                endpoint = m.group(1)
                break
        if not endpoint:
            self.close()
            fail("chromium did not start: " + "".join(lines)[-2000:])
        threading.Thread(target=self.proc.stderr.read, daemon=True).start()
        port = urllib.parse.urlparse(endpoint).port
        req = urllib.request.Request(f"http://127.0.0.1:{port}/json/new?about:blank", method="PUT")
        target = json.load(urllib.request.urlopen(req, timeout=30))
        self.sock = self._connect(target["webSocketDebuggerUrl"])
        self.next_id = 0
        self.buffer = b""
        # Calls made before the page loads: a screen to emulate, a script to run first.
        for method, params in setup:
            self.call(method, **params)
        self.call("Page.navigate", url=url)

    @staticmethod
    def _connect(ws_url):
        u = urllib.parse.urlparse(ws_url)
        sock = socket.create_connection((u.hostname, u.port), timeout=120)
        key = base64.b64encode(os.urandom(16)).decode()
        sock.sendall((f"GET {u.path} HTTP/1.1\r\nHost: {u.hostname}:{u.port}\r\nUpgrade: websocket\r\n"
                      f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                      "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            part = sock.recv(4096)
            if not part:
                fail("the DevTools connection closed during the handshake")
            reply += part
        if b" 101 " not in reply.split(b"\r\n")[0]:
            fail("the DevTools handshake failed: " + reply.decode(errors="replace"))
        return sock

    def _recv_exact(self, n):
        while len(self.buffer) < n:
            part = self.sock.recv(1 << 16)
            if not part:
                fail("the DevTools connection closed")
            self.buffer += part
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def _read_message(self):
        message = b""
        while True:
            b0, b1 = self._recv_exact(2)
            n = b1 & 0x7F
            if n == 126:
                n, = struct.unpack(">H", self._recv_exact(2))
            elif n == 127:
                n, = struct.unpack(">Q", self._recv_exact(8))
            message += self._recv_exact(n)
            if b0 & 0x80:
                return json.loads(message)

    def call(self, method, **params):
        self.next_id += 1
        payload = json.dumps({"id": self.next_id, "method": method, "params": params}).encode()
        mask = os.urandom(4)
        n = len(payload)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else
                                bytes([0x80 | 126]) + struct.pack(">H", n) if n < 65536 else
                                bytes([0x80 | 127]) + struct.pack(">Q", n))
        self.sock.sendall(head + mask + bytes(c ^ mask[i % 4] for i, c in enumerate(payload)))
        while True:
            m = self._read_message()
            if m.get("id") == self.next_id:
                if "error" in m:
                    fail(f"{method}: {m['error']}")
                return m["result"]

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in r:
            fail(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait_for(self, expression, seconds=60):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.eval(expression):
                return
            time.sleep(0.1)
        fail("timed out waiting for " + expression)

    def click(self, selector):
        box = self.eval(f"(() => {{ const e = document.querySelector({json.dumps(selector)}); "
                        "e.scrollIntoView({block: 'nearest'}); const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)

    def set_file(self, selector, path):
        obj = self.call("Runtime.evaluate", expression=f"document.querySelector({json.dumps(selector)})")
        self.call("DOM.setFileInputFiles", files=[path], objectId=obj["result"]["objectId"])

    def close(self):
        # Asked to end, the browser ends its helpers and removes what it keeps in /tmp (its
        # singleton's socket); whatever of its process group is left after that is killed,
        # so that nothing writes into the profile as it is removed.
        try:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=15)
            except subprocess.TimeoutExpired:
                pass
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        finally:
            self.proc.wait(timeout=30)
            # A helper killed a moment ago may still have had a file open in it.
            for _ in range(5):
                shutil.rmtree(self.profile, ignore_errors=True)
                time.sleep(0.2)
                if not os.path.exists(self.profile):
                    break


def settings_rows(batch):
    """The settings panel's rows as the settings table gives them, read from the batch
    runner's --help: [input id, minimum, maximum, default] in the table's order."""
    text = subprocess.run([batch, "--help"], check=True, capture_output=True, text=True).stdout
    block = text.split("\nSettings (NAME: range, default):\n", 1)[1].split("\n\n", 1)[0]
    rows = []
    for line in block.splitlines():
        m = re.fullmatch(r"  (\w+): (\d+)\.\.(\d+), (\d+)(?: .*)?", line)
        rows.append(["set-" + m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))])
    return rows


CANVAS_HASH = ("(async () => { const b = await new Promise(r => document.getElementById('canvas')"
               ".toBlob(r)); const d = await crypto.subtle.digest('SHA-256', await b.arrayBuffer());"
               " return Array.from(new Uint8Array(d)).join(','); })()")
WORLD_STATE = "[_web_width(), _web_height(), UTF8ToString(_web_trace_line(0))].join(' ')"
# The canvas's pixels as the module makes them, against the rule written in the module: canvas
# pixel (i, j) shows world pixel (floor((i + 0.5 - x) / scale), floor((j + 0.5 - y) / scale)),
# opaque, or the background outside the world. The mismatches of one view.
VIEW_MISMATCHES = """((w, h, x, y, scale, bg) => {
  const got = new Uint32Array(HEAPU8.buffer, _web_view(w, h, x, y, scale, bg), w * h).slice();
  const W = _web_width(), H = _web_height();
  const world = new Int32Array(HEAPU8.buffer, _web_pixels(), W * H);
  let bad = 0;
  for (let j = 0; j < h; ++j) for (let i = 0; i < w; ++i) {
    const wx = Math.floor((i + 0.5 - x) / scale), wy = Math.floor((j + 0.5 - y) / scale);
    const want = ((wx >= 0 && wx < W && wy >= 0 && wy < H ? world[wy * W + wx] : bg) | 0xff000000) >>> 0;
    if (got[j * w + i] !== want) ++bad;
  }
  return bad; })"""


def test_clicks(o):
    site = Site(o.web, o.assets)
    bad = os.path.join(site.dir, "bad.bmp")
    with open(bad, "wb") as f:
        f.write(b"this is no picture\n")
    alpha = os.path.join(site.dir, "alpha.png")
    write_png_with_alpha(alpha)
    # Czech, the page's default language, whatever the browser's.
    page = DevTools(site.base + "index.html?lang=cs")
    problems = []
    try:
        page.wait_for("!!document.body && document.body.dataset.ready === '1'")
        # Start: the ants move, so the canvas changes (the stopped world stays as drawn).
        time.sleep(0.5)
        stopped = page.eval(CANVAS_HASH)
        time.sleep(0.5)
        if page.eval(CANVAS_HASH) != stopped:
            problems.append("the canvas changed while stopped")
        page.click("#start")
        time.sleep(1.5)
        if page.eval("_web_running()") != 1:
            problems.append("Start did not set the simulation running")
        if page.eval(CANVAS_HASH) == stopped:
            problems.append("the canvas did not change after Start")
        page.click("#stop")
        time.sleep(0.3)
        # A bad picture: the message, and the world as it was.
        for path, words in ((bad, ("není obrázek BMP ani PNG",)), (alpha, ("průhlednost",))):
            before = page.eval(WORLD_STATE)
            page.eval("document.getElementById('message').hidden = true")
            page.set_file("#file", path)
            page.wait_for("!document.getElementById('message').hidden", 20)
            text = page.eval("document.getElementById('message').textContent")
            after = page.eval(WORLD_STATE)
            print(f"{os.path.basename(path)}: message '{text}'")
            if not all(w in text for w in words):
                problems.append(f"{os.path.basename(path)}: the message '{text}' does not say why")
            if after != before:
                problems.append(f"{os.path.basename(path)}: the world changed ({before} -> {after})")
        # The settings panel: a row for each setting of the table, with its range, default
        # and caption; a change shown at once, OK hides the panel.
        page.click("#settings")
        rows = page.eval("Array.from(document.querySelectorAll('#settings-rows input[type=range]'))"
                         ".map(i => [i.id, Number(i.min), Number(i.max), Number(i.value)])")
        if rows != settings_rows(o.batch):
            problems.append(f"the settings rows are {rows}")
        captions = page.eval("Array.from(document.querySelectorAll('#settings-rows label'))"
                             ".map(l => l.textContent)")
        if len(captions) != len(rows) or not all(captions) or captions[0] != "Počet mravenců:":
            problems.append(f"the settings captions are {captions}")
        page.eval("document.getElementById('set-TurnPercent').focus()")
        for kind in ("rawKeyDown", "keyUp"):
            page.call("Input.dispatchKeyEvent", type=kind, key="ArrowRight", code="ArrowRight",
                      windowsVirtualKeyCode=39)
        shown = page.eval("[document.getElementById('set-TurnPercent').getAttribute('aria-valuetext'), "
                          "document.getElementById('num-TurnPercent').value].join(' / ')")
        if shown != "11 % / 11":
            problems.append(f"one step right on the turn row shows '{shown}'")
        page.click("#ok")
        if not page.eval("document.getElementById('panel').hidden"):
            problems.append("OK left the settings panel open")
        # A good picture then replaces the world and clears the message.
        page.set_file("#file", site.odd)
        page.wait_for("document.getElementById('message').hidden && _web_width() === 301", 20)
        print("odd.bmp: loaded, " + page.eval(WORLD_STATE))
    finally:
        page.close()
        site.close()
    if problems:
        fail("; ".join(problems))


# ---- the controls around address runs ----

SHOWN = ("[document.getElementById('trace').textContent, _web_running(), "
         "document.getElementById('start').getAttribute('aria-pressed'), "
         "document.getElementById('world').selectedOptions[0].textContent, "
         "document.getElementById('tick').textContent, document.getElementById('counter') && "
         "document.getElementById('counter').textContent, "
         "document.getElementById('message').hidden ? null : "
         "document.getElementById('message').textContent]")


def press_space(page):
    page.eval("document.activeElement && document.activeElement.blur()")
    for kind in ("keyDown", "keyUp"):
        page.call("Input.dispatchKeyEvent", type=kind, key=" ", code="Space", windowsVirtualKeyCode=32,
                  text=" " if kind == "keyDown" else "")


def test_controls(o):
    site = Site(o.web, o.assets)
    problems = []

    def check(what, got, want):
        print(f"{'ok' if got == want else 'WRONG':8} {what}: {got!r}")
        if got != want:
            problems.append(f"{what}: {got!r}, not {want!r}")

    def opened(query, as_file=False):
        url = ("file://" + os.path.join(site.dir, "index.html") if as_file else site.base + "index.html")
        page = DevTools(url + "?lang=en&" + query)
        page.wait_for(READY, 300)
        return page

    try:
        # An address run: stopped, Start not pressed, the World list names its world, the tick
        # shown is the ticks run and the program's counter is labelled as such.
        page = opened("world=maze&ticks=1500")
        try:
            trace, running, start, world, tick, counter, _ = page.eval(SHOWN)
            want = batch_trace(o.batch, world_of("world=maze", site, o.assets), ["--ticks", "1500"])
            check("address run: trace", trace, want)
            check("address run: running, Start pressed", [running, start], [0, "false"])
            check("address run: World list", world, "maze")
            check("address run: ticks run, counter", [tick, counter], ["1500", want.split()[1]])
            # A change of the settings or the world leaves no trace line of the run before.
            page.eval("(() => { const i = document.getElementById('set-TurnPercent'); i.value = '30';"
                      " i.dispatchEvent(new Event('input')); })()")
            check("a setting changed: trace", page.eval(SHOWN)[0], "")
        finally:
            page.close()
        page = opened("world=odd.bmp&ticks=20")
        try:
            check("address run on a file: World list", page.eval(SHOWN)[3], "odd.bmp")
            # The canvas's pixels, at 1:1 (whole and fractional offsets, the world wider and
            # narrower than the canvas, cut at either side), zoomed in and out.
            for view in [(400, 250, 40, 20, 1), (400, 250, 40.5, 20.25, 1), (200, 150, -50, -20, 1),
                         (200, 150, 150, 0, 1), (250, 100, -60, 10, 1), (300, 300, 13, -7, 3),
                         (320, 240, -101.5, 3, 4), (333, 222, 5.5, 9, 0.37), (64, 48, 1000, 1000, 1)]:
                check(f"the canvas of view {view}: pixels not as the rule says",
                      page.eval(f"{VIEW_MISMATCHES}({', '.join(map(str, view))}, 0xc8d0d4)"), 0)
            page.eval("(() => { const s = document.getElementById('world'); s.value = 'river';"
                      " s.dispatchEvent(new Event('change')); })()")
            page.wait_for("_web_width() !== 301", 20)
            check("another world: trace, World list", page.eval(SHOWN)[0:4:3], ["", "river"])
            page.set_file("#file", site.odd)
            page.wait_for("_web_width() === 301", 20)
            check("own picture: World list", page.eval(SHOWN)[3], "odd.bmp")
        finally:
            page.close()
        # The maximum mode draws frames as it ticks, and the frames go on at the timer's pace
        # once it is left.
        page = opened("ticks=0")
        try:
            page.click("#max")
            page.click("#start")
            time.sleep(1)
            frames = []
            for _ in range(3):
                frames.append((page.eval(CANVAS_HASH), page.eval("document.getElementById('tick').textContent")))
                time.sleep(0.4)
            check("maximum mode: frames drawn", len(set(frames)), 3)
            page.click("#max")
            time.sleep(0.5)
            a = page.eval("[_web_ticks_run(), document.getElementById('tick').textContent]")
            time.sleep(1)
            b = page.eval("[_web_ticks_run(), document.getElementById('tick').textContent]")
            check("maximum mode left: ticks at the timer's pace (40 ms), and shown",
                  [10 <= b[0] - a[0] <= 40, b[1] != a[1]], [True, True])
        finally:
            page.close()
        # No ticks, no trace line: the batch runner's trace file is empty.
        page = opened("ticks=0")
        try:
            check("ticks=0: trace", page.eval(SHOWN)[0], "")
        finally:
            page.close()
        # A page opened as a file cannot fetch a world file, and says so.
        page = opened("world=prostredi1.bmp&ticks=10", as_file=True)
        try:
            message = page.eval(SHOWN)[6] or ""
            check("opened as a file: the message says why", "opened as a file" in message, True)
        finally:
            page.close()
        # A run of 10^12 ticks: Settings opens during it, and Space (Stop) ends it.
        page = long_run(site)
        try:
            page.click("#settings")
            check("long run: Settings opens", page.eval("document.getElementById('panel').hidden"), False)
            page.click("#settings")
            press_space(page)
            page.wait_for("document.getElementById('run-progress').hidden", 10)
            time.sleep(0.3)
            a = page.eval("_web_ticks_run()")
            time.sleep(0.5)
            check("long run: Space ends it", [page.eval("_web_ticks_run()") == a, page.eval(SHOWN)[0:3]],
                  [True, ["", 0, "false"]])
            # The frames go on after it: Start shows the ticks as they run.
            page.click("#start")
            time.sleep(0.5)
            shown = page.eval("document.getElementById('tick').textContent")
            time.sleep(0.5)
            check("long run ended: Start, the ticks shown as they run",
                  page.eval("document.getElementById('tick').textContent") != shown, True)
        finally:
            page.close()
    finally:
        site.close()
    if problems:
        fail("; ".join(problems))


def maximum_span(page, seconds):
    """The maximum mode from Start, after a second of warming up: (first tick, last tick,
    seconds) of the span measured."""
    page.click("#max")
    page.click("#start")
    time.sleep(1)
    t0, n0 = page.eval("[performance.now(), sotrilkaTicksRun]")
    time.sleep(seconds)
    t1, n1 = page.eval("[performance.now(), sotrilkaTicksRun]")
    return n0, n1, (t1 - t0) / 1000


def maximum_rate(page, seconds):
    """The page's ticks per second in maximum mode from Start, after a second of warming up."""
    n0, n1, span = maximum_span(page, seconds)
    return (n1 - n0) / span


def test_bench(o):
    site = Site(o.web, o.assets)
    seconds = o.seconds
    page = DevTools(site.base + "index.html")
    try:
        page.wait_for("!!document.body && document.body.dataset.ready === '1'")
        for setting in o.set:
            name, value = setting.split("=")
            # As the panel's row and its OK.
            page.eval(f"(() => {{ const i = document.getElementById('set-{name}'); i.value = '{value}';"
                      " i.dispatchEvent(new Event('input')); })()")
        if o.set:
            page.eval("_web_reset()")
        page_rate = maximum_rate(page, seconds)
    finally:
        page.close()
        site.close()
    ticks = max(2000, int(page_rate * seconds))
    start = time.perf_counter()
    sets = [a for s in o.set for a in ("--set", s)]
    subprocess.run([o.batch, "--world", os.path.join(o.assets, "prostredi1.bmp"), "--ticks",
                    str(ticks), *sets], check=True, capture_output=True)
    batch_rate = ticks / (time.perf_counter() - start)
    print(f"page maximum mode: {page_rate:.0f} ticks/s; batch runner: {batch_rate:.0f} ticks/s; "
          f"ratio {page_rate / batch_rate:.2f}")


def screenshot(o):
    # In real time, once the page is ready (a virtual time budget shows frames of its own
    # choosing, not the page as it stands).
    site = Site(o.web, o.assets)
    # WIDTHxHEIGHT@RATIO emulates a screen (a phone's, with touch); WIDTH,HEIGHT is the window.
    m = re.fullmatch(r"([0-9]+)x([0-9]+)@([0-9.]+)", o.size)
    setup = [("Emulation.setDeviceMetricsOverride", {"width": int(m[1]), "height": int(m[2]),
                                                     "deviceScaleFactor": float(m[3]), "mobile": float(m[3]) > 1})] if m else []
    page = DevTools(site.base + "index.html?" + o.query, size=o.size if not m else "1200,900",
                    flags=["--hide-scrollbars"], setup=setup)
    try:
        page.wait_for(READY, 300)
        time.sleep(0.5)
        if o.full:
            # The whole page, beyond the screen's height: what a reader scrolls to.
            size = page.call("Page.getLayoutMetrics")["cssContentSize"]
            shot = page.call("Page.captureScreenshot", format="png", captureBeyondViewport=True,
                             clip={"x": 0, "y": 0, "width": size["width"], "height": size["height"], "scale": 1})
        else:
            shot = page.call("Page.captureScreenshot", format="png")
        with open(o.out, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
    finally:
        page.close()
        site.close()


# ---- PNG files, for the tests' own pictures and the page's saved ones ----

def png_chunk(kind, body):
    import zlib
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png_bytes(width, height, rows):
    """An 8-bit RGB PNG of rows of B G R bytes (read_bmp's), filter 0."""
    import zlib
    raw = b"".join(b"\0" + bytes(r[i + 2 - 2 * (i % 3)] for i in range(len(r))) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))


def write_white_png(path, width, height):
    """A white RGB PNG of any size, compressed as it is written."""
    import zlib
    z = zlib.compressobj(9)
    row = b"\0" + b"\xff" * (width * 3)
    parts = [z.compress(row) for _ in range(height)] + [z.flush()]
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(png_chunk(b"IDAT", b"".join(parts)) + png_chunk(b"IEND", b""))


def read_png(data):
    """Width, height and the RGB bytes of an 8-bit RGB or RGBA PNG (any filters)."""
    import zlib
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, kinds = 8, b"", []
    while at < len(data):
        n, = struct.unpack_from(">I", data, at)
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        kinds.append(kind.decode())
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack_from(">IIBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    assert depth == 8 and colour in (2, 6), f"depth {depth}, colour type {colour}"
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    out, prev = bytearray(), bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line if bpp == 3 else bytes(v for i, v in enumerate(line) if i % 4 != 3)
        prev = line
    return width, height, bytes(out), kinds


def contrast(a, b):
    def lum(rgb):
        c = [v / 255 for v in rgb]
        c = [v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4 for v in c]
        return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]
    la, lb = sorted((lum(a), lum(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def css_rgb(text):
    return [int(v) for v in re.findall(r"[0-9]+", text)[:3]]


class Checks:
    """A test's findings: each printed, the wrong ones failing the test at its end."""

    def __init__(self):
        self.problems = []

    def __call__(self, what, got, want):
        print(f"{'ok' if got == want else 'WRONG':8} {what}: {got!r}")
        if got != want:
            self.problems.append(f"{what}: {got!r}, not {want!r}")

    def done(self):
        if self.problems:
            fail("; ".join(self.problems))


PHONE = ("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
LAPTOP = ("Emulation.setDeviceMetricsOverride", {"width": 1400, "height": 1000, "deviceScaleFactor": 1, "mobile": False})
MESSAGE = "document.getElementById('message').hidden ? null : document.getElementById('message').textContent"


# ---- screen readers and the keyboard ----

AXE_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"]
AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core", "axe.min.js")


def axe_violations(page):
    if not os.path.isfile(AXE):
        fail(f"{AXE} is missing: `make web-test` installs it (npm ci in tests/web)")
    if not page.eval("typeof axe !== 'undefined'"):
        with open(AXE) as f:
            page.eval(f.read())
    return page.eval("axe.run(document, {runOnly: {type: 'tag', values: %s}}).then(r => r.violations.map(v => "
                     "v.id + ' (' + v.impact + '): ' + v.nodes.slice(0, 3).map(n => n.target.join(' ')).join('; ')))"
                     % json.dumps(AXE_TAGS))


def key(page, name, code=None, vk=0, text=""):
    for kind in ("rawKeyDown", "keyUp"):
        page.call("Input.dispatchKeyEvent", type=kind, key=name, code=code or name, windowsVirtualKeyCode=vk)
    if text:
        page.call("Input.dispatchKeyEvent", type="char", key=name, text=text)


def test_access(o):
    site = Site(o.web, o.assets)
    bad = os.path.join(site.dir, "bad.bmp")
    with open(bad, "wb") as f:
        f.write(b"this is no picture\n")
    check = Checks()
    try:
        # axe-core finds nothing at either size in any state, in both languages.
        for size, lang in ((PHONE, "cs"), (LAPTOP, "en"), (PHONE, "en"), (LAPTOP, "cs")):
            page = DevTools(site.base + "index.html?lang=" + lang, setup=[size])
            try:
                page.wait_for(READY, 120)
                where = f"{size[1]['width']}x{size[1]['height']} {lang}"
                check(f"axe, {where}, stopped", axe_violations(page), [])
                page.click("#start")
                time.sleep(0.5)
                check(f"axe, {where}, running", axe_violations(page), [])
                page.click("#settings")
                check(f"axe, {where}, settings open", axe_violations(page), [])
                page.set_file("#file", bad)
                page.wait_for("!document.getElementById('message').hidden", 20)
                check(f"axe, {where}, a message shown", axe_violations(page), [])
            finally:
                page.close()
        page = DevTools(site.base + "index.html?lang=cs", setup=[LAPTOP])
        try:
            page.wait_for(READY, 120)
            # Names: the canvas names its world and size; the counters are no live regions;
            # the sliders say their units; no caption is cut short.
            check("the canvas's name", page.eval("document.getElementById('canvas').getAttribute('aria-label')"),
                  "Svět prostredi1, 624 × 417 pixelů")
            check("the counters: not live", page.eval(
                "['tick', 'counter'].map(id => { const e = document.getElementById(id); return e.tagName + "
                "' ' + e.getAttribute('aria-live') + ' ' + e.closest('[aria-live],[role=status],[role=alert],output'); })"),
                ["SPAN null null", "SPAN null null"])
            check("the timer's value with its unit", page.eval(
                "document.getElementById('set-TimerInterval').getAttribute('aria-valuetext')"), "40 ms")
            check("captions without abbreviations", page.eval(
                "Array.from(document.querySelectorAll('#settings-rows label')).map(l => l.textContent)"
                ".filter(t => /\\.[^:]*:/.test(t))"), [])
            # The status region says when the run starts and stops, and nothing else as it runs.
            page.eval("window.statusChanges = 0; new MutationObserver(() => ++statusChanges)"
                      ".observe(document.getElementById('status'), {childList: true, characterData: true, subtree: true})")
            page.click("#start")
            time.sleep(1)
            check("the status as the run goes: one change", [page.eval("statusChanges"),
                  page.eval("document.getElementById('status').textContent")], [1, "Simulace běží."])
            page.click("#stop")
            # The timer's number box sets it.
            page.click("#settings")
            page.eval("(() => { const b = document.getElementById('num-TimerInterval'); b.value = '1500';"
                      " b.dispatchEvent(new Event('change')); })()")
            check("the number box sets the timer", page.eval("document.getElementById('set-TimerInterval').value"), "1500")
            # Escape closes the settings and gives the focus back to their button.
            page.eval("document.getElementById('set-AntCount').focus()")
            key(page, "Escape", vk=27)
            check("Escape closes the settings", page.eval(
                "[document.getElementById('panel').hidden, document.activeElement.id]"), [True, "settings"])
            # The World list: the arrows and End only choose, Enter loads; no entry opens files.
            before = page.eval(WORLD_STATE)
            page.eval("document.getElementById('world').focus()")
            key(page, "ArrowDown", vk=40)
            key(page, "ArrowDown", vk=40)
            key(page, "End", vk=35)
            chosen = page.eval("document.getElementById('world').value")
            check("arrows and End in the World list: the world stays", page.eval(WORLD_STATE), before)
            check("End chooses the last example", chosen, page.eval("Object.keys(SotrilkaWorlds).slice(-1)[0]"))
            key(page, "Enter", vk=13, text="\r")
            page.wait_for(f"document.getElementById('world').value === {json.dumps(chosen)} && "
                          f"{WORLD_STATE} !== {json.dumps(before)}", 20)
            check("Enter loads the chosen world", page.eval(MESSAGE), None)
            # Leaving the list after the arrows puts back the world shown.
            key(page, "ArrowUp", vk=38)
            page.eval("document.getElementById('world').blur()")
            check("leaving the list", page.eval("document.getElementById('world').value"), chosen)
            # Pressed and not pressed apart: by contrast, and in forced colours.
            colours = "['start', 'stop'].map(id => getComputedStyle(document.getElementById(id)).backgroundColor)"
            up, down = page.eval(colours)
            check("Start and Stop: pressed against not, contrast at least 3", contrast(css_rgb(up), css_rgb(down)) >= 3, True)
            page.call("Emulation.setEmulatedMedia", features=[{"name": "forced-colors", "value": "active"}])
            up, down = page.eval(colours)
            check("Start and Stop in forced colours: apart", up != down, True)
        finally:
            page.close()
    finally:
        site.close()
    check.done()


# ---- stopped is idle ----

COUNT_WORK = """(() => { window.work = {frames: 0, timers: 0};
  const raf = window.requestAnimationFrame.bind(window), st = window.setTimeout.bind(window),
        si = window.setInterval.bind(window);
  window.requestAnimationFrame = f => { ++work.frames; return raf(f); };
  window.setTimeout = (f, t) => { ++work.timers; return st(f, t); };
  window.setInterval = (f, t) => { ++work.timers; return si(f, t); }; })()"""
WORK = "[work.frames, work.timers, _web_ticks_run(), sotrilkaTicksRun]"


def test_idle(o):
    site = Site(o.web, o.assets)
    check = Checks()
    try:
        page = DevTools(site.base + "index.html?lang=en")
        try:
            page.wait_for(READY, 120)
            time.sleep(0.3)
            page.eval(COUNT_WORK)
            time.sleep(1)
            check("stopped: frames, timers, ticks in a second", page.eval(WORK), [0, 0, 0, 0])
            page.click("#max")
            time.sleep(1)
            check("stopped in the maximum mode: ticks in a second", page.eval("[_web_ticks_run(), sotrilkaTicksRun]"), [0, 0])
            page.click("#max")
            page.click("#start")
            time.sleep(1)
            running = page.eval(WORK)
            check("running: ticks and frames go on", [running[0] > 5, running[2] > 5], [True, True])
            page.click("#stop")
            time.sleep(0.3)
            a = page.eval(WORK)
            time.sleep(1)
            b = page.eval(WORK)
            check("stopped again: nothing more in a second", [b[i] - a[i] for i in range(4)], [0, 0, 0, 0])
        finally:
            page.close()
        # Stopped, a change the next timer event would act on gets that one tick, and no more:
        # the world reset period lowered below the stopped counter resets the world.
        page = DevTools(site.base + "index.html?lang=en&ticks=600")
        try:
            page.wait_for(READY, 120)
            before = page.eval("[_web_ticks_run(), _web_tick_count()]")
            page.eval("(() => { const i = document.getElementById('set-WorldResetPeriod'); i.value = '500';"
                      " i.dispatchEvent(new Event('input')); })()")
            page.wait_for("_web_tick_count() === 1", 10)
            time.sleep(1)
            check("stopped, the reset period below the counter: one tick, the world reset",
                  [before, page.eval("[_web_ticks_run(), _web_tick_count()]")], [[600, 601], [601, 1]])
        finally:
            page.close()
    finally:
        site.close()
    check.done()


# ---- pictures and addresses the page refuses ----

class OtherSite:
    """A second server, another origin, that would give any page its picture."""

    def __init__(self, path):
        self.requests = 0
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                outer.requests += 1
                with open(path, "rb") as f:
                    body = f.read()
                self.send_response(200)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()


def test_pictures(o):
    site = Site(o.web, o.assets)
    other = OtherSite(site.odd)
    check = Checks()
    with open(site.odd, "rb") as f:
        odd = f.read()
    files = {"cut-bm.bmp": b"BM", "cut-header.bmp": odd[:30], "cut-pixels.bmp": odd[:1000]}
    for name, data in files.items():
        with open(os.path.join(site.dir, name), "wb") as f:
            f.write(data)
    write_white_png(os.path.join(site.dir, "huge.png"), 16385, 16385)
    write_white_png(os.path.join(site.dir, "largest.png"), 16384, 16384)
    try:
        # Refused addresses: the message names what is wrong, cut when long; no run starts.
        long_name = "x" * 30000  # the test server takes request lines up to 64 KiB
        for query, words in [
                ("ticks=3&sed=7", ["unknown parameters", "sed"]),
                ("sed=7&foo=1&world=maze", ["unknown parameters", "sed, foo"]),
                (f"world={other.base}odd.bmp&ticks=5", ["this page's site", other.base]),
                ("world=//127.0.0.1:1/odd.bmp", ["this page's site"]),
                (f"world={long_name}.bmp&ticks=5", ["Unknown world: xxxx", "… (30004)"]),
                (f"ticks=5&set={long_name}=1", ["Unknown setting: xxx", "… (30000)"]),
                ("ticks=5&at=3:load=odd.bmp", ["at=3:load=odd.bmp", "cannot read or write"]),
                ("ticks=5&at=3:Bogus=1", ["at=3:Bogus=1", "unknown setting 'Bogus'"]),
                ("ticks=5&at=x", ["at=x", "T:ACTION"]),
                ("world=cut-pixels.bmp&ticks=5", ["BMP picture is cut short: it has 1000 bytes"]),
                ("ticks=5#png=AAAA", ["#png="]),
                ("ticks=5#png=not*base64", ["#png="])]:
            page = DevTools(site.base + "index.html?lang=en&" + query)
            try:
                page.wait_for(READY, 120)
                message, trace, width = page.eval(PAGE_STATE)
                ok = message is not None and all(w in message for w in words) and len(message) < 400
                check(f"refused {query[:60]}: message says {words}, short", ok, True)
                check(f"refused {query[:60]}: no run", [trace, width, page.eval("_web_ticks_run()"),
                                                      page.eval("_web_running()")], ["", 624, 0, 0])
                if not ok:
                    print("   message:", (message or "")[:300])
            finally:
                page.close()
        check("the other site was never asked", other.requests, 0)
        # Pictures that cannot be loaded leave the world as it was and say why.
        page = DevTools(site.base + "index.html?lang=en")
        try:
            page.wait_for(READY, 120)
            for name, words in [("cut-bm.bmp", ["BMP picture is cut short: it has 2 bytes"]),
                                ("cut-header.bmp", ["BMP picture is cut short: it has 30 bytes"]),
                                ("cut-pixels.bmp", ["cut short: it has 1000 bytes, its header asks for " + str(len(odd))]),
                                ("huge.png", ["16385 × 16385 pixels", "at most 16384 × 16384", "2\u00a0049 MiB"])]:
                before = page.eval(WORLD_STATE)
                page.eval("document.getElementById('message').hidden = true")
                page.set_file("#file", os.path.join(site.dir, name))
                page.wait_for("!document.getElementById('message').hidden", 60)
                message = page.eval(MESSAGE)
                check(f"{name}: the message says why", all(w in message for w in words), True)
                if not all(w in message for w in words):
                    print("   message:", message)
                check(f"{name}: the world as it was", page.eval(WORLD_STATE), before)
            # The largest picture loads and runs, or, where the browser gives the page too little
            # memory, is refused with what it needs and leaves the world as it was.
            before = page.eval(WORLD_STATE)
            page.eval("document.getElementById('message').hidden = true")
            page.set_file("#file", os.path.join(site.dir, "largest.png"))
            page.wait_for("!document.getElementById('message').hidden || _web_width() === 16384", 300)
            message = page.eval(MESSAGE)
            if message is None:
                page.click("#step")
                check("16384 x 16384: loaded and steps", page.eval("[_web_width(), _web_height(), _web_ticks_run()]"),
                      [16384, 16384, 1])
                check("16384 x 16384: the World list names it",
                      page.eval("document.getElementById('world').selectedOptions[0].textContent"), "largest.png")
                # A second one beside it would need more memory than the page can have.
                before = page.eval(WORLD_STATE)
                page.set_file("#file", os.path.join(site.dir, "largest.png"))
                page.wait_for("!document.getElementById('message').hidden", 300)
                message = page.eval(MESSAGE)
                print("16384 x 16384 beside another:", message)
                check("16384 x 16384 beside another: refused with the memory it needs",
                      "needs 2\u00a0048 MiB of memory" in message, True)
                check("16384 x 16384 beside another: the world as it was", page.eval(WORLD_STATE), before)
            else:
                print("16384 x 16384 refused:", message)
                check("16384 x 16384 refused: the memory it needs", "MiB of memory" in message, True)
                check("16384 x 16384 refused: the world as it was", page.eval(WORLD_STATE), before)
        finally:
            page.close()
    finally:
        other.close()
        site.close()
    check.done()


# ---- the view: CSS pixels, fitted, continuous zoom ----

def test_view(o):
    site = Site(o.web, o.assets)
    check = Checks()
    try:
        for size in (PHONE, LAPTOP, ("Emulation.setDeviceMetricsOverride",
                                     {"width": 844, "height": 390, "deviceScaleFactor": 2, "mobile": True})):
            m = size[1]
            where = f"{m['width']}x{m['height']}@{m['deviceScaleFactor']}"
            page = DevTools(site.base + "index.html?lang=en", setup=[size, ("Emulation.setTouchEmulationEnabled",
                                                                             {"enabled": True, "maxTouchPoints": 2})])
            try:
                page.wait_for(READY, 120)
                v = page.eval("sotrilkaView()")
                box = page.eval("(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
                                " return [c.width, c.height, r.width, r.height]; })()")
                # The canvas has a pixel for each device pixel; the world fills it as a whole.
                check(f"{where}: the canvas at device pixels",
                      [abs(box[0] - box[2] * m["deviceScaleFactor"]) < 1, abs(box[1] - box[3] * m["deviceScaleFactor"]) < 1],
                      [True, True])
                fit = min(v["width"] / 624, v["height"] / 417)
                check(f"{where}: the world fitted on first show", [abs(v["scale"] - fit) < 1e-9,
                      abs(v["x"] * 2 + 624 * v["scale"] - v["width"]) < 1e-6], [True, True])
                zoom = page.eval("(() => { const r = document.getElementById('zoom-in').getBoundingClientRect();"
                                 " return r.bottom <= innerHeight && r.right <= innerWidth; })()")
                check(f"{where}: the zoom buttons in sight", zoom, True)
                # The wheel zooms by a factor of its movement about the pointer.
                c = page.eval("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                              " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                page.eval("document.getElementById('canvas').addEventListener('wheel', e => window.wheeled = e.deltaY)")
                page.call("Input.dispatchMouseEvent", type="mouseWheel", x=c[0], y=c[1], deltaX=0, deltaY=-100)
                page.wait_for(f"sotrilkaView().scale !== {v['scale']}", 5)
                w = page.eval("sotrilkaView()")
                check(f"{where}: the wheel zooms by e^(-0.002 deltaY)", round(w["scale"] / v["scale"], 4),
                      round(math.exp(-0.002 * page.eval("wheeled")), 4))
                # A pinch spreading the fingers to 1.5 times their distance zooms 1.5 times.
                start = w["scale"]
                points = lambda d: [{"x": c[0] - d / 2, "y": c[1], "id": 1}, {"x": c[0] + d / 2, "y": c[1], "id": 2}]
                page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=points(100))
                for d in (110, 120, 130, 140, 150):
                    page.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=points(d))
                page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
                time.sleep(0.2)
                check(f"{where}: a pinch to 1.5 times zooms 1.5 times",
                      round(page.eval("sotrilkaView().scale") / start, 3), 1.5)
            finally:
                page.close()
    finally:
        site.close()
    check.done()


# ---- the chart ----

def chart_rows(page):
    csv = page.eval("new Promise(r => { const a = HTMLAnchorElement.prototype.click; "
                    "HTMLAnchorElement.prototype.click = function () { HTMLAnchorElement.prototype.click = a; "
                    "fetch(this.href).then(x => x.text()).then(r); }; document.getElementById('save-csv').click(); })")
    lines = csv.strip().split("\n")
    return lines[0], [[float(v) for v in line.split(",")] for line in lines[1:]]


# (address, the batch runner's settings): the page's patch chart against the batch runner's
# --patches --series, tick by tick; fewer than the charted patches, more, and the maximum counts.
PATCH_CASES = [
    ("ticks=1500", []),
    ("world=river&ticks=700&set=AntCount=255&set=GuardCount=100&set=PredatorCount=100",
     ["AntCount=255", "GuardCount=100", "PredatorCount=100"]),
    ("world=crumbs&ticks=400&set=AntCount=120", ["AntCount=120"]),
]
CHARTED_PATCHES = 12
PATCH_VIEW = ("[document.querySelectorAll('#patch-legend li').length, document.getElementById('patch-chart').hidden,"
              " document.getElementById('patch-note').hidden ? '' : document.getElementById('patch-note').textContent]")


def batch_patches(batch, world, sets, ticks):
    """The batch runner's food@patchK by tick: {tick: [food@patch1, ...]}."""
    args = [batch, "--world", world, "--ticks", str(ticks), "--patches", "--series", "-"]
    for v in sets:
        args += ["--set", v]
    run = subprocess.run(args, capture_output=True, text=True)
    if run.returncode != 0:
        fail("the batch runner failed: " + run.stderr)
    lines = run.stdout.splitlines()
    head = lines[0].split(",")
    tick, patches = head.index("tick"), [i for i, c in enumerate(head) if c.startswith("food@patch")]
    assert [head[i] for i in patches] == [f"food@patch{k}" for k in range(1, len(patches) + 1)]
    return {int(r[tick]): [float(r[i]) for i in patches] for r in (line.split(",") for line in lines[1:])}


def test_patch_chart(o, site, check):
    # The patch chart of an address run: its values at every tick sampled are the batch
    # runner's of the same run, every patch in the CSV, the first twelve charted.
    for query, sets in PATCH_CASES:
        page = DevTools(site.base + "index.html?lang=en&" + query)
        try:
            page.wait_for("window.sotrilkaTicksRun > 0", 300)
            head, rows = chart_rows(page)
            view = page.eval(PATCH_VIEW)
            lines = page.eval("Array.from(document.querySelectorAll('#patch-legend .line'))"
                              ".map(e => getComputedStyle(e).borderTopColor)")
            check(f"{query}: axe, the patch chart shown", axe_violations(page), [])
        finally:
            page.close()
        ticks = int(re.search(r"ticks=([0-9]+)", query)[1])
        want = batch_patches(o.batch, world_of(query, site, o.assets), sets, ticks)
        n = len(want[1])
        columns = head.split(",")
        check(f"{query}: the CSV's patch columns", columns[9:], [f"food@patch{k}" for k in range(1, n + 1)])
        got = {int(r[0]): r[9:] for r in rows if r[0] >= 1}
        check(f"{query}: samples at many ticks, the last among them", [len(got) > 20, ticks in got], [True, True])
        wrong = [t for t in sorted(got) if got[t] != want[t]]
        check(f"{query}: the patch food at every tick sampled, as the batch runner's (the first tick that differs,"
              " the page's, the batch runner's)", [wrong[0], got[wrong[0]], want[wrong[0]]] if wrong else None, None)
        charted = min(n, CHARTED_PATCHES)
        note = f"The chart shows the first 12 of {n} patches; the saved chart (CSV) has them all." if n > charted else ""
        check(f"{query}: the legend, a line each charted patch", view, [charted, False, note])
        check(f"{query}: the patch lines against white: none below 3:1",
              [c for c in lines if contrast(css_rgb(c), [255, 255, 255]) < 3], [])


def test_chart(o):
    site = Site(o.web, o.assets)
    check = Checks()
    try:
        test_patch_chart(o, site, check)
        page = DevTools(site.base + "index.html?lang=en")
        try:
            page.wait_for(READY, 120)
            # Its lines stand out against white (3:1), the axes are drawn.
            lines = page.eval("Array.from(document.querySelectorAll('#chart-legend .line'))"
                              ".map(e => getComputedStyle(e).borderTopColor)")
            low = [c for c in lines if contrast(css_rgb(c), [255, 255, 255]) < 3]
            check("the chart's lines against white: none below 3:1", low, [])
            dark = page.eval("(() => { const c = document.getElementById('chart'), d = c.getContext('2d')"
                             ".getImageData(0, 0, c.width, c.height).data; let n = 0;"
                             " for (let i = 0; i < d.length; i += 4) if (d[i + 3] > 0 && d[i] < 100) ++n; return n; })()")
            check("the chart's axes and labels drawn", dark > 500, True)
            page.click("#start")
            time.sleep(1.5)
            page.click("#stop")
            time.sleep(0.3)
            head, rows = chart_rows(page)
            check("the CSV's columns", head, "tick,exploring,returning,laying,following,carrying,lost,erasing,food,"
                  + ",".join(f"food@patch{k}" for k in range(1, 12)))
            ticks = [r[0] for r in rows]
            check("the chart's x: ticks, rising, up to the last tick",
                  [len(rows) > 3, ticks == sorted(set(ticks)), ticks[0], ticks[-1]],
                  [True, True, 0, page.eval("_web_ticks_run()")])
            check("the chart's counts: ten ants at every sample", {sum(r[1:8]) for r in rows}, {10})
            # Another world: the chart starts again.
            page.eval("(() => { const s = document.getElementById('world'); s.value = 'maze';"
                      " s.dispatchEvent(new Event('change')); })()")
            page.wait_for("document.getElementById('canvas').getAttribute('aria-label').includes('maze')", 20)
            time.sleep(0.2)
            head, rows = chart_rows(page)
            check("another world: the chart starts again", [r[0] for r in rows], [0])
            # ... with the patches of its picture, as the batch runner finds them.
            maze = batch_patches(o.batch, os.path.join(o.assets, "worlds", "maze.bmp"), [], 1)
            check("another world: its patches", [head.count("food@patch"), page.eval(PATCH_VIEW)[:2]],
                  [len(maze[1]), [CHARTED_PATCHES, False]])
            # A picture without food: no patch chart, and the page says why.
            with tempfile.TemporaryDirectory() as d:
                white = os.path.join(d, "white.png")
                write_white_png(white, 40, 30)
                page.set_file("#file", white)
                page.wait_for("document.getElementById('canvas').getAttribute('aria-label').includes('white')", 20)
            time.sleep(0.2)
            check("no food: no patch chart, and a note", [chart_rows(page)[0].count("food@patch"), page.eval(PATCH_VIEW)],
                  [0, [0, True, "This world has no food patches."]])
            check("no food: axe", axe_violations(page), [])
        finally:
            page.close()
        # A long address run fills it as it goes.
        page = long_run(site)
        try:
            time.sleep(2)
            rows = chart_rows(page)[1]
            check("a long address run: the chart fills", [len(rows) >= 4, rows[-1][0] > rows[0][0]], [True, True])
            check("a long address run: every sample with its eleven patches", {len(r) for r in rows}, {9 + 11})
        finally:
            page.close()
    finally:
        site.close()
    check.done()


# ---- the address of a run: the link, the picture in it, the batch runner ----

def address_args(address, site, assets, out_dir):
    """The batch runner's arguments for an address the page wrote."""
    u = urllib.parse.urlparse(address)
    q = urllib.parse.parse_qsl(u.query, keep_blank_values=True)
    args = []
    world = None
    for k, v in q:
        if k == "world":
            world = world_of("world=" + v, site, assets) if not v.endswith(".png") else os.path.join(site.dir, v)
        elif k == "set":
            args += ["--set", v]
        elif k == "seed":
            args += ["--seed", v]
        elif k == "lite":
            args += ["--lite"]
        elif k == "at":
            args += ["--at", v]
        elif k == "ticks":
            args += ["--ticks", v]
    if u.fragment.startswith("png="):
        b = u.fragment[4:]
        world = os.path.join(out_dir, "carried.png")
        with open(world, "wb") as f:
            f.write(base64.urlsafe_b64decode(b + "=" * (-len(b) % 4)))
    return world, args


def copied_link(page):
    page.click("#copy-link")
    page.wait_for("!document.getElementById('link-box').hidden && document.getElementById('link-text').value", 20)
    return page.eval("document.getElementById('link-text').value")


def replay(site, address):
    page = DevTools(address.replace(site.base, site.base, 1))
    try:
        page.wait_for(READY, 300)
        return page.eval(PAGE_STATE)
    finally:
        page.close()


def test_share(o):
    site = Site(o.web, o.assets)
    check = Checks()
    out = tempfile.mkdtemp(prefix="sotrilka-share-")
    w, h, rows = read_bmp(site.odd)
    odd_png = png_bytes(w, h, rows)
    with open(os.path.join(out, "odd.png"), "wb") as f:
        f.write(odd_png)
    try:
        # An address with controls, the picture carried in it and ticks: the batch runner's line.
        at = ["154:AntCount=100", "200:paint=food@10,10,5,5", "250:paint=obstacle@100,50,40,3", "300:reset",
              "320:NestRadius=40", "330:ok"]
        fragment = base64.urlsafe_b64encode(odd_png).decode().rstrip("=")
        query = "lang=en&world=odd.png&seed=11&set=GuardCount=30&" + "&".join("at=" + a for a in at) + "&ticks=400"
        message, trace, _ = replay(site, site.base + "index.html?" + query + "#png=" + fragment)
        want = batch_trace(o.batch, os.path.join(out, "odd.png"),
                           ["--seed", "11", "--set", "GuardCount=30", *[x for a in at for x in ("--at", a)], "--ticks", "400"])
        check("at=, #png= and ticks=: the batch runner's trace line", [message, trace], [None, want])
        # Without ticks the run is prepared, stopped at tick 0, its controls to come.
        page = DevTools(site.base + "index.html?lang=en&world=maze&set=AntCount=40&seed=5&at=30:AntCount=80")
        try:
            page.wait_for(READY, 120)
            check("no ticks: prepared, stopped at tick 0", page.eval(
                "[_web_ticks_run(), _web_running(), document.getElementById('set-AntCount').value, "
                "document.getElementById('world').value]"), [0, 0, "40", "maze"])
            page.click("#start")
            page.wait_for("_web_ticks_run() >= 60", 30)
            page.click("#stop")
            # Kopírovat odkaz: the address replays the run as it stands, in the page and in the
            # batch runner.
            link = copied_link(page)
            # The raster as it stands; the state differs by the Stop after the last tick, which
            # its trace line, taken before the tick's controls, does not see.
            here = page.eval("UTF8ToString(_web_trace_line(_web_ticks_run()))").rsplit(" ", 1)[0]
            check("the link names its parts", [x in link for x in ("world=maze", "set=AntCount=40", "seed=5",
                                                                   "at=30%3AAntCount%3D80", "ticks=")], [True] * 5)
        finally:
            page.close()
        message, trace, _ = replay(site, link)
        world, args = address_args(link, site, o.assets, out)
        want = batch_trace(o.batch, world, args)
        check("the link replays the run in the page as in the batch runner", [message, trace], [None, want])
        check("the link replays the run", want.rsplit(" ", 1)[0], here)
        # An own picture, changed during the run and the ants-only program: the link carries it.
        page = DevTools(site.base + "index.html?lang=en")
        try:
            page.wait_for(READY, 120)
            page.set_file("#file", site.odd)
            page.wait_for("_web_width() === 301", 20)
            page.click("#ants-only")
            page.click("#start")
            page.eval("(() => { const i = document.getElementById('set-TurnPercent'); i.value = '55';"
                      " i.dispatchEvent(new Event('input')); })()")
            page.wait_for("_web_ticks_run() >= 30", 30)
            page.click("#stop")
            page.click("#step")
            link = copied_link(page)
            here = page.eval("UTF8ToString(_web_trace_line(_web_ticks_run()))").rsplit(" ", 1)[0]
            check("own picture: the link carries it", ["world=odd.bmp" in link, "#png=" in link, "lite=1" in link],
                  [True, True, True])
            # Uložit obrázek: the world as PNG, pixel for pixel.
            page.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=out)
            page.click("#save-picture")
            deadline = time.time() + 20
            saved = []
            while time.time() < deadline and not saved:
                saved = [n for n in os.listdir(out) if n.startswith("odd-") and n.endswith(".png")]
                time.sleep(0.2)
            check("the picture saved", len(saved), 1)
            pw, ph, rgb, kinds = read_png(open(os.path.join(out, saved[0]), "rb").read())
            world_rgb = page.eval("(() => { const p = new Int32Array(HEAPU8.buffer, _web_pixels() >>> 0, "
                                  "_web_width() * _web_height()); let s = ''; for (const v of p) "
                                  "s += String.fromCharCode(v & 255, (v >> 8) & 255, (v >> 16) & 255); return btoa(s); })()")
            check("the saved picture: the world's size and pixels, no colour chunks",
                  [pw, ph, rgb == base64.b64decode(world_rgb), [k for k in kinds if k not in ("IHDR", "IDAT", "IEND")]],
                  [301, 203, True, []])
        finally:
            page.close()
        message, trace, _ = replay(site, link)
        world, args = address_args(link, site, o.assets, out)
        want = batch_trace(o.batch, world, args)
        check("own picture: the link replays the run in the page as in the batch runner", [message, trace], [None, want])
        check("own picture: the link replays the run", want.rsplit(" ", 1)[0], here)
        # The language switch, remembered; the manifest, icons and the service worker: the
        # page once opened works with its server gone.
        page = DevTools(site.base + "index.html")
        try:
            page.wait_for(READY, 120)
            page.eval("(() => { const s = document.getElementById('lang'); s.value = 'en';"
                      " s.dispatchEvent(new Event('change')); })()")
            check("the language switch", page.eval("[document.documentElement.lang, "
                                                   "document.getElementById('start').textContent]"), ["en", "Start"])
            page.eval("navigator.serviceWorker.ready.then(() => true)")
            page.wait_for("!!navigator.serviceWorker.controller || (location.reload(), false)", 30)
            check("installable", page.call("Page.getInstallabilityErrors")["installabilityErrors"], [])
            icons = page.eval("Promise.all(['icon.svg', 'icon-192.png', 'icon-512.png', 'manifest.webmanifest']"
                              ".map(f => fetch(f).then(r => r.status)))")
            check("the icons and manifest served", icons, [200] * 4)
            site.server.shutdown()
            site.server.server_close()
            page.call("Page.navigate", url=site.base + "index.html")
            time.sleep(0.5)
            page.wait_for(READY, 60)
            check("offline: the page runs, in the language chosen", page.eval(
                "[_web_width(), document.getElementById('start').textContent]"), [624, "Start"])
        finally:
            page.close()
    finally:
        shutil.rmtree(out, ignore_errors=True)
        site.close()
    check.done()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("what", choices=["trace", "clicks", "address", "controls", "access", "idle", "pictures", "view",
                                    "chart", "share", "bench", "screenshot"])
    p.add_argument("--web", required=True)
    p.add_argument("--batch")
    p.add_argument("--assets")
    p.add_argument("--seconds", type=float, default=5)
    p.add_argument("--set", action="append", default=[], help="NAME=VALUE for bench")
    p.add_argument("--out")
    p.add_argument("--size", default="1280,860")
    p.add_argument("--full", action="store_true", help="with screenshot: the whole page, not just the screen")
    p.add_argument("--query", default="lang=cs&ticks=900&set=AntCount=80&set=GuardCount=20")
    o = p.parse_args()
    page = os.path.join(o.web, "index.html")
    if o.what not in ("bench", "screenshot") and not os.path.isfile(page):
        # The tests' exit status for "skipped" (SKIP_RETURN_CODE): the page is another build.
        print(f"SKIP: no page {page}: `make web` builds it, `make web-test` runs these tests")
        sys.exit(77)
    {"trace": test_trace, "clicks": test_clicks, "address": test_address, "controls": test_controls,
     "access": test_access, "idle": test_idle, "pictures": test_pictures, "view": test_view, "chart": test_chart,
     "share": test_share, "bench": test_bench,
     "screenshot": screenshot}[o.what](o)


if __name__ == "__main__":
    main()
