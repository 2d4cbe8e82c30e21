#!/usr/bin/env bash
# Builds the web page and runs its tests in headless Chromium against
# wellory-tool (WELLORY_TOOL, default build-ci's). Arguments go to the test
# runner (a test name, -k PATTERN, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
tool="${WELLORY_TOOL:-build-ci/tools/wellory-tool/wellory-tool}"
# The first python3 that has Selenium: Debian's, unless another comes first
# on PATH with its own.
python=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import selenium' 2>/dev/null; then python="$candidate"; break; fi
done
[ -n "$python" ] || { echo "no python3 with selenium (scripts/setup.sh test installs it)" >&2; exit 1; }
exec "$python" tests/web/page_test.py build-web/site "$tool" "$@"
