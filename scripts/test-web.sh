#!/usr/bin/env bash
# Builds the web page and runs its tests in headless Chromium against
# wellory-tool (WELLORY_TOOL, default build-ci's). Arguments go to the test
# runner (a test name, -k PATTERN, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
tool="${WELLORY_TOOL:-build-ci/tools/wellory-tool/wellory-tool}"
python="$(scripts/python-with.sh selenium python3-selenium)"
# The accessibility checker the tests put into the page, from the npm
# registry at the version the lock file names.
npm ci --prefix tests/web/npm --no-audit --no-fund --silent
exec "$python" tests/web/page_test.py build-web/site "$tool" "$@"
