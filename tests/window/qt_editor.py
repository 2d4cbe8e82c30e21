"""The Qt editor on a private desktop: started on a file, its picture found
on the screen, levels opened with the mouse, File > Exit answered. Shared by
the Qt window tests."""

import os
import subprocess

from harness import colour_count, dark_rows, differing_pixels, fail, wait_until

# The frame the editor draws, in frame pixels.
FRAME_WIDTH, FRAME_HEIGHT = 520, 650


class QtEditor:
    """One run of `wellory` on a Desktop. density is the device pixels per
    frame pixel (QT_SCALE_FACTOR)."""

    def __init__(self, desktop, wellory, tool, density=1):
        self.desktop = desktop
        self.wellory = os.path.abspath(wellory)
        self.tool = os.path.abspath(tool)
        self.density = density
        self.process = None

    # The editor's home inside the scratch folder, apart from other programs'.
    HOME = "wellory-home"

    def make_demo(self, path):
        subprocess.run([self.tool, "demo", path], check=True, stdout=subprocess.DEVNULL)
        return path

    def render(self, rom, level, path, scale=None):
        """What `wellory-tool render` draws of the level, as a Pillow image."""
        from PIL import Image
        argv = [self.tool, "render", rom, "--level", str(level), "--out", path]
        if scale is not None:
            argv += ["--scale", repr(scale)]
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
        return Image.open(path).convert("RGB")

    def start(self, file, cwd=None, env=None):
        """Starts the editor on file and waits until the window manager has
        framed its window and the full picture shows; finds the menu bar's
        height (`bar`, where the picture starts) and the status line's
        (`below`)."""
        extra = {"QT_SCALE_FACTOR": str(self.density)} if self.density != 1 else {}
        extra.update(env or {})
        argv = [self.wellory] + ([file] if file else [])  # no file: the start-up screen
        self.process = self.desktop.start(argv, log="wellory.log", cwd=cwd, env=extra,
                                          home=self.HOME)

        def framed_window():
            if self.process.poll() is not None:
                fail("wellory exited early (%d): %s" % (self.process.returncode, self.log()))
            for window in self.desktop.windows("^Wellory", pid=self.process.pid):
                if self.desktop.framed(window):
                    return window
            return None

        self.window = wait_until(framed_window, timeout=20, what="a framed Wellory window")
        self.desktop.focus(self.window)
        want = FRAME_HEIGHT * self.density

        def full_picture():
            rows = dark_rows(self.desktop.screenshot(box=self.area()))
            return rows if rows and rows[1] == want else None

        self.bar, picture = wait_until(full_picture, what="the full picture, %d rows" % want)
        self.below = self.area()[3] - self.bar - picture
        for name, height in (("menu bar", self.bar), ("status line", self.below)):
            if not 0 < height < 80 * self.density:
                fail("at start the %s is %d high" % (name, height))

    def log(self):
        with open(self.process.log_path, errors="replace") as log:
            return log.read()

    def area(self):
        """(x, y, width, height) of the window's client area on the screen."""
        return self.desktop.geometry(self.window)

    def picture_box(self, width=None, height=None):
        x, y, w, _ = self.area()
        return (x, y + self.bar, width or w, height or FRAME_HEIGHT * self.density)

    def picture(self, name=None, width=None, height=None):
        return self.desktop.screenshot(name, box=self.picture_box(width, height))

    def shows(self, expected, name, timeout=5):
        """Waits until the picture area shows exactly `expected` (frames
        may come late on a busy machine); fails with the count of pixels
        that differ."""
        last = [None]

        def same():
            last[0] = differing_pixels(self.picture(name, *expected.size), expected)
            return last[0] == 0

        try:
            wait_until(same, timeout=timeout, what=name)
        except AssertionError:
            fail("%s: %d pixels differ from the expected picture" % (name, last[0]))

    def open_level(self, n):
        """Hovers level n's cell until the title names it, then clicks it."""
        s = self.density
        x, y, _, _ = self.area()
        cx = (128 * ((n - 1) % 4) + 68) * s
        cy = (128 * ((n - 1) // 4) + 128) * s
        self.desktop.move(x + cx, y + self.bar + cy)
        title = "Wellory : Level %d" % n
        wait_until(lambda: self.desktop.title(self.window) == title, what="the title " + title)
        self.desktop.click()

        def shape_view():
            picture = self.picture()
            return (colour_count(picture, (96, 0, 96)) > 500
                    and colour_count(picture, (64, 64, 64)) < 4000 * self.density ** 2)

        wait_until(shape_view, what="the shape view of level %d (its safe frame, no grid)" % n)

    def menus_open(self, n):
        """Whether n menus are open (each a window of its own)."""
        return len(self.desktop.windows(pid=self.process.pid)) == n + 1

    def open_file_dialog(self, letter, title):
        """File > the item of that letter; returns the dialog's window once it
        has the keyboard."""
        self.desktop.focus(self.window)
        self.desktop.alt("f", letter, opened=self.menus_open)
        dialog = wait_until(lambda: self.desktop.window("^%s$" % title, self.process.pid),
                            what="the dialog " + title)
        wait_until(lambda: self.desktop.active() == dialog, what=title + " to take the keyboard")
        return dialog

    def wait_dialog_gone(self, title, where):
        wait_until(lambda: not self.desktop.windows("^%s$" % title, self.process.pid),
                   what="%s to close %s: the dialog does not respond" % (title, where))

    def save_through_dialog(self, letter, title, path):
        """File > the Save item of that letter, the full path typed in."""
        self.open_file_dialog(letter, title)
        self.desktop.type(path)
        self.desktop.key("Return")
        self.wait_dialog_gone(title, "after a name was typed")
        wait_until(lambda: os.path.exists(path), what="the file " + path)

    def exit_through_the_menu(self):
        """File > Exit by its letters, OK in "Exit Wellory?"; the editor must
        end with status 0."""
        self.desktop.focus(self.window)
        self.desktop.alt("f", "x", opened=self.menus_open)
        box = wait_until(lambda: [w for w in self.desktop.windows("^Wellory$", self.process.pid)
                                  if w != self.window], what="the exit question")[0]
        if self.process.poll() is not None:
            fail("wellory ended before the question was answered")
        self.desktop.focus(box)
        self.desktop.key("Return")
        try:
            status = self.process.wait(10)
        except subprocess.TimeoutExpired:
            fail("wellory still runs after OK")
        if status != 0:
            fail("wellory exited with %d: %s" % (status, self.log()))
