#!/usr/bin/env bash
# Two builds of wellory-tool side by side: `render --grid` to PNG by each,
# runs interleaved so that both see the same machine load. Prints the median
# wall time and the median processor time (user + system, from the child's
# resource usage) of each, and the ratios new / old. On a loaded machine the
# wall time is mostly waiting for a processor; the processor time is not.
#
# Usage: bench/render_compare.sh OLD_TOOL NEW_TOOL   (WELLORY_PROCESS_RUNS=N
#        to change the 41 runs of each)
set -euo pipefail

old="$1"
new="$2"
runs="${WELLORY_PROCESS_RUNS:-41}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$new" demo "$work/demo.118" >/dev/null

exec python3 - "$old" "$new" "$runs" "$work" <<'PYTHON'
import os, statistics, subprocess, sys, time

old, new, runs, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
args = ["render", os.path.join(work, "demo.118"), "--grid", "--out", os.path.join(work, "grid.png")]

def once(tool):
    start = time.perf_counter()
    child = subprocess.Popen([tool] + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"render_compare: {tool} failed")
    return wall * 1000, (usage.ru_utime + usage.ru_stime) * 1000

times = {old: [], new: []}
for _ in range(runs):
    for tool in (old, new):
        times[tool].append(once(tool))
med = {t: (statistics.median(w for w, _ in v), statistics.median(c for _, c in v)) for t, v in times.items()}
print(f"wellory-tool render --grid to PNG, medians of {runs} interleaved runs:")
print(f"  wall time:      old {med[old][0]:.2f} ms, new {med[new][0]:.2f} ms, "
      f"new / old {med[new][0] / med[old][0]:.2f}x (target <= 0.75x)")
print(f"  processor time: old {med[old][1]:.2f} ms, new {med[new][1]:.2f} ms, "
      f"new / old {med[new][1] / med[old][1]:.2f}x")
PYTHON
