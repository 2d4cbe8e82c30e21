"""The page on a touch screen (Chromium's mobile emulation with synthetic
touches): a long press is the right button, the on-screen keys act as held
keys, and menu rows are large enough for a finger."""

import os
import time
import unittest

from selenium.webdriver.common.by import By

from browser import wait_until
from page_test import PageHelpers, cell_centre, open_level_steps, replay, scratch_path


class TouchTest(PageHelpers):

    def setUp(self):
        super().setUp()
        self.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 900, "height": 1000, "deviceScaleFactor": 1, "mobile": True})
        self.d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.addCleanup(self.d.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
        self.addCleanup(self.d.execute_cdp_cmd, "Emulation.setTouchEmulationEnabled", {"enabled": False})

    def touch(self, kind, x=0, y=0):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y}]
        self.d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def canvas_point(self, x, y):
        r = self.d.execute_script("const r = document.getElementById('screen').getBoundingClientRect();"
                                  "return [r.left, r.top]")
        return r[0] + x, r[1] + y

    def centre_of(self, element):
        return self.d.execute_script("const r = arguments[0].getBoundingClientRect();"
                                     "return [r.left + r.width / 2, r.top + r.height / 2]", element)

    def tap_level(self, level):
        x, y = self.canvas_point(*cell_centre(level))
        self.touch("touchStart", x, y)
        self.touch("touchEnd")
        wait_until(lambda: self.d.title == "Wellory : Level %d" % level, what="level %d" % level)
        self.let_frames_pass()

    def key_button(self, code):
        return wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, '#touch-keys [data-code="%s"]' % code),
                          what="the on-screen key " + code)[0]

    def hold_key(self, code, frames):
        x, y = self.centre_of(self.key_button(code))
        self.touch("touchStart", x, y)
        self.let_frames_pass(frames)
        self.touch("touchEnd")
        self.let_frames_pass()

    def test_a_long_press_opens_the_context_menu(self):
        self.open_page("?demo")
        self.tap_level(6)
        x, y = self.canvas_point(300, 200)
        self.touch("touchStart", x, y)
        time.sleep(0.3)
        self.assertEqual(self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"), [])  # not yet
        popup = wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"), what="the context menu")[0]
        self.touch("touchEnd")
        self.assertEqual(popup.get_attribute("aria-label"), "Context menu")
        offset = self.d.execute_script(
            "const p = document.querySelector('.menu-popup').getBoundingClientRect();"
            "const c = document.getElementById('screen').getBoundingClientRect();"
            "return [p.left - c.left, p.top - c.top];")
        self.assertEqual(offset, [300, 200])
        # Rows a finger can hit.
        heights = self.d.execute_script(
            "return [...document.querySelectorAll('.menu-popup .menu-item')].map((r) => r.getBoundingClientRect().height)")
        self.assertGreaterEqual(min(heights), 40)
        item = self.menu_entry("Centre")
        self.touch("touchStart", *self.centre_of(item))
        self.touch("touchEnd")
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"), what="the menu to close")

    def test_the_on_screen_keys_follow_the_screen(self):
        self.open_page("?demo")
        wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the level grid")
        self.assertFalse(self.d.find_element(By.ID, "touch-keys").is_displayed())
        self.tap_level(6)
        panel = self.d.find_element(By.ID, "touch-keys")
        self.assertTrue(panel.is_displayed())
        codes = [b.get_attribute("data-code") for b in panel.find_elements(By.CSS_SELECTOR, "button")]
        for code in ("ArrowLeft", "KeyZ", "KeyX", "Insert", "Delete", "KeyW", "KeyS", "KeyQ", "KeyA"):
            self.assertIn(code, codes)
        self.assertNotIn("Space", codes)
        self.assertGreaterEqual(min(b.size["height"] for b in panel.find_elements(By.CSS_SELECTOR, "button")), 40)
        # The whole editor still fits the screen.
        self.assertTrue(self.d.execute_script("return document.documentElement.scrollHeight <= window.innerHeight"))

    def test_the_on_screen_z_held_turns_the_shape_once(self):
        self.open_page("?demo")
        self.tap_level(6)
        self.hold_key("KeyZ", 12)
        folder = replay("touch-turned", open_level_steps(scratch_path("demo.118"), 6) +
                        ["key down Z", "frame 2", "key up Z", "frame 3", "dump frame turned.png"])
        self.assert_canvas_equals(os.path.join(folder, "turned.png"))

    def test_an_on_screen_arrow_held_moves_once_per_frame(self):
        self.open_page("?demo")
        self.tap_level(6)
        self.hold_key("ArrowRight", 20)
        log = [e for e in self.key_log() if e[1] == "ArrowRight"]
        self.assertEqual([e[0] for e in log], ["down", "up"])
        held = log[1][3] - log[0][3]
        self.assertGreaterEqual(held, 20)
        folder = replay("touch-moved", open_level_steps(scratch_path("demo.118"), 6) +
                        ["key down RIGHT", "frame %d" % held, "key up RIGHT", "frame 3", "dump frame moved.png"])
        self.assert_canvas_equals(os.path.join(folder, "moved.png"))


if __name__ == "__main__":
    unittest.main()
