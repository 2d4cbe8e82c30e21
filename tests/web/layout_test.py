"""The page's layout on small and dense screens: the menu bar keeps one line,
the picture takes the room there is, and every frame pixel is the same
square of device pixels at any device pixel ratio, also after the ratio
changes without a resize."""

import base64
import unittest

from browser import wait_until
from page_test import PageHelpers, scratch_path, tool, with_pixels

# The canvas's picture (k x k device pixels per frame pixel, at left, top)
# against a PNG of the frame; and whether all around it is black.
COMPARE_BLOCKS_JS = with_pixels("""
  const [, k, left, top] = args;
  let differ = 0, first = null, border = 0;
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const i = (y * w + x) * 4;
      const fx = Math.floor((x - left) / k), fy = Math.floor((y - top) / k);
      if (x < left || y < top || fx >= wantWidth || fy >= image.height) {
        if (got[i] || got[i + 1] || got[i + 2]) border++;
        continue;
      }
      const j = (fy * wantWidth + fx) * 4;
      if (got[i] !== want[j] || got[i + 1] !== want[j + 1] || got[i + 2] !== want[j + 2]) {
        differ++;
        if (!first) first = [x, y];
      }
    }
  }
  done({differ, first, border, width: w, height: h});""")

# A screenshot of the page (device pixels) against the canvas's own backing
# store, over the frame's picture in it: the screen shows every backing pixel
# as one device pixel, at the canvas's place rounded to the device pixel
# grid, give or take one.
SCREEN_SHOWS_BACKING_JS = with_pixels("""
  const [, x0, y0, box] = args;
  let best = null;
  for (let dy = -1; dy <= 1; dy++) {
    for (let dx = -1; dx <= 1; dx++) {
      let differ = 0;
      for (let y = box[1]; y < box[3]; y++) {
        for (let x = box[0]; x < box[2]; x++) {
          const i = (y * w + x) * 4, j = ((y0 + dy + y) * wantWidth + x0 + dx + x) * 4;
          if (got[i] !== want[j] || got[i + 1] !== want[j + 1] || got[i + 2] !== want[j + 2]) differ++;
        }
      }
      if (!best || differ < best.differ) best = {differ, dx, dy};
    }
  }
  done(best);""")


def screen_against_backing(driver, screenshot):
    """The shown picture (screenshot(): base64 PNG of the page in device
    pixels) against the canvas's backing store, over the frame's picture."""
    layout = driver.execute_script("return window.welloryStats.layout")
    top_left = driver.execute_script(
        "const r = document.getElementById('screen').getBoundingClientRect(); return [r.left, r.top]")
    k, ratio = layout["k"], layout["ratio"]
    box = [layout["left"], layout["top"], layout["left"] + 520 * k, layout["top"] + 650 * k]
    result = driver.execute_async_script(SCREEN_SHOWS_BACKING_JS, "data:image/png;base64," + screenshot(),
                                         round(top_left[0] * ratio), round(top_left[1] * ratio), box)
    return dict(result, layout=layout, top_left=top_left)


class LayoutTest(PageHelpers):

    def screen(self, width, height, ratio=1):
        self.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": False})
        self.addCleanup(self.d.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})

    def measure(self):
        return self.d.execute_script("""
            const rect = (e) => e.getBoundingClientRect();
            const bar = document.getElementById('bar'), status = document.getElementById('status');
            const tops = [...document.querySelectorAll('.menu-title')].map((t) => rect(t).top);
            const canvas = rect(document.getElementById('screen'));
            return {bar: rect(bar).height, right: rect(bar).right, tops, canvas: [canvas.width, canvas.height],
                    room: [document.documentElement.clientWidth,
                           window.innerHeight - Math.ceil(rect(bar).height) - Math.ceil(rect(status).height)],
                    scrolls: document.documentElement.scrollHeight > window.innerHeight
                             || document.documentElement.scrollWidth > window.innerWidth};""")

    def test_the_menu_bar_keeps_one_line_on_small_screens(self):
        for width, height, query in ((667, 375, ""), (320, 480, ""), (320, 480, "?demo")):
            with self.subTest(size=(width, height, query)):
                self.screen(width, height)
                self.open_page(query)
                m = self.measure()
                self.assertLessEqual(m["bar"], 23, m)
                self.assertEqual(len(set(m["tops"])), 1, m)
                self.assertLessEqual(m["right"], width, m)
                self.assertFalse(m["scrolls"], m)
                # The picture as large as the room allows.
                scale = min(1.0, m["room"][0] / 520.0, m["room"][1] / 650.0)
                self.assertEqual(m["canvas"], [int(scale * 520.0), int(scale * 650.0)], m)

    def compare_blocks(self, png, k, left=0, top=0):
        with open(png, "rb") as f:
            url = "data:image/png;base64," + base64.b64encode(f.read()).decode()
        return self.d.execute_async_script(COMPARE_BLOCKS_JS, url, k, left, top)

    def test_at_ratio_1_5_every_frame_pixel_is_one_device_pixel(self):
        tool("render", "demo.118", "--level", "6", "--out", "level6.png")
        self.screen(900, 1000, 1.5)
        self.open_page("?demo")
        self.open_level(6)
        result = self.compare_blocks(scratch_path("level6.png"), 1)
        self.assertEqual((result["differ"], result["border"]), (0, 0), result)
        self.assertGreaterEqual((result["width"], result["height"]), (520, 650))

    def test_on_the_screen_every_frame_pixel_is_the_same_square_at_any_ratio(self):
        # At 2.625 the canvas's top (22 CSS pixels) and its width fall between
        # device pixels, where the browser would resample the picture.
        for ratio in (1.5, 2, 2.625, 3):
            with self.subTest(ratio=ratio):
                self.screen(900, 1000, ratio)
                self.open_page("?demo")
                self.open_level(6)
                # The focus ring lies over the picture's edge.
                self.d.execute_script("document.getElementById('screen').blur()")
                self.let_frames_pass()
                result = screen_against_backing(
                    self.d, lambda: self.d.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"])
                self.assertEqual(result["differ"], 0, result)

    def test_a_new_ratio_without_a_resize_gets_a_new_backing_store(self):
        tool("render", "demo.118", "--level", "6", "--out", "level6.png")
        self.screen(900, 1000, 1)
        self.open_page("?demo")
        self.open_level(6)
        self.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 900, "height": 1000, "deviceScaleFactor": 2, "mobile": False})
        wait_until(lambda: self.d.execute_script("return document.getElementById('screen').width") == 1040,
                   what="the backing store at ratio 2")
        self.let_frames_pass()
        result = self.compare_blocks(scratch_path("level6.png"), 2)
        self.assertEqual((result["differ"], result["border"]), (0, 0), result)


if __name__ == "__main__":
    unittest.main()
