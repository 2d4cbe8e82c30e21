#!/usr/bin/env bash
# Two builds of wellory-tool side by side: `render --grid` to PNG by each,
# timed by hyperfine. Prints the median wall time and the mean processor time
# (user + system) of each, and the ratios new / old. On a loaded machine the
# wall time is mostly waiting for a processor (or the disk); the processor
# time is not.
#
# Usage: bench/render_compare.sh OLD_TOOL NEW_TOOL   (WELLORY_PROCESS_RUNS=N
#        to change the 41 runs of each)
set -euo pipefail
command -v hyperfine >/dev/null ||
  { echo "render_compare.sh: hyperfine missing (scripts/setup.sh bench installs it)" >&2; exit 2; }

old="$1"
new="$2"
runs="${WELLORY_PROCESS_RUNS:-41}"
# The output goes to memory where there is a tmpfs: the safe write syncs the
# file and its folder, the same for both builds, and on a busy disk those
# syncs take longer than everything else.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  work="$(mktemp -d -p /dev/shm)"
else
  work="$(mktemp -d)"
fi
trap 'rm -rf "$work"' EXIT
"$new" demo "$work/demo.118" >/dev/null

# Both commands in one hyperfine run, each after a warm-up; the medians of
# the wall times and the mean processor time (user + system) hyperfine
# reports, then the ratios new / old.
args="render $work/demo.118 --grid --out $work/grid.png"
hyperfine --runs "$runs" --warmup 2 --shell=none --style none --export-json "$work/times.json" \
  -- "$old $args" "$new $args" >/dev/null
exec python3 - "$work/times.json" "$runs" <<'PYTHON'
import json, sys

old, new = json.load(open(sys.argv[1]))["results"]
wall = [r["median"] * 1000 for r in (old, new)]
cpu = [(r["user"] + r["system"]) * 1000 for r in (old, new)]
print(f"wellory-tool render --grid to PNG, {sys.argv[2]} runs each (hyperfine):")
print(f"  wall time (median):     old {wall[0]:.2f} ms, new {wall[1]:.2f} ms, "
      f"new / old {wall[1] / wall[0]:.2f}x (target <= 0.75x)")
print(f"  processor time (mean):  old {cpu[0]:.2f} ms, new {cpu[1]:.2f} ms, "
      f"new / old {cpu[1] / cpu[0]:.2f}x")
PYTHON
