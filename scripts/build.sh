#!/usr/bin/env bash
# Configures and builds Wellory with a preset of CMakePresets.json: dev (the
# default, into build/), ci (build-ci/), asan, fuzz, bench, win64, win32.
# More cmake options may follow; BUILD_DIR= builds into another folder.
#   scripts/build.sh [PRESET] [-DOPTION=VALUE...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=dev
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  preset="$1"
  shift
fi
if [ -n "${BUILD_DIR:-}" ]; then
  cmake --preset "$preset" -B "$BUILD_DIR" "$@"
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
else
  cmake --preset "$preset" "$@"
  cmake --build --preset "$preset" --parallel "$(nproc)"
fi
