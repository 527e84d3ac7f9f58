#!/usr/bin/env python3
"""Browser tests of `korvex serve`: headless Chromium driven through its DevTools protocol.

    browser_test.py CASE --korvex BIN --chromium BIN --panels DIR --work DIR

CASE is one of:
  pixels     the page's canvas equals `korvex run --png` pixel for pixel after N iterations
  operator   an operator's click on the ToggleSwitch flips it in the running panel
  viewer     the same click from a viewer without the token changes nothing
  reconnect  the page reconnects by itself after the server restarts

Screenshots of the page go to the work folder.
"""

import argparse
import asyncio
import base64
import itertools
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

import websockets

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "tools"))
import png_pixels  # noqa: E402

TIMEOUT = 30.0


def decode_png(data):
    """(width, height, RGBA bytes) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    picture = png_pixels.decode_png(data)
    return picture.width, picture.height, picture.rgba()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """A `korvex serve` process; its address read from what it prints."""

    def __init__(self, korvex, panel, *extra, port=0):
        self.process = subprocess.Popen(
            [korvex, "serve", panel, "--listen", f"127.0.0.1:{port}", *extra],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if "Serving" not in line:
            raise RuntimeError("korvex serve did not start: " + line + self.process.stderr.read())
        self.url = line.rsplit(" at ", 1)[1].strip()
        self.port = int(self.url.rsplit(":", 1)[1].strip("/"))
        operator = self.process.stdout.readline().strip()
        self.operator_url = operator.split(": ", 1)[1] if "generated" in operator else None

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()
        return self.process.returncode


class Browser:
    """Headless Chromium with one page, through the DevTools protocol."""

    def __init__(self, chromium, work):
        self.profile = tempfile.mkdtemp(prefix="korvex-chromium-", dir=work)
        arguments = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-extensions", "--force-color-profile=srgb",
                     "--remote-debugging-port=0", "--user-data-dir=" + self.profile,
                     "--window-size=900,600", "about:blank"]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.ids = itertools.count(1)
        self.pending = {}
        self.socket = None
        self.session = None

    async def start(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + TIMEOUT
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("chromium did not start")
            await asyncio.sleep(0.1)
        with open(port_file) as f:
            port = int(f.readline())
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version") as r:
            endpoint = json.load(r)["webSocketDebuggerUrl"]
        self.socket = await websockets.connect(endpoint, max_size=None)
        self.reader = asyncio.create_task(self.read())
        target = await self.call("Target.createTarget", url="about:blank")
        attached = await self.call("Target.attachToTarget", targetId=target["targetId"],
                                   flatten=True)
        self.session = attached["sessionId"]
        await self.call("Page.enable")
        await self.call("Runtime.enable")

    async def read(self):
        async for text in self.socket:
            message = json.loads(text)
            future = self.pending.pop(message.get("id"), None)
            if future is not None and not future.done():
                future.set_result(message)

    async def call(self, method, **params):
        number = next(self.ids)
        message = {"id": number, "method": method, "params": params}
        if self.session is not None and not method.startswith("Target."):
            message["sessionId"] = self.session
        future = asyncio.get_running_loop().create_future()
        self.pending[number] = future
        await self.socket.send(json.dumps(message))
        reply = await asyncio.wait_for(future, TIMEOUT)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply["result"]

    async def evaluate(self, expression):
        result = await self.call("Runtime.evaluate", expression=expression, awaitPromise=True,
                                 returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    async def wait_for(self, expression, what, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if await self.evaluate(expression):
                return
            await asyncio.sleep(0.05)
        state = await self.evaluate("JSON.stringify(window.korvexViewer || null)")
        raise AssertionError(f"timed out waiting for {what}; viewer: {state}")

    async def canvas_pixels(self):
        """(width, height, RGBA bytes) of the page's canvas."""
        value = await self.evaluate("""(() => {
            const c = document.getElementById('panel');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 0x8000)
                s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
            return [c.width, c.height, btoa(s)];
        })()""")
        return value[0], value[1], base64.b64decode(value[2])

    async def canvas_origin(self):
        return await self.evaluate("""(() => {
            const r = document.getElementById('panel').getBoundingClientRect();
            return [r.left, r.top];
        })()""")

    async def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            await self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left"
                            if kind != "mouseMoved" else "none", clickCount=1)

    async def screenshot(self, path):
        shot = await self.call("Page.captureScreenshot", format="png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))

    async def close(self):
        try:
            if self.socket is not None:
                await self.socket.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
            shutil.rmtree(self.profile, ignore_errors=True)


def reference(args, panel, iterations, *settings):
    path = os.path.join(args.work, f"reference-{os.path.basename(panel)}-{len(settings)}.png")
    command = [args.korvex, "run", panel, "--iterations", str(iterations), "--png", path]
    for s in settings:
        command += ["--set", s]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    with open(path, "rb") as f:
        return decode_png(f.read())


def differing_pixels(a, b):
    assert a[0] == b[0] and a[1] == b[1], f"sizes differ: {a[:2]} and {b[:2]}"
    width = a[0]
    return [(i // 4 % width, i // 4 // width) for i in range(0, len(a[2]), 4)
            if a[2][i:i + 4] != b[2][i:i + 4]]


def assert_same_picture(canvas, expected, what):
    wrong = differing_pixels(canvas, expected)
    assert not wrong, f"{what}: {len(wrong)} pixels differ, first at {wrong[:5]}"


async def open_page(browser, url, iterations=None, exactly=True):
    await browser.call("Page.navigate", url=url)
    await browser.wait_for("window.korvexViewer && window.korvexViewer.state === 'live'",
                           "the page to connect")
    if iterations is not None:
        compare = "===" if exactly else ">="
        await browser.wait_for(f"window.korvexViewer.iteration {compare} {iterations}",
                               f"iteration {iterations}")


async def case_pixels(args, browser):
    for name, iterations in (("frequency_analyser.json", 6), ("switch_panel.json", 3)):
        panel = os.path.join(args.panels, name)
        expected = reference(args, panel, iterations)
        server = Server(args.korvex, panel, "--iterations", str(iterations))
        try:
            await open_page(browser, server.url, iterations)
            assert_same_picture(await browser.canvas_pixels(), expected, name)
            await browser.screenshot(os.path.join(args.work, f"page-{name}.png"))
            await browser.call("Page.navigate", url="about:blank")
        finally:
            server.stop()


async def click_switch(args, browser, url, expect_flip):
    panel = os.path.join(args.panels, "switch_panel.json")
    off = reference(args, panel, 3)
    await open_page(browser, url, 3, exactly=False)  # the panel keeps running
    assert_same_picture(await browser.canvas_pixels(), off, "before the click")
    role = await browser.evaluate("window.korvexViewer.role")
    assert role == ("operator" if expect_flip else "viewer"), f"role {role}"
    left, top = await browser.canvas_origin()
    frames = await browser.evaluate("window.korvexViewer.frames")
    await browser.click(left + 60, top + 110)  # the lever of the switch, down when off
    if expect_flip:
        # The switch and the Led it drives show "on" in the running panel.
        await browser.wait_for(f"window.korvexViewer.frames > {frames}", "the flipped picture")
        on = reference(args, panel, 3, "Switch1.Value=1")
        deadline = time.monotonic() + TIMEOUT
        while True:
            canvas = await browser.canvas_pixels()
            led = [p for p in differing_pixels(canvas, on) if p[0] >= 120]
            switch_changed = [p for p in differing_pixels(canvas, off) if p[0] < 120]
            if not led and switch_changed:
                break
            assert time.monotonic() < deadline, f"no flip: led differs at {led[:5]}"
            await asyncio.sleep(0.1)
        # Within the switch only the focus can differ from the picture of a switch set on.
        lever = [p for p in differing_pixels(canvas, on) if 30 <= p[0] < 90 and 60 <= p[1] < 130]
        assert len(lever) < 40, f"the switch's lever differs at {len(lever)} pixels"
    else:
        await asyncio.sleep(1.0)  # time for a flip to show, were one to happen
        assert_same_picture(await browser.canvas_pixels(), off, "after a viewer's click")
    await browser.screenshot(os.path.join(args.work, "after-click.png"))


async def case_operator(args, browser):
    panel = os.path.join(args.panels, "switch_panel.json")
    server = Server(args.korvex, panel)
    try:
        assert server.operator_url, "no generated operator token was printed"
        await click_switch(args, browser, server.operator_url, True)
    finally:
        server.stop()


async def case_viewer(args, browser):
    panel = os.path.join(args.panels, "switch_panel.json")
    server = Server(args.korvex, panel, "--operator-token", "s3cret-token")
    try:
        # A wrong token makes a viewer too.
        await click_switch(args, browser, server.url + "#operator=wrong", False)
        refused = await browser.evaluate("document.getElementById('role').textContent")
        assert "refused" in refused, refused
        await browser.call("Page.navigate", url="about:blank")
        await click_switch(args, browser, server.url, False)
    finally:
        server.stop()


async def case_reconnect(args, browser):
    panel = os.path.join(args.panels, "frequency_analyser.json")
    port = free_port()
    server = Server(args.korvex, panel, port=port)
    try:
        await open_page(browser, server.url)
        await browser.wait_for("window.korvexViewer.frames > 3", "frames")
        server.stop()
        await browser.wait_for("window.korvexViewer.state === 'closed'", "the page to see it")
        await browser.screenshot(os.path.join(args.work, "disconnected.png"))
        server = Server(args.korvex, panel, port=port)
        await browser.wait_for("window.korvexViewer.state === 'live'", "the page to reconnect",
                               timeout=15)
        frames = await browser.evaluate("window.korvexViewer.frames")
        await browser.wait_for(f"window.korvexViewer.frames > {frames + 3}", "new frames")
        assert await browser.evaluate("window.korvexViewer.connections") >= 2
    finally:
        server.stop()


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["pixels", "operator", "viewer", "reconnect"])
    parser.add_argument("--korvex", required=True)
    parser.add_argument("--chromium", required=True)
    parser.add_argument("--panels", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    browser = Browser(args.chromium, args.work)
    try:
        await browser.start()
        await globals()["case_" + args.case](args, browser)
    finally:
        await browser.close()
    print(f"{args.case}: ok")


if __name__ == "__main__":
    asyncio.run(main())
