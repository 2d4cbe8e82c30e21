#!/usr/bin/env bash
# The output comparison itself (not the product): both its forms find a
# changed pixel and a changed line, and take a PNG written differently with
# the same pixels as the same.
#   compare_outputs_test.sh TOOL
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tool="$(realpath "$1")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_CONFIG_HOME="$scratch" COMPARE_QUICK=1 JOBS=2

python3 "$root/scripts/make-replay-corpus.py" 5 4 "$scratch/corpus" >/dev/null
# The generated scripts alone: they dump frames in both formats and save.
find "$scratch/corpus/scripts" -type f ! -name 'gen-*' -delete

# Wrappers around the tool, each with one kind of change.
wrapper() {
  printf '#!/usr/bin/env bash\n"%s" "$@"; rc=$?\n%s\nexit $rc\n' "$tool" "$2" >"$scratch/$1"
  chmod +x "$scratch/$1"
}
# The last pixel of one frame dump after a replay.
wrapper pixel '[ "$1" = replay ] && for f in *.pgm images/*.pgm; do [ -f "$f" ] && printf "\\x07" | dd of="$f" bs=1 seek=$(( $(stat -c %s "$f") - 1 )) conv=notrunc status=none && break; done'
# One more line of standard output from info.
wrapper line '[ "$1" = info ] && echo extra'
# One PNG written again by ImageMagick: other bytes, same pixels.
wrapper png 'for f in *.png images/*.png; do [ -f "$f" ] && convert "$f" -define png:compression-level=1 "png32:$f.tmp" && mv "$f.tmp" "$f" && break; done'

# Exit status WANT from compare-outputs in MODE ("compare": the two-build
# form, against the tool; "check": against the tool's recorded hashes).
expect() {
  local want="$1" mode="$2" name="$3"
  set +e
  if [ "$mode" = compare ]; then
    out="$("$root/scripts/compare-outputs.sh" "$tool" "$scratch/$name" "$scratch/corpus" 2>&1)"
  else
    out="$("$python" "$root/scripts/compare_outputs.py" --check "$scratch/hashes.json" \
      "$scratch/$name" "$scratch/corpus" 2>&1)"
  fi
  got=$?
  set -e
  if [ "$got" != "$want" ]; then
    echo "compare-outputs ($mode) against '$name': exit $got, expected $want" >&2
    echo "$out" >&2
    exit 1
  fi
}
python="$("$root/scripts/python-with.sh" PIL python3-pil)"
"$python" "$root/scripts/compare_outputs.py" --record "$scratch/hashes.json" "$tool" \
  "$scratch/corpus" >/dev/null
cp "$tool" "$scratch/same"
expect 0 compare png
expect 1 compare pixel
expect 0 check same
expect 1 check line
expect 1 check pixel
expect 0 check png
echo "compare-outputs: same, changed pixel, changed line and rewritten PNG all told apart"
