"""A page left alone does no work: once the picture stops changing and no key
or button is down, it asks for no animation callbacks until input comes
(the processor figures are in bench/web/page_bench.py, not here)."""

import os
import unittest

from browser import wait_until
from page_test import PageHelpers, open_level_steps, replay, scratch_path, tool


class IdleTest(PageHelpers):

    def callbacks(self):
        return self.d.execute_script("return window.welloryStats.callbacks")

    def test_a_still_shape_view_sleeps_and_input_wakes_it(self):
        self.open_page("?demo")
        self.open_level(6)
        wait_until(self.asleep, what="the page to sleep")
        before = self.callbacks()
        self.d.execute_script("return new Promise((r) => setTimeout(r, 1500))")
        # At most the clock's own frame or two.
        self.assertLessEqual(self.callbacks() - before, 3)
        # A key wakes it, and what the key does is shown at once.
        self.key("down", "ArrowRight", "ArrowRight", 39)
        self.let_frames_pass(10)
        self.key("up", "ArrowRight", "ArrowRight", 39)
        wait_until(self.asleep, what="the page to sleep again")
        log = [e for e in self.key_log() if e[1] == "ArrowRight"]
        held = log[1][3] - log[0][3]
        folder = replay("woken", open_level_steps(scratch_path("demo.118"), 6) +
                        ["key down RIGHT", "frame %d" % held, "key up RIGHT", "frame 3", "dump frame moved.png"])
        self.assert_canvas_equals(os.path.join(folder, "moved.png"))

    def test_a_canvas_given_back_blank_shows_the_picture_again(self):
        tool("render", "demo.118", "--level", "6", "--out", "level6.png")
        self.open_page("?demo")
        self.open_level(6)
        wait_until(self.asleep, what="the page to sleep")
        # What the browser does when it restores a canvas it had dropped.
        self.d.execute_script("""
            const canvas = document.getElementById('screen');
            canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
            canvas.dispatchEvent(new Event('contextrestored'));""")
        self.assert_canvas_equals(scratch_path("level6.png"))

    def test_the_level_select_screen_never_sleeps(self):
        # Its box pulses: every frame shows something new.
        self.open_page("?demo")
        wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the level grid")
        self.d.execute_script("return new Promise((r) => setTimeout(r, 1000))")
        self.assertFalse(self.asleep())


if __name__ == "__main__":
    unittest.main()
