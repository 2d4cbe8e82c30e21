#!/usr/bin/env bash
# Installs what is needed, builds everything from nothing with warnings as
# errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
BUILD_DIR=build-ci scripts/build.sh -DWELLORY_WERROR=ON
ctest --test-dir build-ci --output-on-failure --parallel "$(nproc)"
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then every fuzz target for a short fixed time.
scripts/sanitize.sh
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
