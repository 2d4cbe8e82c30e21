"""The web page in Firefox (WebDriver BiDi, no geckodriver), in a window
under Openbox on a virtual X server, where it has the keyboard focus as in a
user's desktop (a headless Firefox never has it, and the editor then takes
no input, as in a window in the background): the cases that show a second
engine runs the page as Chromium does, each compared with what wellory-tool
renders and replays with the same core.

Usage: firefox_test.py SITE_FOLDER WELLORY_TOOL [unittest arguments]
"""

import base64
import os
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "window"))
import page_test  # noqa: E402
from browser import Site, wait_until  # noqa: E402
from firefox import Firefox  # noqa: E402
from harness import Desktop  # noqa: E402
from layout_test import screen_against_backing  # noqa: E402
from lost_work_test import UNREADABLE_FILES  # noqa: E402
from page_test import (COMPARE_JS, DROP_JS, ROTATE_90, cell_centre, cell_rect, drop_demo_and_see_grid,  # noqa: E402
                       open_level_steps, replay, scratch_path, tool)

BROWSER = None
SERVER = None

BOX_TEXT_JS = "const t = document.querySelector('dialog.message-box[open] .text'); return t ? t.textContent : null"


class FirefoxPageTest(unittest.TestCase):

    def setUp(self):
        self.b = BROWSER
        self.b.console_errors()  # what earlier tests left

    def tearDown(self):
        self.assertEqual(self.b.console_errors(), [], "console errors")

    # --- helpers ---

    def frames(self):
        return self.b.execute_script("return window.welloryStats ? window.welloryStats.frames : 0")

    def asleep(self):
        return self.b.execute_script("return window.welloryStats.sleeping === true")

    def let_frames_pass(self, count=4):
        start = self.frames()
        wait_until(lambda: self.frames() >= start + count or self.asleep(), what="%d frames" % count)

    def open_page(self, query=""):
        self.b.get(SERVER.url + query)
        wait_until(lambda: self.frames() > 2, what="the first frames")

    def click_frame_pixel(self, x, y, button=0):
        """A click on the middle of a frame pixel, wherever the page put the
        picture."""
        at = self.b.execute_script("""
            const [x, y] = arguments;
            const r = document.getElementById('screen').getBoundingClientRect();
            const l = window.welloryStats.layout;
            return [r.left + ((x + 0.5) * l.k + l.left) / l.ratio, r.top + ((y + 0.5) * l.k + l.top) / l.ratio];""",
                                   x, y)
        self.b.click(*at, button=button)

    def open_level(self, level):
        self.click_frame_pixel(*cell_centre(level))
        wait_until(lambda: self.b.title == "Wellory : Level %d" % level, what="level %d" % level)
        self.let_frames_pass()

    def assert_canvas_equals(self, png_path, mask=None):
        with open(png_path, "rb") as f:
            url = "data:image/png;base64," + base64.b64encode(f.read()).decode()
        result = self.b.execute_async_script(COMPARE_JS, url, mask, 1)
        self.assertNotIn("error", result)
        self.assertEqual((result["width"], result["height"]), (520, 650))
        self.assertEqual(result["differ"], 0, "first difference (x, y, got rgb, want rgb): %s" % result["first"])

    def status_line(self):
        return self.b.execute_script("return document.getElementById('status').title")

    # --- cases ---

    def test_the_start_up_animation_runs_under_the_menus(self):
        self.open_page()
        self.assertEqual(self.b.title, "Wellory")
        before = self.frames()
        self.let_frames_pass(10)
        self.assertGreater(self.frames(), before)
        titles = self.b.execute_script(
            "return [...document.querySelectorAll('.menu-title')].map((t) => t.dataset.text)")
        self.assertEqual(titles, ["File", "Edit", "Tools", "Display", "Help"])

    def test_the_demo_grid_and_a_clicked_level_equal_the_tools_pictures(self):
        tool("render", "demo.118", "--grid", "--out", "grid.png")
        tool("render", "demo.118", "--level", "6", "--out", "level6.png")
        self.open_page("?demo")
        wait_until(lambda: self.b.title.startswith("Wellory : Level"), what="the level grid")
        self.let_frames_pass()
        self.assert_canvas_equals(scratch_path("grid.png"), mask=cell_rect(1))
        self.open_level(6)
        self.assert_canvas_equals(scratch_path("level6.png"))

    def test_an_arrow_held_moves_the_shape_once_per_frame(self):
        self.open_page("?demo")
        self.open_level(6)
        self.b.keys(("down", "ArrowRight"))
        self.let_frames_pass(30)
        self.b.keys(("up", "ArrowRight"))
        self.let_frames_pass()
        log = [e for e in self.b.execute_script("return window.welloryStats.keys") if e[1] == "ArrowRight"]
        held = log[1][3] - log[0][3]
        self.assertGreaterEqual(held, 30)
        folder = replay("ff-moved", open_level_steps(scratch_path("demo.118"), 6) +
                        ["key down RIGHT", "frame %d" % held, "key up RIGHT", "frame 3", "dump frame moved.png"])
        self.assert_canvas_equals(os.path.join(folder, "moved.png"))

    def test_a_menu_command_by_alt_and_letters(self):
        folder = replay("ff-rotated", open_level_steps(scratch_path("demo.118"), 6) +
                        ["command Rotate90", "frame 3", "dump frame rotated.png"])
        self.open_page("?demo")
        self.open_level(6)
        self.b.keys(("down", "Alt"), ("down", "t"), ("up", "t"), ("up", "Alt"))
        wait_until(lambda: self.b.execute_script(
            "return !!document.querySelector('.menu-popup .menu-item[data-text=\"Rotate\"]')"), what="the Tools menu")
        self.b.keys(("down", "r"), ("up", "r"))
        wait_until(lambda: self.b.execute_script(
            "return !!document.querySelector('.menu-popup .menu-item[data-command=\"%d\"]')" % ROTATE_90),
                   what="the Rotate submenu")
        self.b.keys(("down", "9"), ("up", "9"))
        self.let_frames_pass()
        self.assertFalse(self.b.execute_script("return !!document.querySelector('.menu-popup')"))
        self.assert_canvas_equals(os.path.join(folder, "rotated.png"))

    def test_a_dropped_file_loads_and_an_unreadable_one_is_refused(self):
        data = drop_demo_and_see_grid(self, self.b)
        # A file the browser cannot read: the editor's own box, and it goes on.
        script = self.b.add_script_to_new_documents(UNREADABLE_FILES)
        self.addCleanup(self.b.remove_script, script)
        self.open_page()
        self.b.execute_script(DROP_JS, data, "gone.118")
        text = wait_until(lambda: self.b.execute_script(BOX_TEXT_JS), what="a message box")
        self.assertTrue(text.startswith('Could not open "gone.118"'), text)
        self.b.execute_script("document.querySelector('dialog.message-box[open] button[data-answer=\"0\"]').click()")
        self.let_frames_pass()
        self.assertIn("gone.118: cannot open gone.118", self.status_line())

    def test_a_still_shape_view_sleeps(self):
        self.open_page("?demo")
        self.open_level(6)
        wait_until(self.asleep, what="the page to sleep")
        before = self.b.execute_script("return window.welloryStats.callbacks")
        time.sleep(1.5)
        self.assertLessEqual(self.b.execute_script("return window.welloryStats.callbacks") - before, 3)

    def test_on_the_screen_every_frame_pixel_is_the_same_square_at_any_ratio(self):
        self.addCleanup(self.b.set_viewport, 900, 1000)
        for ratio in (1.5, 2.625):
            with self.subTest(ratio=ratio):
                self.b.set_viewport(900, 1000, ratio)
                self.open_page("?demo")
                self.open_level(6)
                self.b.execute_script("document.getElementById('screen').blur()")
                self.let_frames_pass()
                result = screen_against_backing(self.b, self.b.screenshot)
                self.assertEqual(result["layout"]["ratio"], ratio)
                self.assertEqual(result["differ"], 0, result)

    def test_opened_as_a_file_it_says_it_needs_a_web_server(self):
        self.b.get("file://" + os.path.join(page_test.SITE, "index.html"))
        text = wait_until(lambda: self.b.execute_script(
            "const n = document.getElementById('needs-server'); return n.hidden ? null : n.textContent"),
                          what="the notice")
        self.assertIn("bash scripts/run-web.sh", text)
        self.assertTrue(self.b.execute_script("return document.getElementById('editor').hidden"))


def give_the_window_the_focus(desktop):
    """A click into the empty page, as a user's first click: only then does
    Firefox give the page the focus that a window manager's activation
    alone does not."""
    window = wait_until(lambda: desktop.window("Mozilla Firefox"), timeout=30, what="Firefox's window")
    x, y, width, height = desktop.geometry(window)
    desktop.move(x + width // 2, y + height - 10)
    desktop.click()
    wait_until(lambda: BROWSER.execute_script("return document.hasFocus()"), what="the page to have the focus")


def main():
    global BROWSER, SERVER
    page_test.SITE, page_test.TOOL = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="wellory-web-firefox-") as scratch:
        page_test.SCRATCH = scratch
        tool("demo", "demo.118")
        SERVER = Site(page_test.SITE)
        with Desktop(os.path.join(scratch, "desktop")) as desktop:
            BROWSER = Firefox(os.path.join(scratch, "firefox"), display=desktop.display)
            try:
                give_the_window_the_focus(desktop)
                program = unittest.main(module=__name__, argv=[sys.argv[0]] + sys.argv[3:], verbosity=2,
                                        exit=False)
            finally:
                BROWSER.quit()
                SERVER.close()
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
