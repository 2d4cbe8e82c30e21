"""CPU use of the editor window in the shape view: starts the editor on the
demo file on a private virtual X server, opens level 6 with a click and
counts the processor time the editor (and the X server) take over a span.

    python3 bench/qt_cpu.py WELLORY WELLORY_TOOL [SECONDS [moving|grid|attract]]

With "moving" the Right and Left arrows are held by turns, a second each,
through the span, so that the shape moves and the picture changes in every
frame. With "grid" the span is spent on the level select screen with level 6
hovered (its box pulses), with "attract" on the start-up animation of an
editor started without a file: screens that change in every frame. Prints one line: "qt_cpu editor_percent X xserver_percent Y seconds S
fps F" (F: the frames the editor ran a second over the span, by its own
count). WELLORY_PERF_RECORD=FILE records a profile of the span with perf."""

import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
from harness import Desktop, dark_rows, differing_pixels, fail, wait_until  # noqa: E402


def ticks(pid):
    """User + system clock ticks of the process."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def measure(desktop, wellory, tool, span, screen):
    moving = screen == "moving"
    demo = os.path.join(desktop.scratch, "demo.118")
    subprocess.run([tool, "demo", demo], check=True, stdout=subprocess.DEVNULL)
    files = [] if screen == "attract" else [demo]
    app = desktop.start([wellory, *files], env={"WELLORY_MEASURE_FRAMES": "1000"})
    window = wait_until(lambda: desktop.window("^Wellory", app.pid), what="the editor's window")
    desktop.focus(window)
    x, y, w, h = desktop.geometry(window)
    top = wait_until(lambda: dark_rows(desktop.screenshot(box=(x, y, w, h))), what="the picture")[0]
    if screen != "attract":
        desktop.move(x + 128 + 68, y + top + 128 + 128)
        wait_until(lambda: desktop.title(window) == "Wellory : Level 6", what="level 6 hovered")
    if screen in ("still", "moving"):
        desktop.click()
    time.sleep(1)  # the screen settles before the span
    hz = os.sysconf("SC_CLK_TCK")
    a0, x0, t0 = ticks(app.pid), ticks(desktop.server.pid), time.time()
    perf = None
    if os.environ.get("WELLORY_PERF_RECORD"):
        perf = subprocess.Popen(["perf", "record", "-g", "-p", str(app.pid), "-o",
                                 os.environ["WELLORY_PERF_RECORD"], "--", "sleep", str(span)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if moving:
        for second in range(int(span)):
            desktop.hold("Right" if second % 2 == 0 else "Left", 1)
    else:
        time.sleep(span)
    if perf:
        perf.wait()
    a1, x1, t1 = ticks(app.pid), ticks(desktop.server.pid), time.time()
    if moving:
        # The arrows did reach the editor: half a second more of Right moves
        # the shape on the screen.
        before = desktop.screenshot(box=(x, y, w, h))
        desktop.hold("Right", 0.5)
        changed = lambda: differing_pixels(before, desktop.screenshot(box=(x, y, w, h))) > 100
        wait_until(changed, timeout=5, what="the held arrows to move the shape")
    with open(app.log_path) as log:
        counts = [(int(n), int(us) / 1e6) for n, us in re.findall(r"^frames (\d+) at_us (\d+)$",
                                                                    log.read(), re.M)]
    inside = [(n, t) for n, t in counts if t0 <= t <= t1]
    fps = ("%.2f" % ((inside[-1][0] - inside[0][0]) / (inside[-1][1] - inside[0][1]))
           if len(inside) > 1 else "nan")
    s = t1 - t0
    print("qt_cpu editor_percent %.2f xserver_percent %.2f seconds %.2f fps %s"
          % (100 * (a1 - a0) / hz / s, 100 * (x1 - x0) / hz / s, s, fps))


def main():
    wellory, tool = sys.argv[1:3]
    span = float(sys.argv[3]) if len(sys.argv) > 3 else 10
    screen = sys.argv[4] if len(sys.argv) > 4 else "still"
    if screen not in ("still", "moving", "grid", "attract"):
        fail("no screen %r: still, moving, grid or attract" % screen)
    with tempfile.TemporaryDirectory() as scratch, \
            Desktop(scratch, window_manager=False) as desktop:
        measure(desktop, os.path.abspath(wellory), os.path.abspath(tool), span, screen)


try:
    main()
except AssertionError as failure:
    print("qt_cpu: %s" % failure, file=sys.stderr)
    sys.exit(1)
