"""wellory.exe under Wine on a private X server, driven as a hand drives it.

    python3 tests/window/win32_smoke_test.py LABEL BUILD_DIR WELLORY_TOOL

LABEL names the run in its messages (win64, win32); BUILD_DIR holds
wellory.exe and wellory_win32_tests.exe; WELLORY_TOOL is the Linux tool
(it writes the demo ROM and renders what the editor must show).

It runs the front end's own tests, then starts the editor in a Wine virtual
desktop on a demo ROM with a Japanese name given on the command line,
checks the level grid, that the thread idles between frames, and that a
clicked level shows as wellory-tool renders it. Then, on a keyboard that
repeats held keys: a menu item chosen with Alt and its letters, the last one
held, gives the frame of the command alone; Z held past the repeat delay
turns the shape once; an arrow held a second moves it once per frame; a name
with a Euro sign typed into the real Save dialog saves exactly that file.
Last, Alt+F4 and "Exit Wellory?" end the program. Screenshots and logs stay
in BUILD_DIR/smoke; the Wine prefix there is removed at the end."""

import contextlib
import fcntl
import os
import shutil
import subprocess
import sys
import time

from PIL import Image

from harness import (Desktop, WindowTestFailure, colour_count, differing_pixels, fail, main,
                     wait_until)

WIDTH, HEIGHT = 520, 650
# Repeats slow enough that an arrow acting on repeats instead of frames
# (5 a second) cannot pass for one acting every frame.
REPEAT_DELAY_MS, REPEATS_PER_SECOND = 250, 5
REFRESH_HZ = 60  # Wine's display on Xvfb; the pacer never runs faster


class WineEditor:
    def __init__(self, desktop, label, build_dir, tool):
        self.desktop, self.label, self.tool = desktop, label, tool
        self.build_dir = build_dir
        self.run_dir = os.path.join(desktop.scratch, "run")
        self.refs = os.path.join(desktop.scratch, "ref")
        os.makedirs(self.run_dir)
        os.makedirs(self.refs)
        desktop.env.update(WINEDEBUG="-all", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                           # No Mono or Gecko prompt, no menu entries written.
                           WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        for setting in ("WINEARCH", "WINESERVER", "WINELOADER"):
            desktop.env.pop(setting, None)

    def log(self, message):
        print("[win32-smoke %s] %s" % (self.label, message), flush=True)

    def wine(self, *argv, timeout, log):
        with open(os.path.join(self.desktop.scratch, log), "wb") as out:
            return subprocess.run(list(argv), env=self.desktop.env, stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=out, timeout=timeout).returncode

    def make_prefix(self):
        started = time.monotonic()
        self.wine("wineboot", "-i", timeout=180, log="wineboot.log")
        self.wine("wineserver", "-w", timeout=60, log="wineserver.log")
        if not os.path.exists(os.path.join(self.desktop.env["WINEPREFIX"], "system.reg")):
            fail("wineboot made no prefix")
        self.log("prefix made in %.0f s" % (time.monotonic() - started))

    def stop_wine(self):
        if os.path.isdir(self.desktop.env["WINEPREFIX"]):
            for flag in ("-k", "-w"):
                try:
                    self.wine("wineserver", flag, timeout=20, log="wineserver.log")
                except subprocess.TimeoutExpired:
                    pass
            # About 1 GB; nothing in it is needed to read a failure.
            shutil.rmtree(self.desktop.env["WINEPREFIX"], ignore_errors=True)

    def front_end_tests(self):
        # In a virtual desktop, where closing a window does not stall; the
        # desktop does not pass the exit status on, so the closing line decides.
        with unwritable_saves(self.desktop.scratch, self.log) as targets:
            self.desktop.env.update(targets)
            try:
                self.wine("wine", "explorer", "/desktop=tests,1024x768",
                          os.path.join(self.build_dir, "wellory_win32_tests.exe"),
                          timeout=120, log="frontend-tests.log")
            finally:
                for variable in targets:
                    self.desktop.env.pop(variable)
        with open(os.path.join(self.desktop.scratch, "frontend-tests.log"), errors="replace") as log:
            text = log.read()
        summary = [line for line in text.splitlines() if " passed, " in line and " failed" in line]
        if not summary or not summary[-1].endswith(" 0 failed"):
            print(text)
            fail("the front end's own tests")
        self.log(summary[-1])

    def replay(self, name, lines):
        script = os.path.join(self.refs, name + ".replay")
        with open(script, "w") as out:
            out.write("\n".join(lines) + "\n")
        subprocess.run([self.tool, "replay", script], check=True, stdout=subprocess.DEVNULL)

    def reference(self, name):
        return Image.open(os.path.join(self.refs, name + ".png")).convert("RGB")

    def start(self, rom_name):
        shutil.copy(os.path.join(self.build_dir, "wellory.exe"), self.run_dir)
        subprocess.run([self.tool, "demo", os.path.join(self.run_dir, rom_name)], check=True,
                       stdout=subprocess.DEVNULL)
        self.rom = rom_name
        self.process = self.desktop.start(["wine", "explorer", "/desktop=smoke,1024x768",
                                           "wellory.exe", rom_name], log="wine.log",
                                          cwd=self.run_dir)
        self.window = wait_until(lambda: self.desktop.window(r"^Wellory( : Level [0-9]+)?$"),
                                 timeout=90, what="a Wellory window")
        # The X window holds the whole window with the frame Wine draws; the
        # client area has equal side and bottom borders, and the status bar
        # at its bottom, under the picture (whose last rows are black).
        x, y, w, h = wait_until(lambda: self.complete_geometry(), what="the window's frame")
        border = (w - WIDTH) // 2
        bottom = wait_until(lambda: self.picture_bottom(x, y, w, h, border),
                            what="the status bar under the picture")
        self.client = (x + border, y + bottom - HEIGHT, WIDTH, HEIGHT)
        self.log("window %dx%d at %d,%d; client at %d,%d" % (w, h, x, y, *self.client[:2]))

    def picture_bottom(self, x, y, w, h, border):
        """The row under the picture, from the window's top: the first row,
        going up from the bottom border through the status bar, that is black."""
        shot = self.desktop.screenshot(box=(x, y, w, h))
        for row in range(h - border - 1, h - border - 80, -1):
            if shot.getpixel((border + 2, row)) == (0, 0, 0):
                return row + 1 if row + 1 < h - border else None
        return None

    def complete_geometry(self):
        geometry = self.desktop.geometry(self.window)
        return geometry if geometry[2] > WIDTH and geometry[3] > HEIGHT else None

    def shot(self, name=None):
        return self.desktop.screenshot(name and name + ".png", box=self.client)

    def settled_shot(self, name):
        """The client area once two screenshots in a row agree (the frame
        after the last change has been drawn)."""
        shots = [self.shot(name)]

        def same_twice():
            shots.append(self.shot(name))
            return differing_pixels(shots[-2], shots[-1]) == 0 and shots[-1]

        return wait_until(same_twice, what=name + " to settle")

    def shows(self, expected, name, timeout=10):
        last = [None]

        def same():
            last[0] = differing_pixels(self.shot(name), expected)
            return last[0] == 0

        try:
            wait_until(same, timeout=timeout, what=name)
        except AssertionError:
            fail("%s: %d pixels differ from the expected frame" % (name, last[0]))

    def windows_shown(self):
        return len(self.desktop.windows())

    def pid(self):
        return wine_editor_pid(self.desktop.env["WINEPREFIX"])


def windows_path(path):
    """The path as Wine's drive Z: (the Linux root) names it."""
    return "Z:" + path.replace("/", "\\")


def quietly(*argv):
    """Runs a command; its error text, or None when it succeeded."""
    done = subprocess.run(list(argv), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=20)
    return None if done.returncode == 0 else "%s: %s" % (argv[0], done.stdout.decode().strip())


@contextlib.contextmanager
def unwritable_saves(scratch, log):
    """Targets for saves that must fail, as the front end's tests read them
    from the environment: a new and an existing file on a read-only tmpfs
    and a file marked immutable. What this machine cannot set up (mounting
    needs root; chattr a file system that keeps the flag) is left out and
    said in the log; all is undone afterwards."""
    targets, mounted, immutable = {}, None, None
    try:
        folder = os.path.join(scratch, "read-only")
        os.makedirs(folder)
        problem = "mounting needs root" if os.geteuid() != 0 else \
            quietly("mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", folder)
        if problem is None:
            mounted = folder
            with open(os.path.join(folder, "existing.118"), "wb") as out:
                out.write(bytes(2048))
            problem = quietly("mount", "-o", "remount,ro", folder)
        if problem is None:
            targets["WELLORY_TEST_READ_ONLY_NEW"] = windows_path(os.path.join(folder, "new.118"))
            targets["WELLORY_TEST_READ_ONLY_EXISTING"] = windows_path(
                os.path.join(folder, "existing.118"))
        else:
            log("no read-only file system for the failed saves: %s" % problem)
        path = os.path.join(scratch, "immutable.118")
        with open(path, "wb") as out:
            out.write(bytes(2048))
        problem = quietly("chattr", "+i", path)
        if problem is None:
            immutable = path
            targets["WELLORY_TEST_IMMUTABLE"] = windows_path(path)
        else:
            log("no immutable file for the failed save: %s" % problem)
        yield targets
    finally:
        if immutable:
            quietly("chattr", "-i", immutable)
        if mounted:
            quietly("umount", mounted)


def wine_editor_pid(prefix):
    """The process of that Wine prefix whose command line names wellory.exe."""
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                cmdline = f.read().replace(b"\0", b" ")
            with open("/proc/%s/environ" % entry, "rb") as f:
                environ = f.read().split(b"\0")
        except (OSError, ValueError):
            continue
        if b"wellory.exe" in cmdline and b"explorer" not in cmdline and \
                ("WINEPREFIX=" + prefix).encode() in environ:
            return int(entry)
    return None


def ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def check_grid(editor):
    grid = wait_until(lambda: (lambda shot: colour_count(shot, (64, 64, 64)) > 2000 and shot)(
        editor.shot("grid")), what="the level grid")
    grey, blue = colour_count(grid, (64, 64, 64)), colour_count(grid, (0, 0, 240))
    editor.log("grid: %d pixels of index 116, %d of index 63" % (grey, blue))
    if grey <= 2000 or blue <= 500:
        fail("the grid lines (index 116) or the level outlines (index 63) are missing")
    # The grid's corners sit where the frame puts them.
    for point in ((4, 300), (516, 300), (200, 64), (200, 576)):
        if grid.getpixel(point) != (64, 64, 64):
            fail("grid line missing at %s: client misplaced?" % (point,))


def check_idle(editor):
    pid = editor.pid()
    if pid is None:
        editor.log("could not find the process to measure its CPU use")
        return
    before = ticks(pid)
    time.sleep(2)  # the span measured
    cpu = (ticks(pid) - before) * 100 // (2 * os.sysconf("SC_CLK_TCK"))
    editor.log("CPU use in the level select screen: %d%% of one core" % cpu)
    if cpu >= 50:
        fail("the frame loop does not idle (%d%% CPU)" % cpu)


def open_level_6(editor):
    desktop = editor.desktop
    x, y = editor.client[0] + 196, editor.client[1] + 256

    def hovered():
        # Wine may miss a pointer that arrives before its window is ready.
        desktop.move(x + 1, y)
        desktop.move(x, y)
        return desktop.title(editor.window) == "Wellory : Level 6"

    wait_until(hovered, what="the title Wellory : Level 6", interval=0.1)
    desktop.click()
    expected = os.path.join(editor.refs, "level6.png")
    subprocess.run([editor.tool, "render", os.path.join(editor.run_dir, editor.rom), "--level", "6",
                    "--out", expected], check=True, stdout=subprocess.DEVNULL)
    editor.shows(Image.open(expected).convert("RGB"), "level6")


def reference_frames(editor):
    """What the keys must give, from the headless editor: level 6 opened as
    above, then each command or key alone; right-N after N frames of Right."""
    rom = os.path.join(editor.run_dir, editor.rom)
    editor.prefix = ['answer open "%s"' % rom, "command LoadRom", "frame", "mouse move 196 256",
                     "mouse ldown 196 256", "frame", "mouse lup 196 256", "frame",
                     "mouse ldown 196 256", "frame", "mouse lup 196 256", "frame 3",
                     "command TwoAxisMirror", "frame 2", "dump frame %s/mirror.png" % editor.refs,
                     "key down Z", "frame", "key up Z", "frame 2",
                     "dump frame %s/turned.png" % editor.refs, "key down RIGHT"]
    lines = list(editor.prefix)
    for n in range(0, 151):
        lines += ["frame", "dump frame %s/right-%d.png" % (editor.refs, n)]
    editor.replay("keys", lines)


def check_keys(editor):
    desktop = editor.desktop
    desktop.focus(editor.window)
    # Tools > Kaleidoscope > 2-Axis Mirror from the keyboard, X held 200 ms as
    # a hand holds it: the letters act in the menu only.
    base = editor.windows_shown()
    desktop.alt("t", "k", opened=lambda n: editor.windows_shown() >= base + n)
    wait_until(lambda: editor.windows_shown() >= base + 2, what="the Kaleidoscope menu")
    desktop.hold("x", 0.2)
    editor.shows(editor.reference("mirror"), "mirror")
    # Z held past the repeat delay is one press: one turn.
    desktop.hold("z", 1.0)
    editor.shows(editor.reference("turned"), "turned")
    # An arrow held a second moves the shape on every frame, repeats or not.
    held = desktop.hold("Right", 1.0)
    moves = [None]

    def matched():
        moved = editor.settled_shot("moved")
        moves[0] = next((n for n in range(151)
                         if differing_pixels(moved, editor.reference("right-%d" % n)) == 0), None)
        return moves[0] is not None

    wait_until(matched, what="a frame of a whole number of moves")
    editor.log("Right held %.2f s: %d moves" % (held, moves[0]))
    # More than three times the repeats, no more than the refresh allows.
    if not 3 * REPEATS_PER_SECOND * held <= moves[0] <= 1.1 * REFRESH_HZ * held + 3:
        fail("Right held %.2f s moved the shape %d times, not once per frame" % (held, moves[0]))
    return moves[0]


def check_save(editor, moves):
    desktop = editor.desktop
    saved = "aud_save_€.118"
    base = editor.windows_shown()
    desktop.key("alt+f")
    wait_until(lambda: editor.windows_shown() > base, what="the File menu")
    desktop.hold("s", 0.15)
    dialog = wait_until(lambda: desktop.window("^Save ROM 118 File$"), timeout=15,
                        what='the "Save ROM 118 File" dialog')
    # Wine on a busy machine now and then leaves the keyboard with the main
    # window when the dialog opens; a user would click the dialog, and so
    # does the test (said in the log), rather than fail on Wine's focus.
    try:
        wait_until(lambda: desktop.active() == dialog, timeout=3,
                   what="the Save dialog to take the keyboard")
    except WindowTestFailure:
        editor.log("the Save dialog opened without the keyboard; given it as a click would")
        desktop.focus(dialog)
        wait_until(lambda: desktop.active() == dialog, what="the Save dialog to take the keyboard")
    desktop.type(saved, delay_ms=60)
    desktop.key("Return")
    path = os.path.join(editor.run_dir, saved)
    wait_until(lambda: os.path.exists(path), what="a file named " + saved)
    expected = os.path.join(editor.refs, "saved.118")
    editor.replay("save", editor.prefix + ["frame %d" % moves, "key up RIGHT",
                                            "answer save " + expected, "command SaveRom"])
    # The file is complete once the dialog has gone and the write is over.
    wait_until(lambda: open(path, "rb").read() == open(expected, "rb").read(),
               what=saved + " to hold exactly the image")
    editor.shows(editor.reference("right-%d" % moves), "after-save")
    editor.log("saved %s through the Save dialog" % saved)


def check_exit(editor):
    desktop = editor.desktop
    pid = editor.pid()
    x, y = editor.client[:2]
    desktop.move(x + 260, y + 600)
    desktop.key("alt+F4")
    box = wait_until(lambda: desktop.window("^Wellory$"), timeout=15,
                     what='Alt+F4 to ask "Exit Wellory?"')
    desktop.screenshot("exit-question.png")
    desktop.focus(box)
    desktop.key("Return")
    try:
        editor.process.wait(10)
    except subprocess.TimeoutExpired:
        fail("the program did not end after OK")
    if pid is not None:
        wait_until(lambda: not os.path.exists("/proc/%d" % pid) or
                   open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()[0] == "Z",
                   what="wellory.exe to end")


def run_wine_test(name, steps, window_manager=False, key_repeat=(250, 30)):
    """A test of wellory.exe under Wine, as each one runs: LABEL BUILD_DIR
    WELLORY_TOOL from the command line, one run at a time per build folder,
    its screenshots and logs in BUILD_DIR/NAME, a fresh Wine prefix there,
    removed at the end; steps(editor) does the rest."""
    label, build_dir, tool = sys.argv[1:4]
    build_dir, tool = os.path.abspath(build_dir), os.path.abspath(tool)
    scratch = os.path.join(build_dir, name)
    lock = open(os.path.join(build_dir, name + ".lock"), "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    shutil.rmtree(scratch, ignore_errors=True)
    started = time.monotonic()
    with Desktop(scratch, window_manager=window_manager, key_repeat=key_repeat) as desktop:
        editor = WineEditor(desktop, label, build_dir, tool)
        try:
            editor.make_prefix()
            steps(editor)
        except BaseException:
            desktop.screenshot("failure.png")
            raise
        finally:
            editor.stop_wine()
    editor.log("passed in %.0f s" % (time.monotonic() - started))


def smoke(editor):
    editor.front_end_tests()
    editor.start("デモ.118")  # "demo" in Japanese
    check_grid(editor)
    check_idle(editor)
    open_level_6(editor)
    reference_frames(editor)
    moves = check_keys(editor)
    check_save(editor, moves)
    check_exit(editor)


# The ROM set round trip borrows the editor and its steps.
if __name__ == "__main__":
    main(lambda: run_wine_test("smoke", smoke, key_repeat=(REPEAT_DELAY_MS, REPEATS_PER_SECOND)))
