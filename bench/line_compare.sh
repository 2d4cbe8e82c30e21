#!/usr/bin/env bash
# Two builds of the line benchmark side by side: each class of lines drawn by
# the old and the new DrawLine, the two programs run in turn so that both see
# the same machine load; medians of the runs, the new time over the old, and
# each one's speed-up over the plain Bresenham baseline.
#
# Usage: bench/line_compare.sh OLD_LINE_BENCH NEW_LINE_BENCH   (WELLORY_BENCH_RUNS=N
#        to change the 9 runs of each)
set -euo pipefail
export LC_ALL=C

old="$1"
new="$2"
runs="${WELLORY_BENCH_RUNS:-9}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
args=(--benchmark_min_time=0.1 --benchmark_format=csv)
for _ in $(seq "$runs"); do
  "$old" "${args[@]}" 2>/dev/null | awk -F, -v who=old 'NR > 1 { gsub(/"/, "", $1); print who, $1, $4, $5 }'
  "$new" "${args[@]}" 2>/dev/null | awk -F, -v who=new 'NR > 1 { gsub(/"/, "", $1); print who, $1, $4, $5 }'
done >"$work/times"

awk '
  { t = $3; if ($4 == "ns") t /= 1000; else if ($4 == "ms") t *= 1000
    key = $1 " " $2; n[key]++; v[key, n[key]] = t }
  function median(key,   i, j, c, a, tmp) {
    c = n[key]; for (i = 1; i <= c; i++) a[i] = v[key, i]
    for (i = 1; i <= c; i++) for (j = i + 1; j <= c; j++) if (a[j] < a[i]) { tmp = a[i]; a[i] = a[j]; a[j] = tmp }
    return (c % 2) ? a[(c + 1) / 2] : (a[c / 2] + a[c / 2 + 1]) / 2
  }
  END {
    split("horizontal vertical diagonal gentle steep short(<10px) long partly-outside wholly-outside tube-view-mix", cls, " ")
    printf "%-16s %10s %10s %9s %12s %12s\n", "DrawLine class", "old us", "new us", "new/old", "old speed-up", "new speed-up"
    for (k = 0; k <= 9; ++k) {
      o = median("old DrawLine/" k); nw = median("new DrawLine/" k)
      bo = median("old Baseline/" k); bn = median("new Baseline/" k)
      printf "%-16s %10.2f %10.2f %8.3fx %11.2fx %11.2fx\n", cls[k + 1], o, nw, nw / o, bo / o, bn / nw
    }
  }' "$work/times"
echo "medians of $runs runs of each program, run in turn"
