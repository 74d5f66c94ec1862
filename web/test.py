#!/usr/bin/python3
"""The web page in headless Chromium, driven through its DevTools protocol.

Serves the built page on 127.0.0.1, loads it, clicks "Setting" and "Start" where the panel's
design puts them, waits for the roll to end and looks for the Linux build's picture of the
same scene, pixel for pixel, in a screenshot of the page. Then a fault box for R = 0, and a
scene given in the address (?P=1&roll) with parts the page must ignore. Prints the figures
the README quotes: the .wasm's size, the time to the first frame, and the CPU a roll takes
in the browser and in the desktop program.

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
SETTING = (7 + 60 // 2, 13 + 27 // 2)
START = (6 + 59 // 2, 45 + 27 // 2)
EXIT = (70 + 59 // 2, 45 + 27 // 2)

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

    def click(self, window_at, point):
        # Qt's screen on the web is the canvas at its place in the page: a window's position
        # is in the page's own pixels.
        x, y = window_at[0] + point[0], window_at[1] + point[1]
        for kind in ("mousePressed", "mouseReleased"):
            self.tools.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
            time.sleep(0.05)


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
    args = parser.parse_args()
    page_dir = os.path.abspath(args.page)
    program = os.path.abspath(args.program)
    finder = os.path.join(os.path.dirname(os.path.dirname(program)), "tools", "involute_find_picture")
    work = args.keep or tempfile.mkdtemp(prefix="involute-web-")
    os.makedirs(work, exist_ok=True)

    # The Linux build's pictures of the same scenes.
    pictures = {}
    for name, options in {"default": [], "pen": ["-P", "1"]}.items():
        pictures[name] = os.path.join(work, f"linux-{name}.png")
        subprocess.run([program, *options, "--png", pictures[name]], check=True)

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

        def step(what, action):
            nonlocal failures
            try:
                action()
            except Failed as e:
                failures += 1
                print("FAIL", what + ":", e)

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
            downloads = os.path.join(work, "downloads")
            os.makedirs(downloads, exist_ok=True)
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

        def fault_box():
            page.open("?R=0")
            page.wait_for_windows()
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
        step("fault box", fault_box)
        step("scene in the address", address)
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
