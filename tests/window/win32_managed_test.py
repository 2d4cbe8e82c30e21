"""wellory.exe in Wine's normal mode: its window is an X window that Openbox
frames and sizes, on a private X server. The window manager resizes the
window itself, so the editor gets WM_SIZE alone, never WM_SIZING.

    python3 tests/window/win32_managed_test.py LABEL BUILD_DIR WELLORY_TOOL

First the front end's own cases of the status bar and of sizing without
WM_SIZING run in a managed window. Then the editor, on the demo file with
level 6 open, has its window's edges dragged with the mouse through
Openbox's frame, as a hand drags them: while the button is held the window
keeps the size the manager gave it, the picture fits inside and all the
rest above the status bar is colour 0 (no piece of an earlier, larger
frame); once let go the window settles to the picture's proportion, which
then shows the level as wellory-tool renders it at that scale, and the
status bar stays under the picture. Screenshots and logs stay in
BUILD_DIR/managed; the Wine prefix there is removed at the end."""

import os
import shutil
import subprocess
import time

from PIL import Image

from harness import differing_pixels, fail, main, wait_until
from win32_smoke_test import HEIGHT, WIDTH, run_wine_test

CASES = ["StatusBarShowsTheCoreText", "SizedWithoutWmSizing"]


def front_end_cases(editor):
    """The front end's own cases, in a window Openbox manages."""
    code = editor.wine("wine", os.path.join(editor.build_dir, "wellory_win32_tests.exe"), *CASES,
                       timeout=120, log="managed-cases.log")
    with open(os.path.join(editor.desktop.scratch, "managed-cases.log"), errors="replace") as log:
        text = log.read()
    if code != 0 or "%d passed, 0 failed" % len(CASES) not in text:
        print(text)
        fail("the front end's cases in a managed window")
    editor.log("managed window: %s" % ", ".join(CASES))


class Managed:
    """The editor's window as Openbox frames it: the X window holds the menu
    bar, the picture and the status bar; `chrome` is the height of the two bars."""

    def __init__(self, editor):
        self.editor, self.desktop = editor, editor.desktop
        run = editor.run_dir
        shutil.copy(os.path.join(editor.build_dir, "wellory.exe"), run)
        self.rom = os.path.join(run, "demo.118")
        subprocess.run([editor.tool, "demo", self.rom], check=True, stdout=subprocess.DEVNULL)
        editor.process = self.desktop.start(["wine", "wellory.exe", "demo.118"], log="wine.log",
                                            cwd=run)
        self.window = wait_until(lambda: self.desktop.window(r"^Wellory"), timeout=90,
                                 what="the editor's window")
        wait_until(lambda: self.desktop.framed(self.window), what="Openbox to frame the window")
        _, _, w, h = wait_until(lambda: self.settled(), what="the window at its full size")
        if w != WIDTH:
            fail("the window is %d wide at start" % w)
        self.menu = self.picture_top()
        self.chrome = h - HEIGHT
        editor.log("managed window %dx%d, menu bar %d, status bar %d"
                   % (w, h, self.menu, self.chrome - self.menu))

    def settled(self):
        """The window's area once it has kept one size for half a second."""
        sizes = []

        def steady():
            sizes.append(self.desktop.geometry(self.window))
            return sizes[-1] if len(sizes) > 5 and len(set(sizes[-6:])) == 1 else None

        return wait_until(steady, what="the window's size to settle", interval=0.1)

    def picture_top(self):
        """The first black row under the menu bar, from the window's top."""
        x, y, w, h = self.desktop.geometry(self.window)
        shot = self.desktop.screenshot(box=(x, y, w, h))
        return next(row for row in range(h) if shot.getpixel((2, row)) == (0, 0, 0))

    def picture_area(self, name):
        """The part of the window between the bars, as a screenshot."""
        x, y, w, h = self.desktop.geometry(self.window)
        return self.desktop.screenshot(name + ".png",
                                       box=(x, y + self.menu, w, h - self.chrome))

    def open_level_6(self):
        x, y, _, _ = self.desktop.geometry(self.window)
        target = (x + 196, y + self.menu + 256)

        def hovered():
            self.desktop.move(target[0] + 1, target[1])
            self.desktop.move(*target)
            return self.desktop.title(self.window) == "Wellory : Level 6"

        wait_until(hovered, what="the title Wellory : Level 6", interval=0.1)
        self.desktop.click()
        self.shows_level_6(1.0, "level6")

    def shows_level_6(self, scale, name):
        path = os.path.join(self.editor.refs, name + "-render.png")
        argv = [self.editor.tool, "render", self.rom, "--level", "6", "--out", path]
        if scale != 1.0:
            argv += ["--scale", repr(scale)]
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
        render = Image.open(path).convert("RGB")
        last = [None]

        def same():
            area = self.picture_area(name)
            last[0] = differing_pixels(area, render.crop((0, 0) + area.size))
            return last[0] == 0

        try:
            wait_until(same, what=name)
        except AssertionError:
            fail("%s: %d pixels differ from the level as rendered" % (name, last[0]))

    def frame_at(self, width, size):
        """The level-6 frame for a picture `width` wide, in an area of that
        size, colour 0 where the frame does not reach."""
        path = os.path.join(self.editor.refs, "fitted-%d.png" % width)
        subprocess.run([self.editor.tool, "render", self.rom, "--level", "6", "--out", path,
                        "--scale", repr(width / 520.0)], check=True, stdout=subprocess.DEVNULL)
        area = Image.new("RGB", size)
        area.paste(Image.open(path).convert("RGB"), (0, 0))
        return area

    def drag(self, name, edge, dx, dy):
        """Drags an edge of the frame by (dx, dy), looks at the window while
        the button is still down, then lets go and checks the settled window."""
        x, y, w, h = self.desktop.geometry(self.window)
        start = {"right": (x + w, y + h // 2), "bottom": (x + w // 2, y + h + 2),
                 "corner": (x + w, y + h + 2)}[edge]
        self.desktop.move(*start)
        self.desktop.xdotool("mousedown", 1)
        try:
            for i in range(1, 9):
                time.sleep(0.04)
                self.desktop.move(start[0] + dx * i // 8, start[1] + dy * i // 8)
            held = self.while_held(name, start[0] + dx, start[1] + dy, (w, h), edge)
        finally:
            self.desktop.xdotool("mouseup", 1)
        _, _, w, h = self.settled()
        picture = h - self.chrome
        want = int((w / 520.0) * 650.0)
        self.editor.log("%s: held at %dx%d, settled to %dx%d (picture %dx%d)"
                        % (name, held[0], held[1], w, h, w, picture))
        if w > WIDTH or picture != want:
            fail("%s: settled to a picture of %dx%d, not %dx%d" % (name, w, picture, w, want))
        self.shows_level_6(w / 520.0, name + "-settled")

    def while_held(self, name, px, py, before, edge):
        """The window as the manager made it, out of proportion, seen while
        the button is down: the core's frame fitted inside at its top left,
        all else colour 0 (no piece of an earlier frame). The editor cannot
        see the button of a drag the manager runs and settles once the size
        has stayed for a moment, so the pointer moves on a few pixels until a
        look comes between the editor's redraw and its settling; returns the
        size seen."""
        nudge = (0, 4) if edge == "bottom" else (4, 0)
        last, scores = before, None
        for step in range(12):
            sign = 1 if step % 2 else -1
            self.desktop.move(px + sign * nudge[0], py + sign * nudge[1])
            seen = wait_until(lambda: (lambda g: g[2:] != last and g[2:])(
                self.desktop.geometry(self.window)), what="the manager to resize the window")
            last = seen
            w, h = seen[0], seen[1] - self.chrome
            if h == int((w / 520.0) * 650.0):
                continue  # in proportion already: no look at a fitted picture
            # The fitted picture is the core's frame at the scale of the
            # narrower of the width- and the height-driven pictures (within
            # a pixel of the sizing rule's rounding).
            fitted = min(w, WIDTH, int(h * 520 / 650))
            frames = [self.frame_at(width, (w, h)) for width in range(fitted - 1, fitted + 2)]
            deadline = time.monotonic() + 0.35
            while time.monotonic() < deadline:
                area = self.picture_area(name + "-held")
                if self.desktop.geometry(self.window)[2:] != seen or area.size != (w, h):
                    break  # settled or resized meanwhile: look again
                scores = [differing_pixels(area, frame) for frame in frames]
                if 0 in scores:
                    return seen
        fail("%s: while the button was down the picture area never showed the frame fitted "
             "inside with colour 0 about it (last look: %s pixels differ)" % (name, scores))

def managed(editor):
    front_end_cases(editor)
    window = Managed(editor)
    window.open_level_6()
    # Narrower with the height kept: the picture shrinks to the width and
    # the rows under it, where the full frame was, must be cleared.
    window.drag("narrower", "right", -160, 0)
    window.drag("wider", "right", 120, 0)
    window.drag("lower", "bottom", 0, -150)
    window.drag("corner", "corner", 100, 60)


if __name__ == "__main__":
    main(lambda: run_wine_test("managed", managed, window_manager=True))
