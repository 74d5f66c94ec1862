#!/usr/bin/python3
"""The web page in headless Chromium, driven through its DevTools protocol.

Serves the built page on 127.0.0.1, loads it, clicks "Setting" and "Start" where the panel's
design puts them, waits for the roll to end and looks for the Linux build's picture of the
same scene, pixel for pixel, in a screenshot of the page. Then the downloads of the plane's
menu, each held to the Linux build's file of the same scene; a roll paused, stepped and
resumed; the teaching aids and a kept trace; the browser's full screen and the clipboard; a
fault box for R = 0, and a scene given in the address (?P=1&roll) with parts the page must
ignore. Prints the figures the README quotes: the .wasm's size, the time to the first frame,
and the CPU a roll takes in the browser and in the desktop program.

Only Python's standard library: the DevTools protocol is JSON over a WebSocket, and a
client for the little of it used here is a few lines.
Usage: test.py --page BUILD_WEB --program LINUX_INVOLUTE [--keep DIR]
"""

import argparse
import base64
import functools
import gzip
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

# The panel's design, in the panel's own pixels, and where the windows' client areas stand on
# the page: the design places their frames at (13, 55) and (220, 55), and Qt's frame on the
# web is 4 pixels wide with a title bar 22 pixels high.
FRAME_LEFT, FRAME_TOP = 4, 26
PANEL_AT = (13 + FRAME_LEFT, 55 + FRAME_TOP)
PLANE_AT = (220 + FRAME_LEFT, 55 + FRAME_TOP)
PICTURE = 550
SETTING = (7 + 60 // 2, 13 + 27 // 2)
START = (6 + 59 // 2, 45 + 27 // 2)
EXIT = (70 + 59 // 2, 45 + 27 // 2)
FIELD_R = (37 + 56 // 2, 188 + 21 // 2)
FIELD_P = (31 + 56 // 2, 299 + 21 // 2)
# The plane's menu, from its head: Copy picture, Save picture…, Save picture at 550 × 550…,
# Export drawing as SVG…, Export pen path as CSV…, Export roll as GIF….
MENU_SVG, MENU_CSV, MENU_GIF = 4, 5, 6
# Then, past a separator, "Setting" and "Start" (the roll's other items are disabled between
# rolls, and the keys pass over them).
MENU_SETTING, MENU_START = 7, 8

# Keys as DevTools types them: (key, code, Windows key code, text).
KEYS = {"space": (" ", "Space", 32, " "), "right": ("ArrowRight", "ArrowRight", 39, None),
        "down": ("ArrowDown", "ArrowDown", 40, None), "enter": ("Enter", "Enter", 13, "\r"),
        "f11": ("F11", "F11", 122, None), "g": ("g", "KeyG", 71, "g"), "m": ("m", "KeyM", 77, "m"),
        "k": ("k", "KeyK", 75, "k"), "c": ("c", "KeyC", 67, "c"), "s": ("s", "KeyS", 83, "s"),
        "a": ("a", "KeyA", 65, "a"), "0": ("0", "Digit0", 48, "0"), "1": ("1", "Digit1", 49, "1"), "backspace": ("Backspace", "Backspace", 8, None)}

# Fontconfig told to draw text without smoothing and hinted in full: the Linux build's
# pictures drawn so differ from its usual ones exactly where text is, which is where the
# browser's own fonts may differ too.
PLAIN_TEXT_FONTS = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
  </match>
</fontconfig>
"""

CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  # WebGL with no GPU: Qt's compositor draws through it.
                  "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                  "--window-size=1000,900", "--hide-scrollbars", "--force-device-scale-factor=1"]


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)
    print("ok  ", what)


# --- A WebSocket client, text frames only -------------------------------------------------

class DevTools:
    def __init__(self, url):
        rest = url.split("://", 1)[1]
        hostport, path = rest.split("/", 1)
        host, port = hostport.split(":")
        self.sock = socket.create_connection((host, int(port)))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            reply += self.sock.recv(1)
        if b" 101 " not in reply.split(b"\r\n", 1)[0]:
            raise Failed("DevTools refused the WebSocket: " + reply.decode(errors="replace"))
        self.next_id = 0
        self.events = []

    def _exactly(self, n):
        data = bytearray()
        while len(data) < n:
            piece = self.sock.recv(n - len(data))
            if not piece:
                raise Failed("DevTools closed the connection")
            data += piece
        return bytes(data)

    def _send(self, text):
        data = text.encode()
        header = bytearray([0x81])
        if len(data) < 126:
            header.append(0x80 | len(data))
        elif len(data) < 65536:
            header.append(0x80 | 126)
            header += struct.pack(">H", len(data))
        else:
            header.append(0x80 | 127)
            header += struct.pack(">Q", len(data))
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        self.sock.sendall(bytes(header) + mask + masked)

    def _receive(self):
        message = bytearray()
        while True:
            first, second = self._exactly(2)
            n = second & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._exactly(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._exactly(8))[0]
            payload = self._exactly(n)
            if first & 0x0F in (0x9, 0xA):   # ping, pong: not part of a message
                continue
            message += payload
            if first & 0x80:
                return json.loads(message)

    def call(self, method, **params):
        self.next_id += 1
        self._send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = self._receive()
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failed(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failed(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def console(self):
        """Everything the page has written to its console so far."""
        self.call("Runtime.evaluate", expression="0")   # collects the events that came meanwhile
        lines = []
        for e in self.events:
            if e.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", "")) for a in e["params"]["args"]))
            elif e.get("method") == "Runtime.exceptionThrown":
                details = e["params"]["exceptionDetails"]
                lines.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))
        return lines


# --- PNG, decoded for the few checks made here ----------------------------------------------

def decode_png(data):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    pos, chunks = 8, []
    width = height = channels = 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[colour]
            assert depth == 8 and body[12] == 0, "only 8-bit, not interlaced"
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + n
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def differing(a, b, mask=frozenset()):
    """The pixels where two pictures (rows of (r, g, b)) of one size differ, outside mask."""
    return [(x, y) for y, (ra, rb) in enumerate(zip(a, b)) for x, (pa, pb) in enumerate(zip(ra, rb))
            if pa != pb and (x, y) not in mask]


def grown(points, by, width, height):
    """Every pixel within by pixels of one of points."""
    out = set()
    for x, y in points:
        for dy in range(-by, by + 1):
            for dx in range(-by, by + 1):
                if 0 <= x + dx < width and 0 <= y + dy < height:
                    out.add((x + dx, y + dy))
    return out


def along_lines(points, by, width, height):
    """Every pixel of the rows of points, from a row's first point to its last, grown by by:
    where the browser's fonts may set a line's text otherwise (another width, a sign written
    in letters where its font lacks it), the whole of the line."""
    rows = {}
    for x, y in points:
        first, last = rows.get(y, (x, x))
        rows[y] = (min(first, x), max(last, x))
    out = set()
    for y, (first, last) in rows.items():
        for dy in range(-by, by + 1):
            if 0 <= y + dy < height:
                out.update((x, y + dy) for x in range(max(first - by, 0), min(last + by + 1, width)))
    return out


def bounds(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return f"x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}" if points else "none"


# --- The page ------------------------------------------------------------------------------

class Page:
    def __init__(self, tools, base):
        self.tools, self.base = tools, base

    def open(self, query=""):
        self.tools.events.clear()
        url = f"{self.base}/involute.html{query}"
        self.tools.call("Page.navigate", url=url)
        self.loaded = time.monotonic()
        # The navigation is under way when the call returns; the new document comes a moment later.
        deadline = self.loaded + 30
        while self.tools.evaluate(f"location.href === {json.dumps(url)} && document.readyState !== 'loading'") is not True:
            if time.monotonic() > deadline:
                raise Failed(f"{url} did not load within 30 s")
            time.sleep(0.05)

    def canvas(self):
        return self.tools.evaluate("(() => { const r = document.getElementById('qtcanvas')"
                                   ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")

    def screenshot(self, clip=None):
        params = {"format": "png"}
        if clip:
            params["clip"] = dict(zip(("x", "y", "width", "height"), clip), scale=1)
        return base64.b64decode(self.tools.call("Page.captureScreenshot", **params)["data"])

    def wait_for_windows(self, timeout=60):
        """Seconds from the page's load to the first frame of the windows on its canvas."""
        deadline = self.loaded + timeout
        while time.monotonic() < deadline:
            status = self.tools.evaluate("document.getElementById('line').textContent")
            left, top, w, h = self.canvas()
            if w > 0 and h > 0:
                _, _, rows = decode_png(self.screenshot((left, top, min(w, 400), min(h, 300))))
                if len({p for row in rows for p in row}) > 2:
                    return time.monotonic() - self.loaded
            time.sleep(0.1)
        raise Failed(f"the windows did not show within {timeout} s (the page says '{status}')")

    def click(self, window_at, point, button="left"):
        # Qt's screen on the web is the canvas at its place in the page: a window's position
        # is in the page's own pixels.
        x, y = window_at[0] + point[0], window_at[1] + point[1]
        for kind in ("mousePressed", "mouseReleased"):
            self.tools.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button, clickCount=1)
            time.sleep(0.05)

    def key(self, name, modifiers=0):
        key, code, number, text = KEYS[name]
        for kind in ("keyDown", "keyUp"):
            extra = {"text": text} if text and kind == "keyDown" and not modifiers else {}
            self.tools.call("Input.dispatchKeyEvent", type=kind, modifiers=modifiers, key=key, code=code,
                            windowsVirtualKeyCode=number, nativeVirtualKeyCode=number, **extra)
            time.sleep(0.05)

    def plane_keys(self, *names):
        """Keys typed on the plane, once a click has made it the active window."""
        self.click(PLANE_AT, (PICTURE - 10, PICTURE - 10))
        # The click makes the plane the active window at the page's next turn, later on a
        # busy machine; a key before that goes to the panel.
        time.sleep(0.5)
        for name in names:
            self.key(name)

    def menu_item(self, downs):
        """The plane's context menu, then its item so many places down, chosen by keys."""
        self.click(PLANE_AT, (PICTURE // 2, PICTURE // 2), button="right")
        time.sleep(0.5)
        for _ in range(downs):
            self.key("down")
        self.key("enter")

    def plane(self):
        """The plane's picture as the page shows it, as rows of (r, g, b)."""
        return decode_png(self.screenshot((*PLANE_AT, PICTURE, PICTURE)))[2]


def find_picture(finder, shot, picture):
    out = subprocess.run([finder, shot, picture], capture_output=True, text=True)
    return out.stdout.strip() if out.returncode == 0 else None


def wait_for_picture(page, finder, picture, work, name, timeout=90):
    deadline = time.monotonic() + timeout
    shot = os.path.join(work, name)
    while time.monotonic() < deadline:
        with open(shot, "wb") as f:
            f.write(page.screenshot())
        found = find_picture(finder, shot, picture)
        if found:
            return found
        time.sleep(0.5)
    return None


def chromium_cpu(root_pid):
    """CPU seconds of Chromium and every process it started."""
    ticks = os.sysconf("SC_CLK_TCK")
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append((int(entry), fields))
            except OSError:
                pass
    total, todo = 0.0, [root_pid]
    try:
        with open(f"/proc/{root_pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        total += (int(fields[11]) + int(fields[12])) / ticks
    except OSError:
        pass
    while todo:
        for pid, fields in children.get(todo.pop(), []):
            total += (int(fields[11]) + int(fields[12])) / ticks
            todo.append(pid)
    return total


def desktop_roll_cpu(program):
    """The desktop program's own account of a default roll at the same pace (bench/roll_probe,
    offscreen), or None when the benchmarks are not built."""
    probe = os.path.join(os.path.dirname(os.path.dirname(program)), "bench", "roll_probe")
    if not os.path.exists(probe):
        return None
    out = subprocess.run([probe, "1"], capture_output=True, text=True,
                         env={**os.environ, "QT_QPA_PLATFORM": "offscreen"}).stdout
    wanted = ("CPU time per frame", "roll from first tick to last frame")
    lines = [" ".join(l.split()[:-3]) for l in out.splitlines() if l.strip().startswith(wanted)]
    return "; ".join(lines) if lines else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, help="the web build's folder")
    parser.add_argument("--program", required=True, help="the Linux build's involute")
    parser.add_argument("--keep", help="keep screenshots and pictures in this folder")
    parser.add_argument("--only", help="run only the checks whose names hold one of these words, "
                                       "comma-separated (the first roll always runs)")
    args = parser.parse_args()
    page_dir = os.path.abspath(args.page)
    program = os.path.abspath(args.program)
    finder = os.path.join(os.path.dirname(os.path.dirname(program)), "tools", "involute_find_picture")
    work = args.keep or tempfile.mkdtemp(prefix="involute-web-")
    os.makedirs(work, exist_ok=True)

    # The Linux build's pictures of the same scenes; those with text also drawn with plain
    # text, to tell where text is.
    scenes = {"default": [], "pen": ["-P", "1"], "long": ["-L", "20"], "aids": ["--axes", "--explain"],
              "kept": ["--keep-traces", "-P", "0", "-P", "1"]}
    pictures, plain_text = {}, {}
    fonts = os.path.join(work, "plain-text-fonts.conf")
    with open(fonts, "w") as f:
        f.write(PLAIN_TEXT_FONTS)
    for name, options in scenes.items():
        pictures[name] = os.path.join(work, f"linux-{name}.png")
        subprocess.run([program, *options, "--png", pictures[name]], check=True)
        if name in ("aids", "kept"):
            plain_text[name] = os.path.join(work, f"linux-{name}-plain-text.png")
            subprocess.run([program, *options, "--png", plain_text[name]], check=True,
                           env={**os.environ, "FONTCONFIG_FILE": fonts})
    # And its files of the default roll.
    files = {kind: os.path.join(work, f"linux-default.{kind}") for kind in ("svg", "csv", "gif")}
    subprocess.run([program, "--svg", files["svg"], "--csv", files["csv"], "--gif", files["gif"]], check=True)

    wasm = os.path.join(page_dir, "involute.wasm")
    raw = os.path.getsize(wasm)
    with open(wasm, "rb") as f:
        zipped = len(gzip.compress(f.read(), 9))
    print(f"involute.wasm: {raw / 1e6:.1f} MB, gzipped {zipped / 1e6:.1f} MB; "
          f"involute.js: {os.path.getsize(os.path.join(page_dir, 'involute.js')) / 1e3:.0f} kB")

    # A plain static server, as a school's web space is; .wasm with its own type, so that the
    # browser compiles it while it arrives.
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=page_dir)
    handler.extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript"}
    handler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"

    profile = tempfile.mkdtemp(prefix="involute-chromium-")
    browser = subprocess.Popen(["chromium", *CHROMIUM_FLAGS, f"--user-data-dir={profile}",
                                "--remote-debugging-port=0", "about:blank"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failures = 0
    try:
        port_file = os.path.join(profile, "DevToolsActivePort")
        for _ in range(300):
            if os.path.exists(port_file) and open(port_file).read().count("\n") >= 1:
                break
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        tools = DevTools(next(t for t in targets if t["type"] == "page")["webSocketDebuggerUrl"])
        tools.call("Page.enable")
        tools.call("Runtime.enable")
        page = Page(tools, base)
        downloads = os.path.join(work, "downloads")
        os.makedirs(downloads, exist_ok=True)

        def step(what, action):
            nonlocal failures
            if args.only and what != "default roll" and not any(w in what for w in args.only.split(",")):
                return
            try:
                action()
            except Failed as e:
                failures += 1
                print("FAIL", what + ":", e)
                # What the page said meanwhile, for finding out why.
                print("     the page says:", repr(tools.evaluate("document.getElementById('line').textContent")))
                for line in tools.console()[-5:]:
                    print("     console:", line[:300])

        def default_roll():
            page.open()
            first = page.wait_for_windows()
            print(f"first frame {first:.1f} s after the page was opened")
            check(not tools.evaluate("document.getElementById('notes').textContent"),
                  "no notes on the page for a plain address")
            page.click(PANEL_AT, SETTING)
            time.sleep(0.5)
            cpu_before = chromium_cpu(browser.pid)
            began = time.monotonic()
            page.click(PANEL_AT, START)
            found = wait_for_picture(page, finder, pictures["default"], work, "after-roll.png")
            check(found is not None, "after Setting and Start the plane shows the Linux build's picture")
            check(found == f"found at {PLANE_AT[0]},{PLANE_AT[1]}",
                  f"the plane stands where the design puts it ({found})")
            browser_cpu = chromium_cpu(browser.pid) - cpu_before
            desktop_cpu = desktop_roll_cpu(program)
            print(f"a default roll at the fastest pace: {time.monotonic() - began:.1f} s, CPU in the browser "
                  f"{browser_cpu:.2f} s (every Chromium process); the desktop program: {desktop_cpu}")

        def save_picture():
            # The roll's picture is still on the plane: Ctrl+S there offers it as a download.
            tools.call("Page.setDownloadBehavior", behavior="allow", downloadPath=downloads)
            page.click(PLANE_AT, (540, 540))
            for kind in ("keyDown", "keyUp"):
                tools.call("Input.dispatchKeyEvent", type=kind, modifiers=2, key="s", code="KeyS",
                           windowsVirtualKeyCode=83, nativeVirtualKeyCode=83)
            saved = os.path.join(downloads, "involute.png")
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and not os.path.exists(saved):
                time.sleep(0.2)
            check(os.path.exists(saved), "Ctrl+S on the plane offers involute.png as a download")
            time.sleep(0.5)   # written whole
            check(find_picture(finder, saved, pictures["default"]) == "found at 0,0"
                  and decode_png(open(saved, "rb").read())[:2] == (550, 550),
                  "the downloaded picture is the Linux build's, pixel for pixel")

        def downloaded(name, timeout=60):
            """The bytes of a file the page offered, once the browser has it whole; None if
            it never came."""
            path = os.path.join(downloads, name)
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline and not os.path.exists(path):
                time.sleep(0.2)
            if not os.path.exists(path):
                return None
            time.sleep(0.5)   # written whole
            with open(path, "rb") as f:
                data = f.read()
            os.remove(path)
            return data

        def same_bytes(data, reference):
            """Whether the bytes are the reference file's, and where they part if not."""
            with open(reference, "rb") as f:
                expected = f.read()
            if data == expected:
                return True, f"{len(data)} bytes"
            at = next((i for i, (a, b) in enumerate(zip(data, expected)) if a != b), min(len(data), len(expected)))
            return False, (f"{len(data)} bytes against {len(expected)}, the first difference at byte {at}: "
                           f"{data[max(0, at - 40):at + 40]!r} against {expected[max(0, at - 40):at + 40]!r}")

        def same_numbers(data, reference):
            """Whether a CSV holds the reference's rows with each number equal to within 1e-14 of
            its size: the path's points are worked out with the platform's own sine and cosine,
            which in the browser may differ from Linux's in the last digit."""
            with open(reference, "rb") as f:
                expected = f.read()
            rows, want = data.decode().splitlines(), expected.decode().splitlines()
            if len(rows) != len(want) or rows[:1] != want[:1]:
                return False, f"{len(rows)} rows against {len(want)}, headers {rows[:1]} and {want[:1]}"
            for i, (row, wanted) in enumerate(zip(rows[1:], want[1:]), 1):
                a, b = [float(v) for v in row.split(",")], [float(v) for v in wanted.split(",")]
                if len(a) != len(b) or any(abs(u - v) > 1e-14 * max(abs(u), abs(v), 1) for u, v in zip(a, b)):
                    return False, f"row {i}: {row} against {wanted}"
            return True, f"{len(rows)} rows" + ("" if data == expected else ", the same to 1e-14")

        def menu_downloads():
            # The default roll is still on the plane: its drawing and its path, from the menu.
            tools.call("Page.setDownloadBehavior", behavior="allow", downloadPath=downloads)
            for what, downs, name in (("Export drawing as SVG…", MENU_SVG, "involute.svg"),
                                      ("Export pen path as CSV…", MENU_CSV, "involute.csv")):
                page.menu_item(downs)
                data = downloaded(name)
                check(data is not None, f"\"{what}\" offers {name} as a download")
                if name.endswith(".csv"):
                    same, detail = same_numbers(data, files["csv"])
                    check(same, f"{name} holds the Linux build's --csv numbers ({detail})")
                else:
                    same, detail = same_bytes(data, files[name[-3:]])
                    check(same, f"{name} is the Linux build's --{name[-3:]}, byte for byte ({detail})")
            # The GIF rolls the scene again, as "Setting" and "Start" would, and records it.
            began = time.monotonic()
            page.menu_item(MENU_GIF)
            data = downloaded("involute.gif", timeout=120)
            check(data is not None, f"\"Export roll as GIF…\" offers involute.gif as a download "
                                    f"({time.monotonic() - began:.1f} s after the item was chosen)")
            same, detail = same_bytes(data, files["gif"])
            check(same, f"involute.gif is the Linux build's --gif, byte for byte ({detail})")
            found = wait_for_picture(page, finder, pictures["default"], work, "after-gif.png", timeout=20)
            check(found == f"found at {PLANE_AT[0]},{PLANE_AT[1]}", "after the GIF the plane shows the rolled figure")

        def copy_picture():
            # The browser lets a page write to the clipboard, and read it back, only when
            # granted; headless it also needs the page to count as focused.
            tools.call("Browser.grantPermissions", origin=base,
                       permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
            tools.call("Emulation.setFocusEmulationEnabled", enabled=True)
            page.plane_keys()
            page.key("c", modifiers=2)
            png = None
            deadline = time.monotonic() + 10
            while png is None and time.monotonic() < deadline:
                time.sleep(0.5)
                png = tools.evaluate("""(async () => {
                    for (const item of await navigator.clipboard.read())
                        if (item.types.includes('image/png')) {
                            const bytes = new Uint8Array(await (await item.getType('image/png')).arrayBuffer());
                            let text = '';
                            for (const b of bytes) text += String.fromCharCode(b);
                            return btoa(text);
                        }
                    return null;
                })()""")
            check(png is not None, "Ctrl+C on the plane puts a PNG on the browser's clipboard")
            copied = decode_png(base64.b64decode(png))
            with open(pictures["default"], "rb") as f:
                expected = decode_png(f.read())
            check(copied == expected, "the copied picture is the Linux build's, pixel for pixel")

        def full_screen():
            before = page.canvas()
            page.plane_keys("f11")
            # The browser resizes the page a moment later; the canvas is measured once it holds still.
            during, held = None, 0
            for _ in range(50):
                time.sleep(0.2)
                now = page.canvas()
                held = held + 1 if now == during else 0
                during = now
                if held == 5:
                    break
            element = tools.evaluate("document.fullscreenElement && document.fullscreenElement.tagName")
            print(f"full screen: fullscreenElement {element}, canvas {before} then {during}")
            check(element == "HTML", "F11 on the plane puts the page in the browser's full screen")
            # The plane fills the canvas, its picture the figure drawn at the canvas's height.
            side = int(min(during[2], during[3]))
            large = os.path.join(work, f"linux-default-{side}.png")
            subprocess.run([program, "--size", str(side), "--png", large], check=True)
            found = wait_for_picture(page, finder, large, work, "full-screen.png", timeout=20)
            check(found is not None, f"the plane fills it, showing the Linux build's --size {side} picture ({found})")
            # The plane is still the active window, wherever it now stands.
            page.key("f11")
            left = False
            for _ in range(25):
                time.sleep(0.2)
                left = tools.evaluate("document.fullscreenElement") is None
                if left:
                    break
            check(left, "F11 again leaves it")
            found = wait_for_picture(page, finder, pictures["default"], work, "left-full-screen.png", timeout=20)
            check(found == f"found at {PLANE_AT[0]},{PLANE_AT[1]}", "and the plane is back in its place at 550 × 550")

        def pause_and_step():
            page.open("?L=20")
            page.wait_for_windows()
            page.click(PANEL_AT, SETTING)
            time.sleep(0.5)
            page.click(PANEL_AT, START)
            time.sleep(1.5)
            shot = lambda: page.screenshot((*PLANE_AT, PICTURE, PICTURE))
            first = shot()
            time.sleep(0.5)
            check(shot() != first, "the roll with L = 20 is under way")
            # The focus is on "Start": Space pauses the roll there, whichever window has it.
            page.key("space")
            time.sleep(0.5)
            paused = shot()
            time.sleep(2)
            check(shot() == paused, "Space pauses it: the plane stays as it is for 2 s")
            page.plane_keys("right")
            time.sleep(0.5)
            stepped = shot()
            check(stepped != paused, "Right on the plane takes a step of the paused roll")
            time.sleep(1)
            check(shot() == stepped, "and the roll stays paused after it")
            page.key("space")
            found = wait_for_picture(page, finder, pictures["long"], work, "long-roll.png")
            check(found == f"found at {PLANE_AT[0]},{PLANE_AT[1]}",
                  "Space again resumes it, and it ends on the Linux build's picture for L = 20")

        def like_linux(name, what, timeout=90):
            """Waits for the plane to show the Linux build's picture of the scene, away from
            its text; then tells how far the text agrees."""
            with open(pictures[name], "rb") as f:
                expected = decode_png(f.read())[2]
            with open(plain_text[name], "rb") as f:
                text = along_lines(differing(expected, decode_png(f.read())[2]), 4, PICTURE, PICTURE)
            deadline = time.monotonic() + timeout
            while True:
                shown = page.plane()
                away = differing(shown, expected, text)
                if not away or time.monotonic() > deadline:
                    break
                time.sleep(0.5)
            check(not away, f"{what}: the plane shows the Linux build's picture away from its text "
                            f"({len(away)} pixels differ there, {bounds(away)})")
            near = differing(shown, expected)
            print(f"     and {len(near)} of the {len(text)} pixels at its text differ"
                  + (f" ({bounds(near)}): the browser's fonts are Qt's own" if near else ": none"))

        def aids():
            page.open()
            page.wait_for_windows()
            page.click(PANEL_AT, SETTING)
            page.plane_keys("g", "m")
            page.click(PANEL_AT, START)
            like_linux("aids", "G and M, then a roll")

        def kept_trace():
            page.open()
            page.wait_for_windows()
            page.click(PANEL_AT, SETTING)
            page.click(PANEL_AT, START)
            wait_for_picture(page, finder, pictures["default"], work, "before-kept.png")
            page.plane_keys("k")
            page.click(PANEL_AT, FIELD_P)
            page.key("a", modifiers=2)
            page.key("1")
            page.click(PANEL_AT, SETTING)
            page.click(PANEL_AT, START)
            like_linux("kept", "K, then P = 1 set up and rolled beside the first trace")

        def fault_box():
            # The address refuses R = 0 as the command line does; the panel's field takes it.
            page.open()
            page.wait_for_windows()
            page.click(PANEL_AT, FIELD_R)
            page.key("a", modifiers=2)
            page.key("0")
            page.click(PANEL_AT, SETTING)
            time.sleep(0.5)
            before = page.screenshot()
            page.click(PANEL_AT, START)
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and not any("division by zero" in l for l in tools.console()):
                time.sleep(0.2)
            check(any("Involute: Floating point division by zero." in l for l in tools.console()),
                  "R = 0: Start reports \"Floating point division by zero.\"")
            time.sleep(0.5)
            check(page.screenshot() != before, "R = 0: a box stands over the windows")

        def address():
            page.open("?P=1&roll&R=abc&zoom=2")
            page.wait_for_windows()
            notes = tools.evaluate("document.getElementById('notes').innerText")
            check("R=abc" in notes and "zoom=2" in notes and notes.count("\n") == 1,
                  f"the malformed and the unknown part are noted on the page ({notes!r})")
            found = wait_for_picture(page, finder, pictures["pen"], work, "address-roll.png")
            check(found is not None, "?P=1&roll rolls by itself and shows the Linux build's picture for P = 1")

        def start_from_menu():
            # The page of the address still shows P = 1 rolled: P = 0 set in the panel, then
            # "Setting" and "Start" chosen from the plane's menu roll the default scene.
            page.click(PANEL_AT, FIELD_P)
            page.key("a", modifiers=2)
            page.key("0")
            page.menu_item(MENU_SETTING)
            time.sleep(0.5)
            page.menu_item(MENU_START)
            found = wait_for_picture(page, finder, pictures["default"], work, "menu-start.png")
            check(found is not None, "\"Setting\" and \"Start\" from the plane's menu roll the scene to the Linux picture")
            crashed = [l for l in tools.console() if "RuntimeError" in l or "Aborted" in l]
            check(not crashed, f"and the page goes on ({crashed[:1]!r})")

        def exit_says_so():
            page.click(PANEL_AT, EXIT)
            # The program ends at its next turn of the event loop, later on a busy machine.
            ended = False
            for _ in range(100):
                ended = "has ended" in tools.evaluate("document.getElementById('line').textContent")
                if ended:
                    break
                time.sleep(0.2)
            check(ended, "Exit ends the program and says so on the page")

        step("default roll", default_roll)
        step("save picture", save_picture)
        step("menu downloads", menu_downloads)
        step("copy picture", copy_picture)
        step("full screen", full_screen)
        step("pause and step", pause_and_step)
        step("aids", aids)
        step("kept trace", kept_trace)
        step("fault box", fault_box)
        step("scene in the address", address)
        step("start from the menu", start_from_menu)
        step("exit", exit_says_so)
    finally:
        browser.terminate()
        browser.wait(10)
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{failures} check(s) failed")
        return 1
    print("all web checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
