"""Idle CPU of both Windows builds under Wine: the editor on the demo file in
a Wine virtual desktop on a private X server, left alone in the level select
screen and then in the shape view of level 6 (one click), the processor time
of wellory.exe (and of the X server) counted over a span. Each build runs
RUNS times; prints the medians and the ratio of the 32-bit build to the
64-bit one.

    python3 bench/win32_idle.py BUILD_WIN64 BUILD_WIN32 WELLORY_TOOL [SECONDS [RUNS]]

BUILD_* are the folders holding wellory.exe (build-win64/src/platform/win32).
Not a test: figures depend on the machine; see docs/benchmarks.md."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
from harness import Desktop, dark_rows, wait_until  # noqa: E402
from win32_smoke_test import ticks, wine_editor_pid as editor_pid  # noqa: E402


def wine(env, *argv, timeout=180):
    subprocess.run(list(argv), env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=timeout)


def percent(pids, span):
    hz = os.sysconf("SC_CLK_TCK")
    before = [ticks(pid) for pid in pids]
    time.sleep(span)
    return [100.0 * (ticks(pid) - b) / hz / span for pid, b in zip(pids, before)]


def measure(build_dir, tool, span):
    with tempfile.TemporaryDirectory() as scratch, \
            Desktop(scratch, window_manager=False, key_repeat=None) as desktop:
        env = desktop.env
        env.update(WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        for setting in ("WINEARCH", "WINESERVER", "WINELOADER"):
            env.pop(setting, None)
        try:
            wine(env, "wineboot", "-i")
            wine(env, "wineserver", "-w", timeout=60)
            run = os.path.join(scratch, "run")
            os.makedirs(run)
            shutil.copy(os.path.join(build_dir, "wellory.exe"), run)
            subprocess.run([tool, "demo", os.path.join(run, "demo.118")], check=True,
                           stdout=subprocess.DEVNULL)
            desktop.start(["wine", "explorer", "/desktop=idle,1024x768", "wellory.exe",
                           "demo.118"], log="wine.log", cwd=run)
            window = wait_until(lambda: desktop.window(r"^Wellory"), timeout=40, what="the editor")
            pid = wait_until(lambda: editor_pid(env["WINEPREFIX"]), what="wellory.exe")
            x, y, w, h = desktop.geometry(window)
            top = wait_until(lambda: dark_rows(desktop.screenshot(box=(x, y, w, h))),
                             what="the picture")[0]
            time.sleep(1)
            select = percent([pid, desktop.server.pid], span)
            border = (w - 520) // 2
            desktop.move(x + border + 196, y + top + 256)
            wait_until(lambda: desktop.title(window) == "Wellory : Level 6",
                       what="level 6 hovered")
            desktop.click()
            time.sleep(1)
            shape = percent([pid, desktop.server.pid], span)
            return select, shape
        finally:
            wine(env, "wineserver", "-k", timeout=20)


def main():
    win64, win32, tool = (os.path.abspath(a) for a in sys.argv[1:4])
    span = float(sys.argv[4]) if len(sys.argv) > 4 else 5
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    medians = {}
    for label, build in (("win64", win64), ("win32", win32)):
        results = [measure(build, tool, span) for _ in range(runs)]
        for i, mode in enumerate(("level_select", "shape_view")):
            editor = statistics.median(r[i][0] for r in results)
            xserver = statistics.median(r[i][1] for r in results)
            medians[(label, mode)] = editor
            print("win32_idle %s %s editor_percent %.2f xserver_percent %.2f runs %d seconds %.0f"
                  % (label, mode, editor, xserver, runs, span), flush=True)
    for mode in ("level_select", "shape_view"):
        base = medians[("win64", mode)]
        ratio = medians[("win32", mode)] / base if base > 0 else float("nan")
        print("win32_idle ratio win32/win64 %s %.2f" % (mode, ratio))


main()
