#!/usr/bin/env bash
# Builds the web page and prints its figures in headless Chromium (medians of
# repeated runs): load to the first frame over local http, the bundle's size,
# the cost of a frame, and the processor use of a page left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
python="$(scripts/selenium-python.sh)"
exec "$python" bench/web/page_bench.py build-web/site "$@"
