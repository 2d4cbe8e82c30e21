"""The page for screen readers and the keyboard: the WAI-ARIA menu and dialog
patterns, checked by axe-core (from the npm registry, tests/web/npm) on every
kind of screen, and by what a screen reader user meets."""

import os
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser import wait_until
from page_test import ANGLE_STEP, VIEW_2D, PageHelpers

AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "npm", "node_modules", "axe-core", "axe.min.js")

RUN_AXE_JS = """
const done = arguments[0];
axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa']}, resultTypes: ['violations']})
  .then((r) => done(r.violations.map((v) => [v.id, v.nodes.map((n) => n.target.join(' '))])),
        (e) => done([['axe failed', [String(e)]]]));
"""

SAFE_FRAME, UNDO = 40024, 40052


class AccessibilityTest(PageHelpers):

    def violations(self):
        if not self.d.execute_script("return typeof window.axe === 'object'"):
            with open(AXE) as f:
                self.d.execute_script(f.read())
        return self.d.execute_async_script(RUN_AXE_JS)

    def assert_no_violations(self, where):
        self.assertEqual(self.violations(), [], where)

    def name_of(self, element):
        """The text of what names an element by aria-labelledby."""
        return self.d.find_element(By.ID, element.get_attribute("aria-labelledby")).text

    def test_axe_finds_nothing_on_any_screen(self):
        self.open_page("?demo")
        wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the level grid")
        self.assert_no_violations("level select")
        self.open_level(6)
        self.assert_no_violations("shape view")
        ActionChains(self.d).click(self.menu_title("Tools")).perform()
        ActionChains(self.d).move_to_element(self.menu_entry("Rotate")).perform()
        self.assert_no_violations("an open menu and submenu")
        ActionChains(self.d).send_keys(Keys.ESCAPE).send_keys(Keys.ESCAPE).send_keys(Keys.ESCAPE).perform()
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"), what="the menu to close")
        self.choose("Tools", ANGLE_STEP)
        dialog = self.template_dialog(101)
        self.assert_no_violations("a dialog")
        field = dialog.find_element(By.CSS_SELECTOR, 'input[data-id="1000"]')
        self.assertEqual(self.name_of(field), "Angle Step:")
        field.clear()
        field.send_keys("abc" + Keys.ENTER)
        box = self.message_box()
        self.assertEqual(box.get_attribute("role"), "alertdialog")
        self.assertEqual(self.name_of(box), "Wellory")
        self.assertEqual(self.d.find_element(By.ID, box.get_attribute("aria-describedby")).text,
                         "Please enter a number")
        self.assert_no_violations("a message box")
        self.answer_box(0)
        dialog.find_element(By.CSS_SELECTOR, 'button[data-id="1003"]').click()
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, "dialog[open]"), what="the dialog to close")

    def test_menu_items_say_what_they_are(self):
        self.open_page("?demo")
        self.open_level(6)
        ActionChains(self.d).click(self.menu_title("Display")).perform()
        title = self.menu_title("Display")
        self.assertEqual(title.get_attribute("aria-expanded"), "true")
        popup = self.d.find_element(By.CSS_SELECTOR, ".menu-popup")
        self.assertEqual(popup.get_attribute("aria-labelledby"), title.get_attribute("id"))
        # The menu has the focus.
        self.assertEqual(self.d.execute_script("return document.activeElement.className"), "menu-popup")
        roles = {c: (self.menu_item(c).get_attribute("role"), self.menu_item(c).get_attribute("aria-checked"))
                 for c in (40022, VIEW_2D, SAFE_FRAME)}
        self.assertEqual(roles, {40022: ("menuitemradio", "true"), VIEW_2D: ("menuitemradio", "false"),
                                 SAFE_FRAME: ("menuitemcheckbox", "true")})
        # The check mark is no part of the item's name.
        self.assertEqual(self.menu_item(SAFE_FRAME).find_element(By.CSS_SELECTOR, ".mark").get_attribute(
            "aria-hidden"), "true")
        ActionChains(self.d).send_keys(Keys.ARROW_DOWN).perform()
        active = self.d.execute_script(
            "const p = document.querySelector('.menu-popup');"
            "return document.getElementById(p.getAttribute('aria-activedescendant')).dataset.command")
        self.assertEqual(active, "40022")
        ActionChains(self.d).send_keys(Keys.ESCAPE).send_keys(Keys.ESCAPE).perform()
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, ".menu-popup"), what="the menu to close")
        self.assertEqual(title.get_attribute("aria-expanded"), "false")
        ActionChains(self.d).click(self.menu_title("Edit")).perform()
        self.assertEqual(self.menu_item(UNDO).get_attribute("role"), "menuitem")
        self.assertIsNone(self.menu_item(UNDO).get_attribute("aria-checked"))
        ActionChains(self.d).send_keys(Keys.ESCAPE).send_keys(Keys.ESCAPE).perform()
        # The keyboard is the picture's again.
        wait_until(lambda: self.d.execute_script("return document.activeElement.id") == "screen",
                   what="the focus back on the picture")

    def test_the_menu_bar_is_reached_with_tab(self):
        self.open_page("?demo")
        self.open_level(6)
        ActionChains(self.d).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        focused = self.d.execute_script("return document.activeElement.dataset.text")
        self.assertEqual(focused, "File")
        ActionChains(self.d).send_keys(Keys.ARROW_RIGHT).send_keys(Keys.ENTER).perform()
        wait_until(lambda: self.d.find_elements(By.CSS_SELECTOR, '.menu-popup .menu-item[data-text="Select Level"]'),
                   what="the Edit menu")
        ActionChains(self.d).send_keys(Keys.ESCAPE).send_keys(Keys.ESCAPE).perform()
        self.assertEqual(self.d.execute_script("return document.activeElement.dataset.text"), "Edit")
        # The picture shows where the keyboard is.
        ActionChains(self.d).send_keys(Keys.TAB).perform()
        ring = self.d.execute_script(
            "const s = document.getElementById('screen'); const style = getComputedStyle(s);"
            "return [document.activeElement === s, style.outlineStyle, style.outlineWidth]")
        self.assertEqual(ring, [True, "solid", "2px"])

    def test_the_status_line_is_announced_only_when_its_subject_changes(self):
        self.open_page("?demo")
        self.open_level(6)
        self.d.execute_script("""
            window.announced = [];
            const live = [...document.querySelectorAll('[role=status], [aria-live]')]
              .filter((e) => e.getAttribute('aria-live') !== 'off');
            const observer = new MutationObserver(() => window.announced.push(live.map((e) => e.textContent)));
            for (const e of live) observer.observe(e, {childList: true, characterData: true, subtree: true});""")
        # W held: the shape's values change every frame.
        self.key("down", "w", "KeyW", 87)
        self.let_frames_pass(40)
        self.key("up", "w", "KeyW", 87)
        self.let_frames_pass()
        self.assertLessEqual(len(self.d.execute_script("return window.announced")), 1)
        # A changed file is news.
        self.choose("Tools", "Rotate", 40034)
        self.let_frames_pass()
        wait_until(lambda: any("demo.118 *" in t for a in self.d.execute_script("return window.announced")
                               for t in a), what="the changed mark announced")
        self.assertEqual(self.d.find_element(By.ID, "status").get_attribute("role"), None)


if __name__ == "__main__":
    unittest.main()
