"""The page as a site: opened as a file it says how to serve it; served, it
fetches its files at once, can be installed, opens offline once visited, and
a new version on the server replaces the kept files whole."""

import os
import re
import shutil
import unittest

from selenium.webdriver.common.by import By

import page_test
from browser import Site, wait_until
from page_test import PageHelpers, scratch_path

CACHED_JS = """
const [name, file, done] = arguments;
caches.keys().then((names) => caches.open(name).then((cache) => cache.match(file))
  .then((found) => (found ? found.text() : null)).then((text) => done([names, text])));
"""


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

    def test_a_new_version_keeps_none_of_the_old_versions_files(self):
        # Files the browser may keep in its HTTP cache for long: served
        # unchanged since long ago, and with no word on how long to keep them.
        folder = scratch_path("new-version-site")
        shutil.copytree(page_test.SITE, folder)
        long_ago = 946684800  # 2000-01-01

        def age(names):
            for name in names:
                os.utime(os.path.join(folder, name), (long_ago, long_ago))

        age(os.listdir(folder))
        site = Site(folder)
        try:
            self.d.get(site.url)
            wait_until(lambda: self.d.execute_script("return navigator.serviceWorker.controller !== null"),
                       what="the service worker")
            with open(os.path.join(folder, "service-worker.js")) as f:
                worker = f.read()
            old = re.search(r"const CACHE = '([^']+)'", worker).group(1)
            # The next build: main.js changed, and so the worker's version;
            # main.js's date is as old as before (a build that copies it so).
            with open(os.path.join(folder, "main.js"), "a") as f:
                f.write("// the next version\n")
            with open(os.path.join(folder, "service-worker.js"), "w") as f:
                f.write(worker.replace(old, "wellory-next"))
            age(["main.js"])
            self.d.get(site.url)
            wait_until(lambda: self.d.execute_async_script(CACHED_JS, "wellory-next", "main.js")[0] == ["wellory-next"],
                       what="the new version's cache alone")
            _, text = self.d.execute_async_script(CACHED_JS, "wellory-next", "main.js")
            self.assertTrue(text.endswith("// the next version\n"), text[-80:])
        finally:
            self.d.get("about:blank")
            site.close()


if __name__ == "__main__":
    unittest.main()
