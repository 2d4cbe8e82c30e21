#!/usr/bin/env bash
# `wellory --version`, `--help` and `--help-all` answer with no display at all,
# as on a server or in a package build.
# Usage: no-display.sh WELLORY VERSION SCRATCH
set -euo pipefail
wellory="$1" version="$2" scratch="$3"
rm -rf "$scratch" && mkdir -p "$scratch"
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch" \
    XDG_CONFIG_HOME="$scratch/config" "$wellory" "$@" </dev/null
}
fail() { echo "no-display: $*" >&2; exit 1; }

out="$(run --version)" || fail "--version exited $?"
[ "$out" = "wellory $version" ] || fail "--version printed '$out', not 'wellory $version'"
for option in --help --help-all; do
  out="$(run "$option")" || fail "$option exited $?"
  grep -q '^Usage: .*wellory \[options\] \[file\]$' <<<"$out" || fail "$option printed no usage: $out"
  grep -q -- '--version' <<<"$out" || fail "$option lists no --version: $out"
done
echo "no-display: --version, --help and --help-all answered"
