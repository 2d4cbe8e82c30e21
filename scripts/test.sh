#!/usr/bin/env bash
# Installs what is needed, builds everything from nothing with warnings as
# errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
BUILD_DIR=build-ci scripts/build.sh -DWELLORY_WERROR=ON
ctest --test-dir build-ci --output-on-failure --parallel "$(nproc)"

# The Windows editor: both mingw-w64 cross builds, then a smoke test of each
# under Wine on Xvfb, in a fresh Wine prefix.
cmake --preset win64 >/dev/null && cmake --build --preset win64
cmake --preset win32 >/dev/null && cmake --build --preset win32
rm -rf out/win32-smoke/prefix
tests/win32/smoke.sh win64 build-win64/src/platform/win32 build-ci/tools/wellory-tool/wellory-tool
tests/win32/smoke.sh win32 build-win32/src/platform/win32 build-ci/tools/wellory-tool/wellory-tool

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then every fuzz target for a short fixed time.
scripts/sanitize.sh
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
