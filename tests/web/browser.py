"""Headless Chromium on a page served from a local folder, for the web page's
tests and figures. Everything the browser writes (its profile, downloads,
its HOME) stays in the caller's scratch folder."""

import functools
import http.server
import os
import shutil
import socketserver
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
    }

    def log_message(self, *args):
        pass


class IsolatedHandler(QuietHandler):
    """Cross-origin isolation, under which the browser's clock is precise to
    a few microseconds rather than a tenth of a millisecond."""

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


class Site:
    """Serves a folder on 127.0.0.1 at a free port, in a thread."""

    def __init__(self, folder, isolated=False, handler=None):
        handler = functools.partial(handler or (IsolatedHandler if isolated else QuietHandler), directory=folder)
        socketserver.TCPServer.allow_reuse_address = True
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self):
        return "http://127.0.0.1:%d/" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def find_program(setting, *names):
    chosen = os.environ.get(setting)
    if chosen:
        return chosen
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError("none of %s on PATH (or set %s)" % (", ".join(names), setting))


def start_chromium(scratch, width=900, height=1000, scale_factor=None, extra_args=()):
    """A headless Chromium with a fresh profile and download folder inside
    scratch. Returns the WebDriver."""
    profile = os.path.join(scratch, "profile")
    downloads = os.path.join(scratch, "downloads")
    home = os.path.join(scratch, "home")
    for folder in (profile, downloads, home):
        os.makedirs(folder, exist_ok=True)
    options = webdriver.ChromeOptions()
    options.binary_location = find_program("WELLORY_CHROMIUM", "chromium", "chromium-browser", "google-chrome")
    for arg in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + profile, "--window-size=%d,%d" % (width, height)):
        options.add_argument(arg)
    if scale_factor is not None:
        options.add_argument("--force-device-scale-factor=%s" % scale_factor)
    # The sandbox cannot start as root; users are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    for arg in extra_args:
        options.add_argument(arg)
    options.add_experimental_option("prefs", {
        "download.default_directory": downloads,
        "download.prompt_for_download": False,
    })
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    temporary = os.path.join(scratch, "tmp")
    os.makedirs(temporary, exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), TMPDIR=temporary)
    service = Service(find_program("WELLORY_CHROMEDRIVER", "chromedriver"), env=env,
                      log_path=os.path.join(scratch, "chromedriver.log"))
    driver = webdriver.Chrome(options=options, service=service)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    driver.downloads = downloads
    return driver


def wait_until(condition, timeout=10.0, what="the condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.02)
