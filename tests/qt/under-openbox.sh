#!/usr/bin/env bash
# Runs a Qt test program on a private virtual X server under Openbox, as the
# editor runs on a desktop: the window is framed, placed and activated by a
# window manager.
#
# Usage: tests/qt/under-openbox.sh PROGRAM OUT_DIR [ARGS...]
# Every program started has its home and settings folders inside OUT_DIR.
set -euo pipefail

program="$(realpath "$1")"
out="$2"
shift 2
mkdir -p "$out"
rm -rf "${out:?}"/*

xvfb_pid=""
wm_pid=""
cleanup() {
  local pid
  for pid in "$wm_pid" "$xvfb_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  done
}
trap cleanup EXIT

mkdir -p "$out/home/.config" "$out/home/.cache" "$out/home/.local/share" "$out/runtime"
chmod 700 "$out/runtime"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_CACHE_HOME="$out/home/.cache" \
  XDG_DATA_HOME="$out/home/.local/share" XDG_RUNTIME_DIR="$out/runtime"

# shellcheck source=scripts/private-xvfb.sh
source "$(dirname "$0")/../../scripts/private-xvfb.sh"
start_private_xvfb "$out" || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
start_private_openbox "$out/openbox.log" || { echo "FAIL: openbox did not start" >&2; exit 1; }

# In a sanitizer build, leaks inside the system's D-Bus and font libraries
# are not the editor's; the X keyboard library hands strndup buffers without
# a terminating NUL, which is valid.
printf 'leak:libdbus-1.so\nleak:libfontconfig.so\n' >"$out/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$out/lsan.supp"
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi

QT_QPA_PLATFORM=xcb "$program" "$@"
