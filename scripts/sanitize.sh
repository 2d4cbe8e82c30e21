#!/usr/bin/env bash
# Builds Wellory with AddressSanitizer and UndefinedBehaviorSanitizer into
# BUILD_DIR (default build-asan) and runs the whole test suite under them.
# Any finding stops the program that made it, so the suite fails.
# Usage: scripts/sanitize.sh [extra cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build-asan}"
# The asan preset: no optimisation and line tables only, the quickest to
# build, and reports still name the lines.
BUILD_DIR="$build_dir" scripts/build.sh asan "$@"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Scratch files in a directory of this build's own, apart from other runs.
export TMPDIR="$PWD/$build_dir/tmp"
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR" && chmod 755 "$TMPDIR"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
