#!/usr/bin/env bash
# Installs what is needed, builds everything from nothing with warnings as
# errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

# One line per stage with its time, so that a CI log shows where the time goes.
stage_start=$SECONDS
stage_done() {
  echo "test.sh: $1: $((SECONDS - stage_start)) s"
  stage_start=$SECONDS
}

scripts/setup.sh test
stage_done "setup"

# Formatting first: it takes a second and names the file.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
# Then the layers: no include points up.
python3 scripts/check-layers.py
stage_done "format and layers"
scripts/build.sh ci
stage_done "ci build"
ctest --preset ci --parallel "$(nproc)"
stage_done "ci tests"

# The web page: built with emscripten and tried in headless Chromium.
scripts/build-web.sh >/dev/null
ctest --preset web
stage_done "web build and tests"

# The Windows editor: both mingw-w64 cross builds, then their tests under
# Wine on Xvfb (the smoke test uses build-ci's wellory-tool). Each run has
# its own X server and a fresh Wine prefix, so the two run side by side.
cmake --preset win64 >/dev/null && cmake --build --preset win64
cmake --preset win32 >/dev/null && cmake --build --preset win32
smoke_pids=()
for build in win64 win32; do
  ctest --preset "$build" </dev/null &
  smoke_pids+=($!)
done
smoke_failed=0
for pid in "${smoke_pids[@]}"; do wait "$pid" || smoke_failed=1; done
[ "$smoke_failed" = 0 ] || { echo "the Windows tests failed" >&2; exit 1; }
stage_done "Windows builds and tests"

# The release of this commit: the source tarball, the Debian package built
# from it, the zips of the Windows and web builds above, the sums, each
# checked (release.sh runs tests/release/check_release.py). Then the same
# release built again from a clone elsewhere, later, must give the same bytes.
scripts/release.sh
stage_done "release"
tests/release/check_reproducible.sh dist build-ci/reproducible
stage_done "reproducible release"

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then every fuzz target for a short fixed time.
scripts/sanitize.sh
stage_done "sanitizer build and tests"
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
stage_done "fuzz build and runs"
echo "test.sh: all stages: $SECONDS s"
