#!/usr/bin/env bash
# Builds the web page and prints its figures in headless Chromium (medians of
# repeated runs): load to the first frame over local http, the bundle's size,
# the cost of a frame, and the processor use of a page left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
python=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import selenium' 2>/dev/null; then python="$candidate"; break; fi
done
[ -n "$python" ] || { echo "no python3 with selenium (scripts/setup.sh test installs it)" >&2; exit 1; }
exec "$python" bench/web/page_bench.py build-web/site "$@"
