"""Figures of the web page in headless Chromium, printed as medians of
repeated runs: the load to the first frame, the bundle's size, the cost of a
frame, and the processor time of a page left alone, beside the Qt editor's
on the same screens in the same run when its build is given.

Usage: page_bench.py SITE_FOLDER [RUNS [WELLORY WELLORY_TOOL]]
"""

import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
from browser import Site, start_chromium, wait_until  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402


def sizes(site):
    files = ["wellory.wasm", "wellory.js"]
    raw = sum(os.path.getsize(os.path.join(site, f)) for f in files)
    packed = 0
    for f in files:
        with open(os.path.join(site, f), "rb") as data:
            packed += len(gzip.compress(data.read(), 9))
    page = sum(os.path.getsize(os.path.join(site, f)) for f in os.listdir(site))
    return raw, packed, page


def frames(d):
    return d.execute_script("return window.welloryStats ? window.welloryStats.frames : 0")


def load_ms(d, url):
    """From the start of navigation to the end of the first frame."""
    d.get(url)
    wait_until(lambda: frames(d) >= 1, what="the first frame")
    return d.execute_script("return window.welloryStats.firstFrameAt")


def frame_costs(d, count):
    start = len(d.execute_script("return window.welloryStats.frameMs"))
    wait_until(lambda: len(d.execute_script("return window.welloryStats.frameMs")) >= start + count,
               timeout=60, what="%d frames" % count)
    return d.execute_script("return window.welloryStats.frameMs.slice(arguments[0])", start)


def task_seconds(d):
    metrics = d.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return {m["name"]: m["value"] for m in metrics}["TaskDuration"]


def process_table():
    """pid -> (parent pid, user + system ticks) of every process."""
    table = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            table[int(pid)] = (int(fields[1]), int(fields[11]) + int(fields[12]))
        except (OSError, IndexError, ValueError):
            continue
    return table


def browser_cpu_seconds(root):
    """User and system time of the browser's processes: everything below the
    driver process that started it."""
    table = process_table()
    total = 0
    for pid, (_, ticks) in table.items():
        at = pid
        while at in table and at != root and at > 1:
            at = table[at][0]
        if at == root:
            total += ticks
    return total / os.sysconf("SC_CLK_TCK")


def idle_cpu(d, seconds):
    """Share of one processor used while the page runs its frames alone:
    the page's main thread, and all of the browser's processes."""
    root = d.service.process.pid
    task0, cpu0, wall0 = task_seconds(d), browser_cpu_seconds(root), time.monotonic()
    time.sleep(seconds)
    task1, cpu1, wall1 = task_seconds(d), browser_cpu_seconds(root), time.monotonic()
    wall = wall1 - wall0
    return (task1 - task0) / wall * 100.0, (cpu1 - cpu0) / wall * 100.0


def hold_home(d, kind):
    """Home: a key of the editor's that changes nothing in the shape view, so
    frames keep running (a still page sleeps) and show the same picture."""
    d.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "rawKeyDown" if kind == "down" else "keyUp",
                                                 "key": "Home", "code": "Home", "windowsVirtualKeyCode": 36})


def open_level_6(d):
    canvas = d.find_element(By.ID, "screen")
    ActionChains(d).move_to_element_with_offset(canvas, 196 - 260, 256 - 325).click().perform()
    wait_until(lambda: d.title == "Wellory : Level 6", what="level 6")


def qt_idle_cpu(wellory, tool, screen, seconds):
    """The Qt editor's processor use on a screen (bench/qt_cpu.py, on a
    private X server): (editor %, X server %)."""
    out = subprocess.run([sys.executable, os.path.join(HERE, "..", "qt_cpu.py"), wellory, tool, str(seconds), screen],
                         check=True, capture_output=True, text=True).stdout.split()
    return float(out[2]), float(out[4])


# The least a page can do that shows a change: a 60 x 60 patch of a canvas as
# large as the editor's picture, put again in an animation frame. What it
# costs is the browser's own share of any page that animates, which no work of
# the editor's can go below. Two rates: every frame, and only when the level
# select's pulsing shade (3..13, one cycle every 2 pi x 100.8 ms) changes, as
# the editor's page hands the canvas nothing for a frame that did not change.
def floor_page(shade):
    return "data:text/html," + urllib.parse.quote(
        "<canvas id=c width=520 height=650></canvas><script>"
        "const c=document.getElementById('c').getContext('2d');"
        "const p=c.createImageData(60,60);let n=0,last=-1;"
        "function f(){n++;const v=" + shade + ";"
        "if(v!==last){last=v;for(let i=0;i<p.data.length;i+=4){p.data[i]=v*20;p.data[i+3]=255}"
        "c.putImageData(p,100,100)}requestAnimationFrame(f)}requestAnimationFrame(f)</script>")


FLOOR_EVERY_FRAME = floor_page("n%11")
FLOOR_PULSE = floor_page("Math.trunc((Math.sin(performance.now()/100.8)+1)*5)")


def print_idle(name, page, qt):
    main_thread = statistics.median(c[0] for c in page)
    browser = statistics.median(c[1] for c in page)
    line = "  %s %.1f %% / %.1f %%" % (name, main_thread, browser)
    if qt:
        editor = statistics.median(c[0] for c in qt)
        with_x = statistics.median(c[0] + c[1] for c in qt)
        line += ("; Qt editor %.1f %% / with its X server %.1f %%; ratio main thread / editor %.2f,"
                 " browser / editor with X server %.2f" % (editor, with_x, main_thread / max(editor, 0.1),
                                                           browser / max(with_x, 0.1)))
    print(line)


def main():
    site = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    qt = sys.argv[3:5] if len(sys.argv) > 4 else None
    raw, packed, page = sizes(site)
    print("bundle (wellory.wasm + wellory.js): %d bytes, %d gzipped; whole site %d bytes" % (raw, packed, page))
    server = Site(site, isolated=True)
    with tempfile.TemporaryDirectory(prefix="wellory-web-bench-") as scratch:
        d = start_chromium(scratch)
        try:
            d.execute_cdp_cmd("Network.enable", {})
            d.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            d.execute_cdp_cmd("Performance.enable", {})
            loads = [load_ms(d, server.url) for _ in range(runs)]
            print("load to the first frame, no cache: median %.1f ms (min %.1f, max %.1f, %d runs)"
                  % (statistics.median(loads), min(loads), max(loads), runs))

            d.get(server.url + "?demo")
            wait_until(lambda: d.title.startswith("Wellory : Level"), what="the level grid")
            grid = [statistics.median(frame_costs(d, 120)) for _ in range(3)]
            grid_cpu = [idle_cpu(d, 3.0) for _ in range(3)]
            open_level_6(d)
            hold_home(d, "down")
            shape = [statistics.median(frame_costs(d, 120)) for _ in range(3)]
            hold_home(d, "up")
            print("frame cost in the browser (core frame, palette conversion, canvas), median of 3 x 120 frames:")
            print("  level select %.3f ms, shape view %.3f ms" % (statistics.median(grid), statistics.median(shape)))

            wait_until(lambda: d.execute_script("return window.welloryStats.sleeping === true"),
                       what="the still shape view to sleep")
            shape_cpu = [idle_cpu(d, 3.0) for _ in range(3)]
            d.get(server.url)
            wait_until(lambda: frames(d) > 5, what="the start-up animation")
            attract_cpu = [idle_cpu(d, 3.0) for _ in range(3)]
            floor_cpu = {}
            for name, url in (("every", FLOOR_EVERY_FRAME), ("pulse", FLOOR_PULSE)):
                d.get(url)
                time.sleep(1.0)
                floor_cpu[name] = [idle_cpu(d, 3.0) for _ in range(3)]
            qt_cpu = {}
            if qt:
                # The browser shows an empty page meanwhile.
                d.get("about:blank")
                for screen in ("still", "grid", "attract"):
                    qt_cpu[screen] = [qt_idle_cpu(*qt, screen, 3.0) for _ in range(3)]
            print("processor use of a page left alone, median of 3 x 3 s (page main thread / whole browser):")
            for name, cpu, screen in (("still shape view", shape_cpu, "still"), ("level select", grid_cpu, "grid"),
                                      ("start-up animation", attract_cpu, "attract")):
                print_idle(name, cpu, qt_cpu.get(screen))
            print_idle("a page that only changes a 60 x 60 patch each frame (the browser's floor)",
                       floor_cpu["every"], qt_cpu.get("grid"))
            print_idle("the same patch changed only with the pulsing box's shade (the level select's floor)",
                       floor_cpu["pulse"], qt_cpu.get("grid"))
        finally:
            d.quit()
            server.close()


if __name__ == "__main__":
    main()
