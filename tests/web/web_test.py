#!/usr/bin/python3
"""The browser build in a real browser: headless Chromium (WebGL 2 through SwiftShader) loads
the page from scripts/serve-web.sh and plays it through its test hooks (app/WebPage.cpp).

    tests/web/web_test.py [SITE_DIR]        # default build-web/site (scripts/web.sh)
    WEB_FIGURES=FILE also writes the measured figures there as JSON.
"""
import ctypes
import io
import json
import os
import re
import select
import signal
import subprocess
import sys
import time
import unittest

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.remote.remote_connection import RemoteConnection

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SITE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web/site"))
WIDTH, HEIGHT = 540, 960
FIGURES = {}
# How long a page may take to load and run its first frames, and the game to answer a step. A
# busy two-core machine draws a few frames a second through SwiftShader; the limits only keep a
# broken page from hanging the run.
LOAD_S = 30
STEP_S = 15

# Every call to the driver gives up after this long instead of waiting on a hung browser.
RemoteConnection.set_timeout(120)


def die_with_parent():
    """Run in a child before it starts: the kernel ends it when this script ends, however the
    script ends (a CI timeout's SIGKILL too), so no server or driver outlives the run."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


PROBE = ("return (typeof Module !== 'undefined' && Module._hotbone_probe && Module.calledRun)"
         " ? UTF8ToString(Module._hotbone_probe()) : null")


class Page:
    """One browser with a fresh profile (no saved progress), the viewport a portrait phone's."""

    def __init__(self, scale=1):
        options = webdriver.ChromeOptions()
        for a in ("--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                  "--disable-background-timer-throttling", "--mute-audio"):
            options.add_argument(a)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses to sandbox as root
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = Service("/usr/bin/chromedriver", popen_kw={"preexec_fn": die_with_parent})
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(30)
        self.driver.set_page_load_timeout(60)
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": WIDTH, "height": HEIGHT, "deviceScaleFactor": scale, "mobile": True})

    def close(self):
        self.driver.quit()

    def open(self, query=""):
        self.driver.get(f"{BASE}{query}")

    def probe(self):
        text = self.driver.execute_script(PROBE)
        return json.loads(text) if text else None

    def wait(self, what, seconds, every=0.1):
        """Polls the probe until `what(probe)` holds; the last probe, or a failure."""
        end = time.monotonic() + seconds
        last = None
        while time.monotonic() < end:
            last = self.probe()
            if last and what(last):
                return last
            time.sleep(every)
        raise AssertionError(f"not within {seconds} s; last probe: {last}; console:\n"
                             + "\n".join(m["message"][:300] for m in
                                         self.driver.get_log("browser")[-20:]))

    def first_frame_ms(self):
        """Milliseconds from the start of the navigation to the first frame's probe."""
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const look = () => {
              const ok = typeof Module !== 'undefined' && Module.calledRun && Module._hotbone_probe &&
                         JSON.parse(UTF8ToString(Module._hotbone_probe())).frames >= 1;
              if (ok) done(performance.now()); else setTimeout(look, 5);
            };
            look();""")

    def pixels(self):
        png = self.driver.get_screenshot_as_png()
        return Image.open(io.BytesIO(png)).convert("RGB")

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def mouse(self, kind, x, y):
        self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
            "type": kind, "x": x, "y": y, "button": "left",
            "buttons": 0 if kind == "mouseReleased" else 1, "clickCount": 1})


def moved(a, b):
    return ((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) ** 0.5


class BrowserTest(unittest.TestCase):
    def setUp(self):
        self.page = Page()

    def tearDown(self):
        self.page.close()

    def test_first_frame_is_drawn_soon_and_not_blank(self):
        self.page.open()
        ms = self.page.first_frame_ms()
        FIGURES["first_frame_ms"] = round(ms)
        self.assertLess(ms, 5000, "first frame")
        self.page.wait(lambda p: p["frames"] >= 10, STEP_S)
        image = self.page.pixels()
        colours = image.getcolors(maxcolors=1 << 16)
        # A cleared or black canvas has one or two colours; the arena, the players and the HUD's
        # text have hundreds.
        self.assertTrue(colours is None or len(colours) > 50,
                        f"the page shows {len(colours or [])} colours")
        canvas = self.page.driver.execute_script(
            "const c = document.getElementById('canvas');"
            "return [c.width, c.height, c.clientWidth, c.clientHeight];")
        self.assertGreater(canvas[1], canvas[0], f"portrait canvas: {canvas}")
        self.assertEqual(canvas[3], HEIGHT, f"the canvas fills the page's height: {canvas}")

    def test_drag_moves_the_player(self):
        # The finger as the browser gives it: a touch on a phone, the mouse on a computer.
        for device in ("touch", "mouse"):
            with self.subTest(device=device):
                page = self.page
                page.open()
                before = page.wait(lambda p: p["frames"] >= 10 and "self" in p, LOAD_S)
                self.assertFalse(before["started"])
                x, y = WIDTH // 2, HEIGHT // 2
                send = page.touch if device == "touch" else page.mouse
                start, move, end = (("touchStart", "touchMove", "touchEnd") if device == "touch"
                                    else ("mousePressed", "mouseMoved", "mouseReleased"))
                send(start, x, y)
                for step in range(1, 11):  # down the screen: away from the dog
                    time.sleep(0.05)
                    send(move, x, y + 12 * step)
                after = page.wait(lambda p: p["started"] and moved(p["self"], before["self"]) > 1.0,
                                  STEP_S)
                send(end, x, y + 120)
                self.assertTrue(after["started"], after)

    def test_autoplay_match_reaches_a_result(self):
        self.page.open("?autoplay&seed=2")
        # Frames come as fast as SwiftShader draws them, a dozen a second on a busy machine; the
        # game's time runs with the clock all the same.
        self.page.wait(lambda p: p.get("started"), 60)
        end = self.page.wait(lambda p: p.get("ended"), 240, every=0.5)
        self.assertTrue(end["ended"])

    def test_stored_level_survives_a_reload(self):
        page = self.page
        page.open()
        first = page.wait(lambda p: p["frames"] >= 5, LOAD_S)
        self.assertEqual(first["level"], 1, "a fresh profile starts at level 1")
        page.driver.execute_script("Module._hotbone_store_level(7)")
        page.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const look = () => Module.hotboneSavesDurable() ? done(true) : setTimeout(look, 10);
            look();""")
        page.driver.refresh()
        again = page.wait(lambda p: p["frames"] >= 5, LOAD_S)
        self.assertEqual(again["level"], 7, again)

    def test_hidden_tab_pauses_and_showing_it_resumes(self):
        page = self.page
        page.open()
        page.wait(lambda p: p["frames"] >= 5, LOAD_S)
        flip = """
            Object.defineProperty(document, 'hidden', {value: %s, configurable: true});
            Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true});
            document.dispatchEvent(new Event('visibilitychange'));"""
        page.driver.execute_script(flip % ("true", "hidden"))
        page.wait(lambda p: p["paused"], STEP_S)
        page.driver.execute_script(flip % ("false", "visible"))
        page.wait(lambda p: not p["paused"], STEP_S)

    def test_chinese_toast_draws_its_characters(self):
        # The page packs the CJK fallback cut down to the game's own characters. Drawn, two
        # texts of the same characters in another order differ; drawn as the replacement mark
        # (no font has them), they would look the same.
        page = self.page
        page.open()
        page.wait(lambda p: p["frames"] >= 5, LOAD_S)
        game_text = "\u91cd\u65b0\u52a0\u8f7d\u5e7f\u544a"  # the advert reload's toast
        shots = []
        for text in (game_text, game_text[3:] + game_text[:3]):
            page.driver.execute_script(
                "Module.ccall('hotbone_show_toast', null, ['string'], [arguments[0]])", text)
            frames = page.probe()["frames"]
            page.wait(lambda p: p["frames"] >= frames + 3, STEP_S)
            shots.append(self.toast_ink(page.pixels()))
        if os.environ.get("WEB_SHOTS"):
            page.pixels().save(os.path.join(os.environ["WEB_SHOTS"], "toast.png"))
        self.assertGreater(len(shots[0]), 200, "the toast shows white text")
        self.assertGreater(len(shots[0] ^ shots[1]), 200,
                           "the two orders look alike: the characters draw as the replacement")

    @staticmethod
    def toast_ink(image):
        """The white text's pixels inside the toast's pill (centred 190/720 of the width from
        the bottom, 600 x 68 of the same units)."""
        unit = WIDTH / 720
        cx, cy = WIDTH / 2, HEIGHT - 190 * unit
        box = (int(cx - 290 * unit), int(cy - 30 * unit), int(cx + 290 * unit), int(cy + 30 * unit))
        crop = image.crop(box)
        w, h = crop.size
        return {(x, y) for y in range(h) for x in range(w) if min(crop.getpixel((x, y))) > 200}

    def test_frame_time_at_540_by_960(self):
        page = self.page
        page.open()
        page.wait(lambda p: p["frames"] >= 10, LOAD_S)
        t0, p0 = time.monotonic(), page.probe()
        time.sleep(5)
        t1, p1 = time.monotonic(), page.probe()
        FIGURES["frames_per_s"] = round((p1["frames"] - p0["frames"]) / (t1 - t0), 1)
        FIGURES["median_frame_ms"] = p1["frameMs"]
        FIGURES["median_busy_ms"] = p1["busyMs"]
        self.assertGreater(p1["frames"], p0["frames"], "frames go on")


class DevicePixelRatioTest(unittest.TestCase):
    def test_canvas_is_drawn_at_the_device_pixel_ratio(self):
        page = Page(scale=2)
        try:
            page.open()
            page.wait(lambda p: p["frames"] >= 5, LOAD_S)
            w, h, cw, ch = page.driver.execute_script(
                "const c = document.getElementById('canvas');"
                "return [c.width, c.height, c.clientWidth, c.clientHeight];")
            self.assertEqual((w, h), (cw * 2, ch * 2))
        finally:
            page.close()


def serve(seconds=20):
    """scripts/serve-web.sh on a free port (port 0: the system picks one no one holds)."""
    server = subprocess.Popen([os.path.join(ROOT, "scripts/serve-web.sh"), "0"],
                              env={**os.environ, "WEB_SITE": SITE}, stdout=subprocess.PIPE,
                              text=True, preexec_fn=die_with_parent)
    line = ""
    if select.select([server.stdout], [], [], seconds)[0]:
        line = server.stdout.readline()
    found = re.search(r"http://localhost:(\d+)/", line)
    if not found:
        server.kill()
        server.wait()
        sys.exit(f"web_test: the server did not say its address within {seconds} s: {line!r}")
    return server, f"http://localhost:{found.group(1)}/"


def check_tools():
    """The browser and its driver, or a message that says what to install."""
    for tool, package in (("/usr/bin/chromium", "chromium"),
                          ("/usr/bin/chromedriver", "chromium-driver")):
        if not os.access(tool, os.X_OK):
            sys.exit(f"web_test: no {tool}: install {package} (scripts/deps.sh web)")


if __name__ == "__main__":
    if not os.path.isfile(os.path.join(SITE, "index.html")):
        sys.exit(f"web_test: no {SITE}/index.html: run scripts/web.sh first")
    check_tools()
    # A stop signal (a CI timeout, Ctrl-C) ends the run through the finally below, which stops
    # the server; the drivers go with the test that holds them.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("web_test: stopped by a signal"))
    server, BASE = serve()
    try:
        result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    finally:
        server.terminate()
        server.wait()
    sizes = {f: os.path.getsize(os.path.join(SITE, f)) for f in sorted(os.listdir(SITE))}
    FIGURES["files_bytes"] = sizes
    print("figures:", json.dumps(FIGURES))
    if os.environ.get("WEB_FIGURES"):
        with open(os.environ["WEB_FIGURES"], "w") as f:
            json.dump(FIGURES, f, indent=1)
    sys.exit(0 if result.wasSuccessful() else 1)
