#!/usr/bin/env bash
# Builds the web page and prints its figures in headless Chromium (medians of
# repeated runs): load to the first frame over local http, the bundle's size,
# the cost of a frame, and the processor use of a page left alone, beside the
# Qt editor's of the ci build (when built) on the same screens.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
python="$(scripts/python-with.sh selenium python3-selenium)"
runs="${1:-11}"
qt=()
if [ -x build-ci/src/platform/qt/wellory ] && command -v Xvfb >/dev/null && "$python" -c 'import PIL' 2>/dev/null; then
  qt=(build-ci/src/platform/qt/wellory build-ci/tools/wellory-tool/wellory-tool)
fi
exec "$python" bench/web/page_bench.py build-web/site "$runs" "${qt[@]}"
