#!/usr/bin/env bash
# Two builds of wellory-tool side by side: the median wall time of
# `render --grid` to PNG for each, runs interleaved so that both see the same
# machine load, and the ratio new / old.
#
# Usage: bench/render_compare.sh OLD_TOOL NEW_TOOL   (WELLORY_PROCESS_RUNS=N
#        to change the 41 runs of each)
set -euo pipefail
export LC_ALL=C

old="$1"
new="$2"
runs="${WELLORY_PROCESS_RUNS:-41}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$new" demo "$work/demo.118" >/dev/null

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
once_ms() {
  local t0 t1
  t0=$EPOCHREALTIME
  "$1" render "$work/demo.118" --grid --out "$work/grid.png" >/dev/null 2>&1
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }'
}
for _ in $(seq "$runs"); do
  echo "old $(once_ms "$old")"
  echo "new $(once_ms "$new")"
done >"$work/times"
old_ms=$(awk '$1 == "old" { print $2 }' "$work/times" | median)
new_ms=$(awk '$1 == "new" { print $2 }' "$work/times" | median)
awk -v o="$old_ms" -v n="$new_ms" -v r="$runs" 'BEGIN {
  printf "wellory-tool render --grid to PNG, median of %d interleaved runs:\n", r
  printf "  old %.2f ms, new %.2f ms, new / old %.2fx (target <= 0.75x)\n", o, n, n / o }'
