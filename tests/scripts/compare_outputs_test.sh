#!/usr/bin/env bash
# The output comparison finds a changed pixel and a changed line, and takes
# a PNG written differently with the same pixels as the same.
#   compare_outputs_test.sh TOOL
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tool="$(realpath "$1")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_CONFIG_HOME="$scratch" COMPARE_QUICK=1 JOBS=2

python3 "$root/scripts/make-replay-corpus.py" 5 4 "$scratch/corpus" >/dev/null

# Wrappers around the tool, each with one kind of change.
wrapper() {
  printf '#!/usr/bin/env bash\n"%s" "$@"; rc=$?\n%s\nexit $rc\n' "$tool" "$2" >"$scratch/$1"
  chmod +x "$scratch/$1"
}
# The first pixel of every frame dump after a replay.
wrapper pixel '[ "$1" = replay ] && for f in *.pgm images/*.pgm; do [ -f "$f" ] && printf "\\x07" | dd of="$f" bs=1 seek=$(( $(stat -c %s "$f") - 1 )) conv=notrunc status=none; done'
# One more line of standard output from info.
wrapper line '[ "$1" = info ] && echo extra'
# Every PNG written again by ImageMagick: other bytes, same pixels.
wrapper png 'for f in *.png; do [ -f "$f" ] && convert "$f" -define png:compression-level=1 "png32:$f.tmp" && mv "$f.tmp" "$f"; done'

expect() {
  local want="$1" name="$2"
  set +e
  out="$("$root/scripts/compare-outputs.sh" "$tool" "$scratch/$name" "$scratch/corpus" 2>&1)"
  got=$?
  set -e
  if [ "$got" != "$want" ]; then
    echo "compare-outputs against '$name': exit $got, expected $want" >&2
    echo "$out" >&2
    exit 1
  fi
}
expect 0 png
expect 1 pixel
expect 1 line
cp "$tool" "$scratch/same"
expect 0 same
echo "compare-outputs: same, changed pixel, changed line and rewritten PNG all told apart"
