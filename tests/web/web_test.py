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
web_test.py screenshot --web DIR --out FILE.png         the page after a few hundred ticks

The page is served from a copy of DIR on the loopback address; Chromium is Debian's.
Only the standard library is used: the clicks go through the DevTools protocol.
"""
import argparse
import base64
import concurrent.futures
import functools
import http.server
import json
import os
import re
import shutil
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


class Site:
    """A copy of the web folder with test worlds beside it, served on 127.0.0.1."""

    def __init__(self, web, assets):
        for name in ("index.html", "sotrilka.js"):
            if not os.path.isfile(os.path.join(web, name)):
                fail(f"{web}/{name} is missing: run `make web` first")
        self.dir = tempfile.mkdtemp(prefix="sotrilka-web-")
        for name in ("index.html", "sotrilka.js"):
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
    ("set=Bogus=1", "needs ticks=N"),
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
    def __init__(self, url, size="1200,900", flags=()):
        self.profile = tempfile.mkdtemp(prefix="sotrilka-chromium-")
        self.proc = subprocess.Popen(chromium_flags(self.profile) + [
            "--remote-debugging-port=0", "--window-size=" + size, *flags, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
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
        box = self.eval(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                        ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)

    def set_file(self, selector, path):
        obj = self.call("Runtime.evaluate", expression=f"document.querySelector({json.dumps(selector)})")
        self.call("DOM.setFileInputFiles", files=[path], objectId=obj["result"]["objectId"])

    def close(self):
        try:
            self.proc.kill()
            self.proc.wait(timeout=30)
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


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
        rows = page.eval("Array.from(document.querySelectorAll('#settings-rows input'))"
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
        shown = page.eval("document.querySelector('output[for=set-TurnPercent]').textContent")
        if shown != "11%":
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


def maximum_rate(page, seconds):
    """The page's ticks per second in maximum mode from Start, after a second of warming up."""
    page.click("#max")
    page.click("#start")
    time.sleep(1)
    t0, n0 = page.eval("[performance.now(), sotrilkaTicksRun]")
    time.sleep(seconds)
    t1, n1 = page.eval("[performance.now(), sotrilkaTicksRun]")
    return (n1 - n0) / ((t1 - t0) / 1000)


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
    page = DevTools(site.base + "index.html?" + o.query, size=o.size, flags=["--hide-scrollbars"])
    try:
        page.wait_for(READY, 300)
        time.sleep(0.5)
        shot = page.call("Page.captureScreenshot", format="png")
        with open(o.out, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
    finally:
        page.close()
        site.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("what", choices=["trace", "clicks", "address", "controls", "bench", "screenshot"])
    p.add_argument("--web", required=True)
    p.add_argument("--batch")
    p.add_argument("--assets")
    p.add_argument("--seconds", type=float, default=5)
    p.add_argument("--set", action="append", default=[], help="NAME=VALUE for bench")
    p.add_argument("--out")
    p.add_argument("--size", default="1280,860")
    p.add_argument("--query", default="lang=cs&ticks=900&set=AntCount=80&set=GuardCount=20")
    o = p.parse_args()
    {"trace": test_trace, "clicks": test_clicks, "address": test_address, "controls": test_controls,
     "bench": test_bench,
     "screenshot": screenshot}[o.what](o)


if __name__ == "__main__":
    main()
