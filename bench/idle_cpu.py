"""Idle CPU of the desktop editors, side by side in one run: each build on the
demo file on a private X server, left alone in the level select screen with
level 1 hovered (its box pulses, so the picture changes every frame) and then
in the shape view of level 6 (one click; the picture stays still). The
processor time of the editor's process (and of the X server) is counted over
a span. A Windows build runs under Wine in a virtual desktop, the Qt editor
on the bare X server.

    python3 bench/idle_cpu.py WELLORY_TOOL LABEL=PATH... [--seconds S] [--runs N]

PATH is a folder holding wellory.exe (a Windows build, e.g.
build-win64/src/platform/win32) or the Qt editor's program. The builds take
turns, run after run, so that a change in the machine's load falls on all of
them alike. Prints each label's medians per mode, then the ratio of every
label to every label before it. Not a test: figures depend on the machine;
see docs/benchmarks.md."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
from harness import Desktop, dark_rows, wait_until  # noqa: E402
from win32_smoke_test import ticks, wine_editor_pid  # noqa: E402

MODES = ("level_select", "shape_view")


def wine(env, *argv, timeout=180):
    subprocess.run(list(argv), env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=timeout)


def percent(pids, span):
    hz = os.sysconf("SC_CLK_TCK")
    before = [ticks(pid) for pid in pids]
    time.sleep(span)
    return [100.0 * (ticks(pid) - b) / hz / span for pid, b in zip(pids, before)]


def hover(desktop, window, level, x, y):
    """The pointer on a level's cell of the grid, x and y the picture's corner."""
    desktop.move(x + 128 * ((level - 1) % 4) + 68, y + 128 * ((level - 1) // 4) + 128)
    wait_until(lambda: desktop.title(window) == "Wellory : Level %d" % level,
               what="level %d hovered" % level)


def both_modes(desktop, window, pid, span):
    x, y, w, h = desktop.geometry(window)
    top = wait_until(lambda: dark_rows(desktop.screenshot(box=(x, y, w, h))),
                     what="the picture")[0]
    left = x + (w - 520) // 2 if w > 520 else x
    hover(desktop, window, 1, left, y + top)
    time.sleep(1)
    select = percent([pid, desktop.server.pid], span)
    hover(desktop, window, 6, left, y + top)
    desktop.click()
    time.sleep(1)
    shape = percent([pid, desktop.server.pid], span)
    return select, shape


def measure_wine(build_dir, tool, span):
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
            pid = wait_until(lambda: wine_editor_pid(env["WINEPREFIX"]), what="wellory.exe")
            return both_modes(desktop, window, pid, span)
        finally:
            wine(env, "wineserver", "-k", timeout=20)


def measure_qt(program, tool, span):
    with tempfile.TemporaryDirectory() as scratch, \
            Desktop(scratch, window_manager=False, key_repeat=None) as desktop:
        demo = os.path.join(scratch, "demo.118")
        subprocess.run([tool, "demo", demo], check=True, stdout=subprocess.DEVNULL)
        app = desktop.start([program, demo])
        window = wait_until(lambda: desktop.window("^Wellory", app.pid), what="the editor")
        desktop.focus(window)
        return both_modes(desktop, window, app.pid, span)


def main():
    parser = argparse.ArgumentParser(description="Idle CPU of the desktop editors")
    parser.add_argument("tool")
    parser.add_argument("builds", nargs="+", metavar="LABEL=PATH")
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    builds = []
    for build in args.builds:
        label, _, path = build.partition("=")
        builds.append((label, os.path.abspath(path)))
    results = {label: [] for label, _ in builds}
    for _ in range(args.runs):
        for label, path in builds:
            if os.path.isdir(path):
                results[label].append(measure_wine(path, tool, args.seconds))
            else:
                results[label].append(measure_qt(path, tool, args.seconds))
    medians = {}
    for label, _ in builds:
        for i, mode in enumerate(MODES):
            editor = statistics.median(r[i][0] for r in results[label])
            xserver = statistics.median(r[i][1] for r in results[label])
            medians[(label, mode)] = editor
            print("idle_cpu %s %s editor_percent %.2f xserver_percent %.2f runs %d seconds %.0f"
                  % (label, mode, editor, xserver, args.runs, args.seconds), flush=True)
    for mode in MODES:
        for j, (label, _) in enumerate(builds):
            for base, _ in builds[:j]:
                b = medians[(base, mode)]
                ratio = medians[(label, mode)] / b if b > 0 else float("nan")
                print("idle_cpu ratio %s/%s %s %.2f" % (label, base, mode, ratio))


main()
