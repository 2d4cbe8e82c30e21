"""The page as a site: opened as a file it says how to serve it; served, it
fetches its files at once, can be installed, and opens offline once visited."""

import os
import unittest

from selenium.webdriver.common.by import By

import page_test
from browser import Site, wait_until
from page_test import PageHelpers


class OfflineTest(PageHelpers):

    def test_opened_as_a_file_it_says_how_to_serve_it(self):
        self.d.get("file://" + os.path.join(page_test.SITE, "index.html"))
        notice = wait_until(lambda: [e for e in self.d.find_elements(By.ID, "needs-server") if e.is_displayed()],
                            what="the notice")[0]
        self.assertIn("bash scripts/run-web.sh", notice.text)
        self.assertIn("http://127.0.0.1:8118/", notice.text)
        self.assertFalse(self.d.find_element(By.ID, "editor").is_displayed())

    def test_every_file_is_fetched_from_the_start(self):
        self.open_page()
        timing = self.d.execute_script(
            "const of = (name) => performance.getEntriesByType('resource')"
            "  .filter((e) => e.name.endsWith('/' + name))[0];"
            "const wasm = of('wellory.wasm'), files = of('files.js');"
            "return [wasm.initiatorType, wasm.startTime, files.responseEnd];")
        # By the page's preload link, before the last of the scripts has come.
        self.assertEqual(timing[0], "link")
        self.assertLess(timing[1], timing[2])

    def test_it_can_be_installed_as_an_app(self):
        self.open_page()
        wait_until(lambda: self.d.execute_script("return navigator.serviceWorker.controller !== null"),
                   what="the service worker")
        errors = self.d.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
        self.assertEqual(errors, [])
        manifest = self.d.execute_async_script(
            "fetch('wellory.webmanifest').then((r) => r.json()).then(arguments[0])")
        self.assertEqual(manifest["name"], "Wellory")
        self.assertEqual(manifest["display"], "standalone")

    def test_once_visited_it_opens_offline(self):
        site = Site(page_test.SITE)
        closed = False
        try:
            self.d.get(site.url)
            wait_until(lambda: self.frames() > 2, what="the first frames")
            wait_until(lambda: self.d.execute_script("return navigator.serviceWorker.controller !== null"),
                       what="the service worker")
            site.close()
            closed = True
            self.d.get(site.url + "?demo")
            wait_until(lambda: self.frames() > 2, what="frames offline")
            wait_until(lambda: self.d.title.startswith("Wellory : Level"), what="the demo levels offline")
            icon = self.d.execute_async_script(
                "fetch('wellory-48.png').then((r) => r.blob()).then((b) => arguments[0](b.size))")
            self.assertGreater(icon, 0)
        finally:
            self.d.get("about:blank")
            if not closed:
                site.close()


if __name__ == "__main__":
    unittest.main()
