#!/usr/bin/env bash
# Builds the editor as a web page (the web preset) into build-web/site/ (index.html,
# wellory.js, wellory.wasm and the page's own files), with Debian's
# emscripten, warnings as errors (Debian 12's emscripten gives none; pass
# -DWELLORY_WERROR=OFF for another). Serve that folder over http to use it
# (scripts/run-web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh web
build_dir="${BUILD_DIR:-build-web}"
mkdir -p "$build_dir"
if ! cmake --preset web -B "$build_dir" "$@" >"$build_dir/configure.log" 2>&1; then
  cat "$build_dir/configure.log" >&2
  exit 1
fi
cmake --build "$build_dir" --parallel "$(nproc)"
echo "The page is in $build_dir/site/"
