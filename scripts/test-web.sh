#!/usr/bin/env bash
# Builds the web page and runs its tests in headless Chromium against
# wellory-tool (WELLORY_TOOL, default build-ci's), then, unless arguments are
# given, its Firefox cases. Arguments go to the Chromium test runner (a test
# name, -k PATTERN, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
tool="${WELLORY_TOOL:-build-ci/tools/wellory-tool/wellory-tool}"
python="$(scripts/python-with.sh selenium python3-selenium)"
# The accessibility checker the tests put into the page, from the npm
# registry at the version the lock file names.
npm ci --prefix tests/web/npm --no-audit --no-fund --silent
"$python" tests/web/page_test.py build-web/site "$tool" "$@"
if [ $# -eq 0 ]; then
  bidi_python="$(scripts/python-with.sh "selenium, websockets, PIL" "python3-selenium python3-websockets python3-pil")"
  "$bidi_python" tests/web/firefox_test.py build-web/site "$tool"
fi
