"""The web page keeps the user's work: reads and writes that fail say so and
leave the editor running, the demo levels replace unsaved work only when the
user agrees, chosen files are let go once read, and the name a save reports
is the name the browser writes."""

import base64
import os
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import page_test
from browser import wait_until
from page_test import LOAD_ROM, ROTATE_90, SAVE_ROM, DROP_JS, PageHelpers, scratch_path

# Every Blob read fails, as it does for a file moved or changed after it was
# picked, or too large for the browser's memory.
UNREADABLE_FILES = """
Blob.prototype.arrayBuffer = function () {
  return Promise.reject(new DOMException('The requested file could not be read', 'NotReadableError'));
};"""

# The browser's save dialog answers, then writing the file fails.
FAILING_SAVE_PICKER = """
window.showSaveFilePicker = async () => ({ name: 'picked.118', createWritable: async () => ({
  write: async () => { throw new DOMException('The disk is full', 'QuotaExceededError'); },
  abort: async () => { window.pickerAborted = true; },
  close: async () => { window.pickerClosed = true; } }) });"""

NO_SAVE_PICKER = "delete Window.prototype.showSaveFilePicker; delete window.showSaveFilePicker;"

WORK_FOLDER_JS = "return window.welloryModule.FS.readdir('/files').filter((n) => n !== '.' && n !== '..')"


class PageScriptsMixin:
    """Scripts run in every new document of a test, removed after it."""

    def with_script(self, source):
        added = self.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})
        self.addCleanup(self.d.get, "about:blank")
        self.addCleanup(self.d.execute_cdp_cmd, "Page.removeScriptToEvaluateOnNewDocument",
                        {"identifier": added["identifier"]})


class LostWorkTest(PageScriptsMixin, PageHelpers):

    def box_text(self):
        return self.message_box().find_element(By.CSS_SELECTOR, ".text").text

    def rotate_level_6(self):
        self.open_level(6)
        self.choose("Tools", "Rotate", ROTATE_90)
        self.let_frames_pass()
        wait_until(lambda: " * |" in self.status_line(), what="the changed mark")

    def test_an_unreadable_file_is_refused_and_the_editor_goes_on(self):
        self.with_script(UNREADABLE_FILES)
        self.open_page("?demo")
        self.rotate_level_6()
        for how in ("picked", "dropped"):
            with self.subTest(how):
                if how == "picked":
                    self.load_rom_through_the_input(scratch_path("demo.118"))
                    name = "demo.118"
                else:
                    self.d.execute_script(DROP_JS, base64.b64encode(b"\x3b\x01\xce\x3c").decode(), "dropped.118")
                    name = "dropped.118"
                self.assertTrue(self.box_text().startswith('Could not open "%s"' % name), self.box_text())
                self.answer_box(0)
                # Frames run again, the work is as it was and still unsaved.
                self.let_frames_pass()
                self.assertEqual(self.d.title, "Wellory : Level 6")
                self.assertTrue((" | demo.118 * | " in self.status_line()), self.status_line())
                self.assertIn(name + ": cannot open " + name, self.status_line())
                self.assertTrue(self.leaving_is_questioned())
                self.assertEqual(self.d.execute_script(WORK_FOLDER_JS), [])

    def test_a_failed_write_through_the_save_dialog_keeps_the_work_unsaved(self):
        self.with_script(FAILING_SAVE_PICKER)
        self.open_page("?demo")
        self.rotate_level_6()
        self.choose("File", SAVE_ROM)
        self.assertTrue(self.box_text().startswith('Could not save "picked.118"'), self.box_text())
        self.answer_box(0)
        self.let_frames_pass()
        self.assertTrue(self.d.execute_script("return window.pickerAborted === true"))
        self.assertFalse(self.d.execute_script("return window.pickerClosed === true"))
        status = self.status_line()
        self.assertIn(" | demo.118 * | ", status)
        self.assertIn("picked.118: cannot write picked.118: The disk is full", status)
        self.assertTrue(self.leaving_is_questioned())

    def test_the_demo_levels_replace_unsaved_work_only_when_asked(self):
        self.open_page()
        link = self.d.find_element(By.ID, "demo-link")
        self.assertTrue(link.is_displayed())
        link.click()
        wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the level grid")
        # Once a file is loaded the link gives way; the Help menu keeps it.
        wait_until(lambda: not link.is_displayed(), what="the link to go")
        self.rotate_level_6()
        for answer, replaced in ((1, False), (0, True)):
            self.choose("Help", -1)
            self.assertEqual(self.box_text(), "Discard the changes to demo.118 and load the demo levels?")
            self.assertEqual(len(self.message_box().find_elements(By.CSS_SELECTOR, "button")), 2)
            self.answer_box(answer)
            self.let_frames_pass()
            if replaced:
                wait_until(lambda: self.status_line().startswith("level select") and
                           " | demo.118 | " in self.status_line(),
                           what="the level grid again")
            else:
                self.assertEqual(self.d.title, "Wellory : Level 6")
                self.assertTrue((" | demo.118 * | " in self.status_line()), self.status_line())
        # Without changes nothing is asked.
        self.choose("Help", -1)
        self.let_frames_pass()
        self.assertEqual(self.d.find_elements(By.CSS_SELECTOR, "dialog[open]"), [])

    def test_chosen_files_are_let_go_once_read(self):
        # A large file with the image's signature: the page copies no more
        # of it than the core reads, and keeps nothing once it is read.
        big = scratch_path("big.118")
        with open(scratch_path("demo.118"), "rb") as f:
            image = f.read()
        with open(big, "wb") as f:
            f.write(image + bytes(5 << 20))
        self.open_page()
        heap_before = self.d.execute_script("return window.welloryModule.HEAPU8.length")
        self.load_rom_through_the_input(big)
        wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the level grid")
        self.let_frames_pass()
        self.assertEqual(self.d.execute_script(WORK_FOLDER_JS), [])
        heap_after = self.d.execute_script("return window.welloryModule.HEAPU8.length")
        self.assertLess(heap_after - heap_before, 3 << 20)
        self.assertEqual(self.d.execute_script("return document.getElementById('file-input').files.length"), 0)

    def test_the_name_a_save_reports_is_the_name_written(self):
        self.with_script(NO_SAVE_PICKER)
        self.open_page("?demo")
        cases = [("a:b?*<>|", "a_b_____.118"), (".118", "118.118"), ("  level. ", "level.118")]
        for typed, written in cases:
            with self.subTest(typed=typed):
                self.choose("File", SAVE_ROM)
                self.name_dialog().find_element(By.CSS_SELECTOR, "input").send_keys(typed + Keys.ENTER)
                saved = os.path.join(self.d.downloads, written)
                wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == 2048, what=written)
                wait_until(lambda: (" | %s | saved %s" % (written, written)) in self.status_line(),
                           what="saved " + written)
        # A name of blanks is asked for again, as a save dialog stays open.
        self.choose("File", SAVE_ROM)
        self.name_dialog().find_element(By.CSS_SELECTOR, "input").send_keys("   " + Keys.ENTER)
        dialog = self.name_dialog()
        dialog.find_element(By.XPATH, ".//button[text()='Cancel']").click()
        wait_until(lambda: not self.d.find_elements(By.CSS_SELECTOR, "dialog[open]"), what="no dialog")
        self.let_frames_pass()
        self.assertIn(" | level.118 | ", self.status_line())

    def test_the_title_follows_exit(self):
        self.open_page("?demo")
        self.open_level(6)
        self.choose("File", page_test.EXIT)
        self.answer_box(0)
        wait_until(lambda: self.d.find_element(By.ID, "ended").is_displayed(), what="the ended text")
        self.assertEqual(self.d.title, "Wellory")


if __name__ == "__main__":
    unittest.main()
