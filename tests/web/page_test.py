"""The web page in headless Chromium: what a user sees and does, compared
with what wellory-tool renders and replays with the same core.

Usage: page_test.py SITE_FOLDER WELLORY_TOOL [unittest arguments]
"""

import base64
import json
import os
import random
import subprocess
import sys
import tempfile
import unittest
import zipfile

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from browser import Site, start_chromium, wait_until  # noqa: E402
from command_names import COMMANDS  # noqa: E402

SITE = None
TOOL = None
SCRATCH = None
DRIVER = None
SERVER = None

# The menu items of the page carry the command numbers.
LOAD_ROM, LOAD_TLD, SAVE_ROM, SAVE_TLD, EXIT = (
    COMMANDS[n] for n in ("LoadRom", "LoadTld", "SaveRom", "SaveTld", "Exit"))
ROTATE_90, FLIP_VERTICALLY, VIEW_2D, VIEW_3D, MIRROR_2_AXIS = (
    COMMANDS[n] for n in ("Rotate90", "FlipVertically", "View2d", "View3d", "TwoAxisMirror"))
SCALE_POINTS, ANGLE_STEP, EDIT_LEVEL, TBD, ABOUT = (
    COMMANDS[n] for n in ("ScalePoints", "AngleStep", "EditLevel", "Tbd", "About"))

# The level select screen's cells: 128 pixels square from (4, 64).
def cell_centre(level):
    index = level - 1
    return 4 + 128 * (index % 4) + 64, 64 + 128 * (index // 4) + 64


def cell_rect(level):
    """The cell with its outline, where the hovered level's box pulses."""
    x, y = cell_centre(level)
    return [x - 64, y - 64, x + 65, y + 65]


def drop_demo_and_see_grid(test, driver):
    """Drops demo.118 onto a fresh page (of either browser's test) and checks
    that the level grid it opens to is the tool's picture of it; gives the
    dropped bytes (base64) for the test's next drops."""
    tool("render", "demo.118", "--grid", "--out", "grid.png")
    with open(scratch_path("demo.118"), "rb") as f:
        data = base64.b64encode(f.read()).decode()
    test.open_page()
    driver.execute_script(DROP_JS, data, "dropped.118")
    wait_until(lambda: driver.title.startswith("Wellory : Level"), what="the level grid")
    test.let_frames_pass()
    test.assert_canvas_equals(scratch_path("grid.png"), mask=cell_rect(1))
    return data


def with_pixels(body):
    """An asynchronous page script whose first argument is a picture's data
    URL: body runs with the picture's pixels in want (RGBA, width wantWidth),
    the canvas's in got (w x h), its arguments in args and the callback
    done."""
    return """
const args = [...arguments], done = args[args.length - 1];
const image = new Image();
image.onload = () => {
  const c = document.createElement('canvas');
  c.width = image.width;
  c.height = image.height;
  const g = c.getContext('2d');
  g.drawImage(image, 0, 0);
  const want = g.getImageData(0, 0, image.width, image.height).data, wantWidth = image.width;
  const screen = document.getElementById('screen');
  const w = screen.width, h = screen.height;
  const got = screen.getContext('2d').getImageData(0, 0, w, h).data;
  %s
};
image.onerror = () => done({error: 'the picture did not load'});
image.src = args[0];
""" % body


COMPARE_JS = with_pixels("""
  const [, mask, ratio] = args;
  let differ = 0, first = null;
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const fx = Math.floor(x / ratio), fy = Math.floor(y / ratio);
      if (mask && fx >= mask[0] && fx < mask[2] && fy >= mask[1] && fy < mask[3]) continue;
      // Each frame pixel covers ratio x ratio device pixels.
      const i = (y * w + x) * 4, j = (fy * wantWidth + fx) * 4;
      if (got[i] !== want[j] || got[i + 1] !== want[j + 1] || got[i + 2] !== want[j + 2]) {
        differ++;
        if (!first) first = [x, y, got[i], got[i + 1], got[i + 2], want[j], want[j + 1], want[j + 2]];
      }
    }
  }
  done({differ, first, width: w, height: h, imageWidth: image.width, imageHeight: image.height});""")

DROP_JS = """
const [b64, name] = arguments;
const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
const transfer = new DataTransfer();
transfer.items.add(new File([bytes], name));
document.getElementById('screen').dispatchEvent(
    new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
"""


def tool(*args, cwd=None):
    return subprocess.run([TOOL, *args], cwd=cwd or SCRATCH, check=True, capture_output=True)


def scratch_path(name):
    return os.path.join(SCRATCH, name)


def replay(name, lines):
    """Runs a replay script in the scratch folder; returns its folder."""
    folder = scratch_path(name)
    os.makedirs(folder, exist_ok=True)
    script = os.path.join(folder, "steps.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    tool("replay", script, cwd=folder)
    return folder


def open_level_steps(rom, level):
    x, y = cell_centre(level)
    return ["answer open " + rom, "command LoadRom", "mouse lup 0 0", "frame 2",
            "mouse move %d %d" % (x, y), "mouse ldown %d %d 1" % (x, y), "frame 3"]


# The page's other test modules, run with these and sharing the browser.
OTHER_MODULES = ["lost_work_test", "offline_test", "a11y_test", "layout_test", "touch_test", "idle_test"]


def start_shared():
    global SERVER, DRIVER
    tool("demo", "demo.118")
    SERVER = Site(SITE)
    DRIVER = start_chromium(os.path.join(SCRATCH, "browser"))


def stop_shared():
    if DRIVER:
        DRIVER.quit()
    if SERVER:
        SERVER.close()


class PageHelpers(unittest.TestCase):
    """Driving the page and reading it; no checks of its own."""

    def setUp(self):
        self.d = DRIVER
        self.d.get_log("browser")  # what earlier tests left

    def tearDown(self):
        errors = [e for e in self.d.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [], "console errors")

    # --- helpers ---

    def open_page(self, query=""):
        self.d.get(SERVER.url + query)
        # Headless Chromium cancels a file chooser at once; a real one stays
        # open until the user picks, as this interception does.
        self.d.execute_cdp_cmd("Page.setInterceptFileChooserDialog", {"enabled": True})
        wait_until(lambda: self.frames() > 2, what="the first frames")

    def frames(self):
        return self.d.execute_script("return window.welloryStats ? window.welloryStats.frames : 0")

    def asleep(self):
        return self.d.execute_script("return window.welloryStats.sleeping === true")

    def let_frames_pass(self, count=4):
        """count frames, or fewer when the page has nothing left to show and
        sleeps."""
        start = self.frames()
        wait_until(lambda: self.frames() >= start + count or self.asleep(), what="%d frames" % count)

    def canvas(self):
        return self.d.find_element(By.ID, "screen")

    def compare(self, png_path, mask=None, ratio=1):
        with open(png_path, "rb") as f:
            url = "data:image/png;base64," + base64.b64encode(f.read()).decode()
        result = self.d.execute_async_script(COMPARE_JS, url, mask, ratio)
        self.assertNotIn("error", result)
        return result

    def assert_canvas_equals(self, png_path, mask=None):
        result = self.compare(png_path, mask)
        self.assertEqual((result["width"], result["height"]), (520, 650))
        self.assertEqual(result["differ"], 0, "first difference (x, y, got rgb, want rgb): %s" % result["first"])

    def css_point(self, x, y):
        """A frame pixel's middle in CSS pixels over the canvas."""
        layout = self.d.execute_script("return window.welloryStats.layout || null")
        k, ratio = (layout["k"], layout["ratio"]) if layout else (1, 1)
        if not layout or (k == ratio and not layout["left"] and not layout["top"]):
            return x, y  # one CSS pixel per frame pixel
        return ((x + 0.5) * k + layout["left"]) / ratio, ((y + 0.5) * k + layout["top"]) / ratio

    def click_canvas_at(self, x, y, button="left"):
        canvas = self.canvas()
        size = canvas.size
        x, y = self.css_point(x, y)
        actions = ActionChains(self.d)
        actions.move_to_element_with_offset(canvas, x - size["width"] / 2, y - size["height"] / 2)
        if button == "left":
            actions.click()
        else:
            actions.context_click()
        actions.perform()

    def open_level(self, level):
        x, y = cell_centre(level)
        self.click_canvas_at(x, y)
        wait_until(lambda: self.d.title == "Wellory : Level %d" % level, what="level %d" % level)
        wait_until(lambda: self.d.execute_script(
            "return document.querySelector('.menu-item') === null"), what="no menu")
        self.let_frames_pass()

    def key(self, kind, key, code, virtual_key, repeat=False):
        """A key event as the keyboard sends it (kind: down, repeat or up)."""
        event = {"type": "keyUp" if kind == "up" else ("keyDown" if len(key) == 1 else "rawKeyDown"),
                 "key": key, "code": code, "windowsVirtualKeyCode": virtual_key,
                 "autoRepeat": kind == "repeat"}
        if len(key) == 1 and kind != "up":
            event["text"] = key
        self.d.execute_cdp_cmd("Input.dispatchKeyEvent", event)

    def key_log(self):
        return self.d.execute_script("return window.welloryStats.keys")

    def frames_between(self, first, last):
        """Frames that ran between two logged key events (indexes in the log)."""
        log = self.key_log()
        return log[last][3] - log[first][3]

    def menu_title(self, text):
        return self.d.find_element(By.CSS_SELECTOR, '.menu-title[data-text="%s"]' % text)

    def menu_item(self, command):
        return self.d.find_element(By.CSS_SELECTOR, '.menu-popup .menu-item[data-command="%d"]' % command)

    def menu_entry(self, text):
        return self.d.find_element(By.CSS_SELECTOR, '.menu-popup .menu-item[data-text="%s"]' % text)

    def choose(self, title, *path):
        """A menu command by mouse: the title, any submenus by text, then the
        command number."""
        ActionChains(self.d).click(self.menu_title(title)).perform()
        for entry in path[:-1]:
            ActionChains(self.d).move_to_element(self.menu_entry(entry)).perform()
        ActionChains(self.d).move_to_element(self.menu_item(path[-1])).click().perform()

    def message_box(self):
        return wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, "dialog.message-box[open]"),
                          what="a message box")[0]

    def answer_box(self, answer):
        self.message_box().find_element(By.CSS_SELECTOR, 'button[data-answer="%d"]' % answer).click()
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, "dialog.message-box[open]"),
                   what="the box to close")

    def template_dialog(self, number):
        return wait_until(lambda: self.d.find_elements(
            By.CSS_SELECTOR, 'dialog.template[open][data-dialog="%d"]' % number), what="dialog %d" % number)[0]

    def status_line(self):
        """The whole status line (its tool tip, where the two lines show it
        fitted; a page of one line has none)."""
        return self.d.execute_script("const s = document.getElementById('status'); return s.title || s.textContent")

    def name_dialog(self):
        """The page's own dialog for a file name, where the browser has no
        save dialog."""
        return wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, "dialog.name-dialog[open]"),
                          what="the name dialog")[0]

    def rotate_level_6_and_save_rom(self):
        """On the level select screen after a load from the menu: level 6
        turned by 90 degrees, then File > Save ROM."""
        # The click that follows a load from the menu is not seen until a
        # button has gone up (the load's mouse latch).
        x, y = cell_centre(6)
        self.click_canvas_at(x, y)
        self.let_frames_pass(2)
        self.open_level(6)
        self.choose("Tools", "Rotate", ROTATE_90)
        self.let_frames_pass(2)
        self.choose("File", SAVE_ROM)

    def leaving_is_questioned(self):
        return self.d.execute_script(
            "const e = new Event('beforeunload', {cancelable: true}); window.dispatchEvent(e);"
            "return e.defaultPrevented;")

    def load_rom_through_the_input(self, path, command=LOAD_ROM, accept=".118,.zip,.j1"):
        self.choose("File", command)
        chooser = self.d.find_element(By.ID, "file-input")
        # The dialog's filter, as on the desktop; the browser adds "All files".
        self.assertEqual(chooser.get_attribute("accept"), accept)
        chooser.send_keys(path)



class PageTest(PageHelpers):

    def test_page_loads_and_runs_the_start_up_animation(self):
        self.open_page()
        self.assertEqual(self.d.title, "Wellory")
        self.assertEqual(self.d.execute_script("return window.devicePixelRatio"), 1)
        before = self.frames()
        self.let_frames_pass(10)
        self.assertGreater(self.frames(), before)
        titles = [t.get_attribute("data-text") for t in self.d.find_elements(By.CSS_SELECTOR, ".menu-title")]
        self.assertEqual(titles, ["File", "Edit", "Tools", "Display", "Help"])
        link = self.d.find_element(By.ID, "demo-link")
        self.assertEqual(link.text, "Try the demo levels")

    def test_demo_grid_equals_the_tools_picture(self):
        tool("render", "demo.118", "--grid", "--out", "grid.png")
        self.open_page("?demo")
        wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the level grid")
        self.let_frames_pass()
        # The pointer has not moved: level 1 is hovered and its box pulses.
        self.assert_canvas_equals(scratch_path("grid.png"), mask=cell_rect(1))
        canvas = self.canvas()
        self.assertEqual((canvas.size["width"], canvas.size["height"]), (520, 650))

    def test_the_demo_link_loads_the_demo_levels(self):
        tool("render", "demo.118", "--grid", "--out", "grid.png")
        self.open_page()
        self.d.find_element(By.ID, "demo-link").click()
        wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the level grid")
        self.let_frames_pass()
        self.assertNotIn("?demo", self.d.current_url)
        self.assert_canvas_equals(scratch_path("grid.png"), mask=cell_rect(1))
        # The keyboard is the editor's again, not the link's.
        self.assertEqual(self.d.execute_script("return document.activeElement.id"), "screen")

    def test_a_click_on_level_6_shows_the_level(self):
        tool("render", "demo.118", "--level", "6", "--out", "level6.png")
        self.open_page("?demo")
        self.open_level(6)
        self.assert_canvas_equals(scratch_path("level6.png"))

    def test_menu_command_by_mouse(self):
        folder = replay("flat", open_level_steps(scratch_path("demo.118"), 6) +
                        ["command View2d", "frame 3", "dump frame flat.png"])
        self.open_page("?demo")
        self.open_level(6)
        self.choose("Display", VIEW_2D)
        self.let_frames_pass()
        self.assert_canvas_equals(os.path.join(folder, "flat.png"))
        # The radio mark moved.
        ActionChains(self.d).click(self.menu_title("Display")).perform()
        self.assertEqual(self.menu_item(VIEW_2D).get_attribute("aria-checked"), "true")
        self.assertEqual(self.menu_item(VIEW_3D).get_attribute("aria-checked"), "false")
        ActionChains(self.d).send_keys(Keys.ESCAPE).send_keys(Keys.ESCAPE).perform()

    def test_menu_command_by_alt_and_letters(self):
        folder = replay("rotated", open_level_steps(scratch_path("demo.118"), 6) +
                        ["command Rotate90", "frame 3", "dump frame rotated.png"])
        self.open_page("?demo")
        self.open_level(6)
        # Alt+T opens Tools, R its Rotate submenu, 9 chooses "&90".
        ActionChains(self.d).key_down(Keys.ALT).send_keys("t").key_up(Keys.ALT).perform()
        wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, '.menu-popup .menu-item[data-text="Rotate"]'),
                   what="the Tools menu")
        ActionChains(self.d).send_keys("r").perform()
        wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, '.menu-popup .menu-item[data-command="%d"]' % ROTATE_90),
                   what="the Rotate submenu")
        ActionChains(self.d).send_keys("9").perform()
        self.let_frames_pass()
        self.assertEqual(self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"), [])
        self.assert_canvas_equals(os.path.join(folder, "rotated.png"))

    def test_an_arrow_held_moves_the_shape_once_per_frame(self):
        self.open_page("?demo")
        self.open_level(6)
        self.key("down", "ArrowRight", "ArrowRight", 39)
        self.let_frames_pass(30)
        self.key("up", "ArrowRight", "ArrowRight", 39)
        self.let_frames_pass()
        held = self.frames_between(0, 1)
        self.assertGreaterEqual(held, 30)
        folder = replay("moved", open_level_steps(scratch_path("demo.118"), 6) +
                        ["key down RIGHT", "frame %d" % held, "key up RIGHT", "frame 3", "dump frame moved.png"])
        self.assert_canvas_equals(os.path.join(folder, "moved.png"))

    def test_a_frame_runs_in_every_animation_callback(self):
        # The level select screen, whose pulsing box changes every frame.
        self.open_page("?demo")
        wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the level grid")
        before = self.d.execute_script("return [welloryStats.callbacks, welloryStats.frames]")
        self.d.execute_script("return new Promise((r) => setTimeout(r, 1000))")
        after = self.d.execute_script("return [welloryStats.callbacks, welloryStats.frames]")
        callbacks, frames = after[0] - before[0], after[1] - before[1]
        self.assertGreater(callbacks, 20)
        # The pacer runs one frame per refresh: none is skipped for coming a
        # little early, none is added.
        self.assertLessEqual(frames, callbacks)
        self.assertGreaterEqual(frames, callbacks - 2)

    def test_a_key_held_with_auto_repeat_turns_the_shape_once(self):
        self.open_page("?demo")
        self.open_level(6)
        self.key("down", "z", "KeyZ", 90)
        self.let_frames_pass(3)
        for _ in range(10):
            self.key("repeat", "z", "KeyZ", 90)
            self.let_frames_pass(1)
        self.key("up", "z", "KeyZ", 90)
        self.let_frames_pass()
        self.assertEqual(sum(1 for e in self.key_log() if e[0] == "down" and e[2]), 10)
        folder = replay("turned", open_level_steps(scratch_path("demo.118"), 6) +
                        ["key down Z", "frame 2", "key up Z", "frame 3", "dump frame turned.png"])
        self.assert_canvas_equals(os.path.join(folder, "turned.png"))

    def test_a_menus_letter_never_reaches_the_shape(self):
        self.open_page("?demo")
        self.open_level(6)
        # Alt+T, K, X: Tools > Kaleidoscope > 2-Axis Mirror, with the X held
        # on (and repeating) after the menu has closed. X alone turns the shape.
        ActionChains(self.d).key_down(Keys.ALT).send_keys("t").key_up(Keys.ALT).send_keys("k").perform()
        wait_until(lambda: self.d.find_elements(
            By.CSS_SELECTOR, '.menu-popup .menu-item[data-command="%d"]' % MIRROR_2_AXIS), what="the submenu")
        self.key("down", "x", "KeyX", 88)
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"), what="the menu to close")
        for _ in range(8):
            self.key("repeat", "x", "KeyX", 88)
            self.let_frames_pass(1)
        self.key("up", "x", "KeyX", 88)
        self.let_frames_pass()
        folder = replay("mirrored", open_level_steps(scratch_path("demo.118"), 6) +
                        ["command TwoAxisMirror", "frame 3", "dump frame mirrored.png"])
        self.assert_canvas_equals(os.path.join(folder, "mirrored.png"))

    def test_a_key_down_through_a_menu_counts_only_after_its_release(self):
        self.open_page("?demo")
        self.open_level(6)
        self.key("down", "ArrowLeft", "ArrowLeft", 37)
        self.let_frames_pass(10)
        self.click_canvas_at(300, 200, button="right")
        wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"), what="the context menu")
        ActionChains(self.d).move_to_element(self.menu_entry("Rotate")).perform()
        ActionChains(self.d).move_to_element(self.menu_item(ROTATE_90)).click().perform()
        # Still down, and no new press: the shape stays where the menu left it.
        self.let_frames_pass(20)
        self.key("up", "ArrowLeft", "ArrowLeft", 37)
        self.let_frames_pass()
        menu_frame = self.d.execute_script("return window.welloryStats.contextMenus")[-1] + 1
        held = menu_frame - self.key_log()[0][3]
        self.assertGreaterEqual(held, 10)
        folder = replay("masked", open_level_steps(scratch_path("demo.118"), 6) +
                        ["key down LEFT", "frame %d" % (held - 1), "answer menu %d" % ROTATE_90,
                         "mouse rdown 300 200 2", "frame 1", "key up LEFT", "frame 3", "dump frame masked.png"])
        self.assert_canvas_equals(os.path.join(folder, "masked.png"))

    def test_every_key_is_released_when_the_page_loses_focus(self):
        self.open_page("?demo")
        self.open_level(6)
        self.key("down", "ArrowDown", "ArrowDown", 40)
        self.let_frames_pass(10)
        self.d.execute_script("window.dispatchEvent(new Event('blur'))")
        self.let_frames_pass(10)
        held = self.frames_between(0, 1)
        self.key("up", "ArrowDown", "ArrowDown", 40)
        self.let_frames_pass()
        folder = replay("released", open_level_steps(scratch_path("demo.118"), 6) +
                        ["key down DOWN", "frame %d" % held, "key up DOWN", "frame 3", "dump frame released.png"])
        self.assert_canvas_equals(os.path.join(folder, "released.png"))

    def test_the_editors_keys_keep_the_page_still(self):
        self.open_page("?demo")
        self.open_level(6)
        # Space, the arrows and Backspace would scroll or go back; the page
        # does neither while the editor has the keyboard.
        script = """
            const seen = [];
            window.addEventListener('keydown', (e) => seen.push([e.code, e.defaultPrevented]));
            window.seenKeys = seen;"""
        self.d.execute_script(script)
        for key, code, vk in [(" ", "Space", 32), ("Backspace", "Backspace", 8), ("F1", "F1", 112),
                              ("PageDown", "PageDown", 34), ("F5", "F5", 116)]:
            self.key("down", key, code, vk)
            self.key("up", key, code, vk)
        seen = dict(self.d.execute_script("return window.seenKeys"))
        self.assertEqual(seen, {"Space": True, "Backspace": True, "F1": True, "PageDown": True, "F5": False})

    def test_the_status_line_says_what_the_replay_says(self):
        folder = replay("status", open_level_steps(scratch_path("demo.118"), 6) +
                        ["dump state opened.json", "command Rotate90", "frame 2", "dump state turned.json"])
        self.open_page("?demo")
        self.open_level(6)
        with open(os.path.join(folder, "opened.json")) as f:
            opened = json.load(f)["status"]
        self.assertTrue(opened.startswith("level 6 shape 5 "), opened)
        self.assertIn(" | demo.118 | ", opened)
        wait_until(lambda: self.status_line() == opened, what="the status line " + opened)
        self.assertFalse(self.leaving_is_questioned())
        # An edit sets the changed mark, and leaving the page is then questioned.
        self.choose("Tools", "Rotate", ROTATE_90)
        self.let_frames_pass()
        with open(os.path.join(folder, "turned.json")) as f:
            turned = json.load(f)["status"]
        self.assertIn(" | demo.118 * | ", turned)
        wait_until(lambda: self.status_line() == turned, what="the status line " + turned)
        self.assertTrue(self.leaving_is_questioned())
        # The line is as wide as the picture.
        self.assertEqual(self.d.find_element(By.ID, "status").size["width"], 520)

    def test_edit_level_becomes_end_edit_in_both_menus(self):
        self.open_page("?demo")
        self.open_level(6)
        self.choose("Edit", EDIT_LEVEL)
        self.let_frames_pass()
        ActionChains(self.d).click(self.menu_title("Edit")).perform()
        self.assertEqual(self.menu_item(EDIT_LEVEL).get_attribute("data-text"), "End Edit")
        ActionChains(self.d).send_keys(Keys.ESCAPE).send_keys(Keys.ESCAPE).perform()
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"), what="the menu to close")
        self.click_canvas_at(300, 200, button="right")
        wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"), what="the context menu")
        self.assertEqual(self.menu_item(EDIT_LEVEL).get_attribute("data-text"), "End Edit")
        ActionChains(self.d).move_to_element(self.menu_item(EDIT_LEVEL)).click().perform()
        self.let_frames_pass()
        self.assertTrue(self.status_line().startswith("level 6 shape 5 "), self.status_line())
        self.assertNotIn("segment", self.status_line())

    def test_grayed_items_do_nothing(self):
        self.open_page()
        ActionChains(self.d).click(self.menu_title("File")).perform()
        save = self.menu_item(SAVE_ROM)
        self.assertEqual(save.get_attribute("aria-disabled"), "true")
        ActionChains(self.d).move_to_element(save).click().perform()
        # The menu stays open and nothing asked for a file name.
        self.assertTrue(self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"))
        self.assertEqual(self.d.find_elements(By.CSS_SELECTOR, "dialog[open]"), [])
        ActionChains(self.d).send_keys(Keys.ESCAPE).send_keys(Keys.ESCAPE).perform()
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"), what="the menu to close")

    def test_parameter_dialog_filled_and_confirmed(self):
        folder = replay("scaled", open_level_steps(scratch_path("demo.118"), 6) +
                        ['answer dialog set 1000 "50" click 1001', "command ScalePoints",
                         "frame 3", "dump frame scaled.png"])
        self.open_page("?demo")
        self.open_level(6)
        self.choose("Tools", "Scale", SCALE_POINTS)
        dialog = self.template_dialog(102)
        self.assertEqual(dialog.find_element(By.CSS_SELECTOR, ".caption").text, "Scale Points")
        x_field = dialog.find_element(By.CSS_SELECTOR, 'input[data-id="1000"]')
        y_field = dialog.find_element(By.CSS_SELECTOR, 'input[data-id="1004"]')
        self.assertEqual(x_field.get_attribute("value"), "100")
        self.assertFalse(y_field.is_enabled())
        # Esc does not close it.
        ActionChains(self.d).send_keys(Keys.ESCAPE).perform()
        self.let_frames_pass(0)
        self.assertTrue(dialog.is_displayed())
        x_field.clear()
        x_field.send_keys("50")
        dialog.find_element(By.CSS_SELECTOR, 'button[data-id="1001"]').click()
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, "dialog[open]"), what="the dialog to close")
        self.let_frames_pass()
        self.assert_canvas_equals(os.path.join(folder, "scaled.png"))

    def test_a_refused_number_shows_its_warning_and_keeps_the_dialog(self):
        self.open_page("?demo")
        self.open_level(6)
        self.choose("Tools", ANGLE_STEP)
        dialog = self.template_dialog(101)
        field = dialog.find_element(By.CSS_SELECTOR, 'input[data-id="1000"]')
        self.assertEqual(field.get_attribute("value"), "15")
        field.clear()
        field.send_keys("abc" + Keys.ENTER)
        box = self.message_box()
        self.assertEqual(box.find_element(By.CSS_SELECTOR, ".text").text, "Please enter a number")
        self.assertEqual(box.find_element(By.CSS_SELECTOR, ".caption").text, "Wellory")
        self.answer_box(0)
        self.assertTrue(dialog.is_displayed())
        dialog.find_element(By.CSS_SELECTOR, 'button[data-id="1003"]').click()
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, "dialog[open]"), what="the dialog to close")

    def test_context_menu_at_the_pointer(self):
        folder = replay("flipped", open_level_steps(scratch_path("demo.118"), 6) +
                        ["answer menu %d" % FLIP_VERTICALLY, "mouse rdown 300 200 2", "frame 3",
                         "dump frame flipped.png"])
        self.open_page("?demo")
        self.open_level(6)
        self.click_canvas_at(300, 200, button="right")
        wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"), what="the context menu")
        offset = self.d.execute_script(
            "const p = document.querySelector('.menu-popup').getBoundingClientRect();"
            "const c = document.getElementById('screen').getBoundingClientRect();"
            "return [p.left - c.left, p.top - c.top];")
        self.assertEqual(offset, [300, 200])
        self.assertEqual(self.menu_entry("Centre").get_attribute("data-text"), "Centre")
        ActionChains(self.d).move_to_element(self.menu_entry("Flip")).perform()
        ActionChains(self.d).move_to_element(self.menu_item(FLIP_VERTICALLY)).click().perform()
        self.let_frames_pass()
        self.assert_canvas_equals(os.path.join(folder, "flipped.png"))

    def test_load_through_the_file_input_and_save_by_download(self):
        rom = scratch_path("demo.118")
        folder = replay("saved", open_level_steps(rom, 6) +
                        ["command Rotate90", "frame 2", "answer save saved.118",
                         "command SaveRom", "frame"])
        # The download path: a browser without a save dialog of its own.
        self.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": "delete Window.prototype.showSaveFilePicker; delete window.showSaveFilePicker;"})
        try:
            self.open_page()
            self.load_rom_through_the_input(rom)
            wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the level grid")
            self.rotate_level_6_and_save_rom()
            dialog = self.name_dialog()
            self.assertEqual(dialog.find_element(By.CSS_SELECTOR, ".caption").text, "Save ROM 118 File")
            field = dialog.find_element(By.CSS_SELECTOR, "input")
            self.assertEqual(field.get_attribute("value"), "")
            field.send_keys("saved" + Keys.ENTER)
            saved = os.path.join(self.d.downloads, "saved.118")
            wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == 2048, what="the download")
            with open(saved, "rb") as got, open(os.path.join(folder, "saved.118"), "rb") as want:
                self.assertEqual(got.read(), want.read())
            self.assertIn(" | saved.118 | saved saved.118 | ", self.status_line())
            self.assertFalse(self.leaving_is_questioned())
        finally:
            self.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": ""})
            self.d.get("about:blank")

    def test_a_rom_set_opens_asks_for_the_member_and_saves_back(self):
        # A merged set: ROM 118 bare, inside a 4 KB chip after random bytes,
        # and a third copy, among random members.
        with open(scratch_path("demo.118"), "rb") as f:
            rom = f.read()
        chip = bytes(random.Random(235).randrange(256) for _ in range(2048)) + rom
        others = {"136002-133.d1": bytes(random.Random(1).randrange(256) for _ in range(4096)),
                  "readme.txt": b"not a ROM\n" * 40}
        path = scratch_path("tempest.zip")
        with zipfile.ZipFile(path, "w") as z:
            z.writestr(zipfile.ZipInfo("136002-133.d1"), others["136002-133.d1"], zipfile.ZIP_DEFLATED)
            z.writestr(zipfile.ZipInfo("136002-118.k1"), rom, zipfile.ZIP_STORED)
            z.writestr(zipfile.ZipInfo("136002-235.j1"), chip, zipfile.ZIP_DEFLATED)
            z.writestr(zipfile.ZipInfo("tube-118.k1"), rom, zipfile.ZIP_DEFLATED)
            z.writestr(zipfile.ZipInfo("readme.txt"), others["readme.txt"], zipfile.ZIP_DEFLATED)
            z.comment = b"merged set"
        # The same edit on the bare image, by the headless editor.
        folder = replay("set-edit", open_level_steps(scratch_path("demo.118"), 6) +
                        ["command Rotate90", "frame 2", "answer save edited.118",
                         "command SaveRom", "frame"])
        with open(os.path.join(folder, "edited.118"), "rb") as f:
            edited = f.read()
        self.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": "delete Window.prototype.showSaveFilePicker; delete window.showSaveFilePicker;"})
        try:
            self.open_page()
            self.load_rom_through_the_input(path)
            dialog = wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, "dialog.choose-dialog[open]"),
                                what="the list of members")[0]
            self.assertEqual(dialog.find_element(By.CSS_SELECTOR, ".caption").text, "Choose ROM 118")
            options = [o.text for o in dialog.find_elements(By.CSS_SELECTOR, "option")]
            self.assertEqual(options, ["136002-118.k1", "136002-235.j1", "tube-118.k1"])
            dialog.find_elements(By.CSS_SELECTOR, "option")[1].click()
            dialog.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
            wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the level grid")
            self.assertIn("tempest.zip: 136002-235.j1", self.status_line())
            self.rotate_level_6_and_save_rom()
            name = self.name_dialog()
            name.find_element(By.CSS_SELECTOR, "input").send_keys("saved.zip" + Keys.ENTER)
            saved = os.path.join(self.d.downloads, "saved.zip")
            wait_until(lambda: os.path.exists(saved) and zipfile.is_zipfile(saved), what="the download")
            with zipfile.ZipFile(saved) as z, zipfile.ZipFile(path) as original:
                self.assertIsNone(z.testzip())
                self.assertEqual(z.comment, b"merged set")
                self.assertEqual(z.namelist(), original.namelist())
                self.assertEqual(z.read("136002-235.j1"), chip[:2048] + edited)
                for member in ["136002-133.d1", "136002-118.k1", "tube-118.k1", "readme.txt"]:
                    self.assertEqual(z.read(member), original.read(member), member)
                    self.assertEqual(z.getinfo(member).compress_type, original.getinfo(member).compress_type)
        finally:
            self.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": ""})
            self.d.get("about:blank")

    def test_the_list_of_members_takes_a_double_click_and_esc(self):
        with open(scratch_path("demo.118"), "rb") as f:
            rom = f.read()
        path = scratch_path("two-members.zip")
        with zipfile.ZipFile(path, "w") as z:
            z.writestr("first-118.k1", rom)
            z.writestr("second-118.k1", rom)

        def the_list():
            self.load_rom_through_the_input(path)
            return wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, "dialog.choose-dialog[open]"),
                              what="the list of members")[0]

        self.open_page()
        ActionChains(self.d).double_click(the_list().find_elements(By.CSS_SELECTOR, "option")[1]).perform()
        wait_until(lambda: "two-members.zip: second-118.k1" in self.status_line(), what="the second member")
        self.let_frames_pass()
        ActionChains(self.d).send_keys_to_element(the_list(), Keys.ESCAPE).perform()
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, "dialog.choose-dialog"), what="the list to go")
        self.let_frames_pass()
        self.assertIn("two-members.zip: second-118.k1", self.status_line())

    def test_save_through_the_browsers_save_dialog(self):
        stub = """
        window.showSaveFilePicker = async (options) => {
          window.pickerOptions = options;
          return { name: 'picked.TLD', createWritable: async () => ({
            write: async (bytes) => { window.pickerBytes = Array.from(bytes); },
            close: async () => { window.pickerClosed = true; } }) };
        };"""
        script = self.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": stub})
        try:
            folder = replay("picked", ["answer open " + scratch_path("demo.118"), "command LoadRom",
                                       "frame 2", "answer save picked.TLD", "command SaveTld", "frame"])
            self.open_page()
            self.load_rom_through_the_input(scratch_path("demo.118"))
            wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the level grid")
            self.choose("File", SAVE_TLD)
            wait_until(lambda: self.d.execute_script("return window.pickerClosed === true"), what="the save")
            options = self.d.execute_script("return window.pickerOptions")
            self.assertNotIn("suggestedName", options)
            self.assertEqual(options["types"][0]["accept"], {"application/octet-stream": [".TLD"]})
            got = bytes(self.d.execute_script("return window.pickerBytes"))
            with open(os.path.join(folder, "picked.TLD"), "rb") as want:
                self.assertEqual(got, want.read())
        finally:
            self.d.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})
            self.d.get("about:blank")

    def test_names_in_several_scripts_load_and_save(self):
        tool("render", "demo.118", "--grid", "--out", "grid.png")
        tool("convert", "demo.118", "Ελληνικά €.TLD")
        self.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": "delete Window.prototype.showSaveFilePicker; delete window.showSaveFilePicker;"})
        try:
            self.open_page()
            self.load_rom_through_the_input(scratch_path("Ελληνικά €.TLD"), command=LOAD_TLD, accept=".TLD")
            wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the level grid")
            self.let_frames_pass()
            self.assert_canvas_equals(scratch_path("grid.png"), mask=cell_rect(1))
            self.assertTrue(self.status_line().startswith("level select"), self.status_line())
            self.assertIn(" | Ελληνικά €.TLD | ", self.status_line())
            self.choose("File", SAVE_TLD)
            dialog = self.name_dialog()
            dialog.find_element(By.CSS_SELECTOR, "input").send_keys("Кириллица 日本" + Keys.ENTER)
            saved = os.path.join(self.d.downloads, "Кириллица 日本.TLD")
            wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == 4995, what="the download")
            with open(saved, "rb") as got, open(scratch_path("Ελληνικά €.TLD"), "rb") as want:
                self.assertEqual(got.read(), want.read())
        finally:
            self.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": ""})
            self.d.get("about:blank")

    def test_alt_alone_gives_the_menu_bar_the_keyboard(self):
        self.open_page("?demo")
        ActionChains(self.d).send_keys(Keys.ALT).perform()
        wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, ".menu-title.active"), what="the armed bar")
        self.assertEqual(self.d.find_element(By.CSS_SELECTOR, ".menu-title.active").get_attribute("data-text"), "File")
        frames = self.frames()
        self.d.execute_script("return new Promise((r) => setTimeout(r, 150))")
        self.assertEqual(self.frames(), frames)  # a menu loop: no frames
        ActionChains(self.d).send_keys("h").perform()
        self.assertTrue(self.menu_item(ABOUT).is_displayed())
        self.assertEqual(self.menu_item(TBD).get_attribute("aria-disabled"), "true")
        ActionChains(self.d).send_keys(Keys.ESCAPE).send_keys(Keys.ESCAPE).perform()
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, ".menu-title.active"), what="the bar to let go")
        self.let_frames_pass()

    def test_a_refused_file_shows_its_warning(self):
        bad = scratch_path("short.118")
        with open(bad, "wb") as f:
            f.write(b"\x3b\x01\xce\x3c not a whole image")
        folder = replay("refused", ["answer open " + bad, "command LoadRom", "frame", "dump state refused.json"])
        with open(os.path.join(folder, "refused.json")) as f:
            status = json.load(f)["status"]
        self.assertIn("short.118: ", status)
        self.open_page()
        self.load_rom_through_the_input(bad)
        box = self.message_box()
        # The warning, then why on its second line.
        text = box.find_element(By.CSS_SELECTOR, ".text").get_attribute("textContent")
        self.assertEqual(text.split("\n")[0], "Not a valid Tempest ROM 118 file")
        self.assertTrue(text.split("\n")[1].startswith("short.118: "), text)
        self.answer_box(0)
        self.let_frames_pass()
        self.assertEqual(self.d.title, "Wellory")
        # The status line names the file and why, as the replay's does.
        wait_until(lambda: self.status_line() == status, what="the status line " + status)

    def test_a_dropped_file_loads(self):
        drop_demo_and_see_grid(self, self.d)

    def test_file_exit_shows_the_ended_page(self):
        self.open_page("?demo")
        self.choose("File", EXIT)
        box = self.message_box()
        self.assertEqual(box.find_element(By.CSS_SELECTOR, ".text").text, "Exit Wellory?")
        # No frame runs while the core waits for the answer.
        frames = self.frames()
        self.d.execute_script("return new Promise((r) => setTimeout(r, 200))")
        self.assertEqual(self.frames(), frames)
        # Cancel keeps the editor.
        self.answer_box(1)
        self.let_frames_pass()
        self.choose("File", EXIT)
        self.answer_box(0)
        ended = self.d.find_element(By.ID, "ended")
        wait_until(ended.is_displayed, what="the ended text")
        self.assertEqual(ended.text, "Wellory has ended. Reload the page to start again.")
        self.assertFalse(self.canvas().is_displayed())
        frames = self.frames()
        self.d.execute_script("return new Promise((r) => setTimeout(r, 200))")
        self.assertEqual(self.frames(), frames)

    def test_the_picture_follows_a_small_page(self):
        self.d.set_window_size(420, 700)
        try:
            self.open_page("?demo")
            room = self.d.execute_script(
                "const height = (id) => Math.ceil(document.getElementById(id).getBoundingClientRect().height);"
                "return [document.documentElement.clientWidth, window.innerHeight - height('bar') - height('status')]")
            scale = min(1.0, room[0] / 520.0, room[1] / 650.0)
            self.assertLess(scale, 1.0)
            width, height = int(scale * 520.0), int(scale * 650.0)
            canvas = self.canvas()
            self.assertEqual((canvas.size["width"], canvas.size["height"]), (width, height))
            self.assertEqual(self.d.execute_script(
                "const s = document.getElementById('screen'); return [s.width, s.height]"), [width, height])
            # The whole editor fits: the page does not scroll.
            self.assertTrue(self.d.execute_script(
                "return document.documentElement.scrollHeight <= window.innerHeight"))
            tool("render", "demo.118", "--grid", "--scale", repr(scale), "--out", "small-grid.png")
            result = self.compare(scratch_path("small-grid.png"), mask=[0, 0, 134, 194])
            self.assertEqual(result["differ"], 0, result["first"])
        finally:
            self.d.set_window_size(900, 1000)


class HighDensityScreenTest(PageHelpers):
    """Two device pixels per CSS pixel: the canvas has twice the backing
    pixels of its client area, each frame pixel a sharp 2 x 2 block."""

    @classmethod
    def setUpClass(cls):
        cls.driver = start_chromium(os.path.join(SCRATCH, "browser-dpr2"), scale_factor=2)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.d = self.driver
        self.d.get_log("browser")

    def test_each_frame_pixel_is_a_block_of_device_pixels(self):
        tool("render", "demo.118", "--level", "6", "--out", "level6.png")
        self.open_page("?demo")
        self.assertEqual(self.d.execute_script("return window.devicePixelRatio"), 2)
        self.open_level(6)
        canvas = self.canvas()
        self.assertEqual((canvas.size["width"], canvas.size["height"]), (520, 650))
        result = self.compare(scratch_path("level6.png"), ratio=2)
        self.assertEqual((result["width"], result["height"]), (1040, 1300))
        self.assertEqual(result["differ"], 0, result["first"])


def with_test_names(args):
    """The runner's arguments, with every module's tests when none are named."""
    named, after_option = False, False
    for arg in args:
        if not arg.startswith("-") and not after_option:
            named = True
        after_option = arg in ("-k",)
    return args if named else args + ["page_test"] + OTHER_MODULES


def main():
    global SITE, TOOL, SCRATCH
    SITE, TOOL = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    # The other modules import this one by its name.
    sys.modules["page_test"] = sys.modules[__name__]
    with tempfile.TemporaryDirectory(prefix="wellory-web-") as scratch:
        SCRATCH = scratch
        start_shared()
        try:
            program = unittest.main(module=None, argv=[sys.argv[0]] + with_test_names(sys.argv[3:]),
                                    verbosity=2, exit=False)
        finally:
            stop_shared()
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
