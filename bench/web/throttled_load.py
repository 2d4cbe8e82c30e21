"""A first visit to the page over a slow link: from the start of navigation to
the end of the first frame of ?demo, with Chromium's network emulation at
1.6 Mbit/s each way and 150 ms round trips, no HTTP cache and no service
worker. Each site folder is measured served as it is and served gzipped (as
the server section of docs/front-ends.md says to serve it); prints medians.

Usage: throttled_load.py RUNS SITE_FOLDER [SITE_FOLDER ...]
"""

import gzip
import io
import os
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
from browser import QuietHandler, Site, start_chromium, wait_until  # noqa: E402

LINK = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 1.6e6 / 8}
PACKED = (".wasm", ".js", ".css", ".html", ".webmanifest")


class GzipHandler(QuietHandler):
    """Files the page loads, gzipped when the browser accepts it."""

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not path.endswith(PACKED) or "gzip" not in self.headers.get("Accept-Encoding", ""):
            return super().send_head()
        try:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 9)
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)


def first_frame_ms(d, url):
    d.get("about:blank")
    d.get(url)
    wait_until(lambda: d.execute_script("return window.welloryStats ? window.welloryStats.frames : 0") >= 1,
               timeout=60, what="the first frame")
    return d.execute_script("return window.welloryStats.firstFrameAt")


def main():
    runs = int(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="wellory-web-load-") as scratch:
        d = start_chromium(scratch)
        try:
            d.execute_cdp_cmd("Network.enable", {})
            d.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            d.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
            d.execute_cdp_cmd("Network.emulateNetworkConditions", LINK)
            for folder in sys.argv[2:]:
                for name, site in (("as is", Site(os.path.abspath(folder))),
                                   ("gzipped", Site(os.path.abspath(folder), handler=GzipHandler))):
                    try:
                        times = [first_frame_ms(d, site.url + "?demo") for _ in range(runs)]
                    finally:
                        site.close()
                    print("%s, served %s: first frame of ?demo at %.0f ms (median of %d; %.0f..%.0f)"
                          % (folder, name, statistics.median(times), runs, min(times), max(times)))
        finally:
            d.quit()


if __name__ == "__main__":
    main()
