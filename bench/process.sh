#!/usr/bin/env bash
# Whole processes: wall time (hyperfine's median of many runs) and peak memory (from
# /usr/bin/time -v) of the command-line tool's render and info verbs, and the
# editor's start until its first presented frame has been painted (Qt's
# offscreen platform, WELLORY_MEASURE_START). Each figure is printed beside
# its floor, the same measure of the smallest program of its kind (/bin/true
# for a process, an empty Qt window for the editor), with the ratio and the
# target. A save into a crowded folder is measured against the same save into
# an empty one (target: within 1.2x), and opening and saving a zipped ROM set
# against the bare ROM 118 (target: within 3x).
#
# Usage: bench/process.sh BUILD_DIR   (a build with the tool, the Qt editor
#        and the benchmarks; WELLORY_PROCESS_RUNS=N to change the 21 runs)
set -euo pipefail
export LC_ALL=C

build="$1"
runs="${WELLORY_PROCESS_RUNS:-21}"
tool="$build/tools/wellory-tool/wellory-tool"
wellory="$build/src/platform/qt/wellory"
floor_qt="$build/bench/qt/wellory_qt_floor"
for f in "$tool" "$wellory" "$floor_qt"; do
  [ -x "$f" ] || { echo "process.sh: $f is not built" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "process.sh: /usr/bin/time missing (scripts/setup.sh installs it)" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "process.sh: hyperfine missing (scripts/setup.sh bench installs it)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$tool" demo "$work/demo.118" >/dev/null
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The median of numbers, one a line.
median() { python3 -c 'import statistics, sys; print(statistics.median(float(v) for v in sys.stdin))'; }

# Milliseconds from launch to exit of the command: hyperfine's median of the
# runs, after one warm-up, with no shell between (the words hold no blanks).
wall_ms() {
  hyperfine --runs "$runs" --warmup 1 --shell=none --style none --export-json "$work/wall.json" \
    -- "$*" >/dev/null
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["median"] * 1000)' \
    "$work/wall.json"
}

# Milliseconds from launch until the program says its first frame was shown.
shown_ms() {
  local t0 out
  for _ in $(seq "$runs"); do
    t0=$EPOCHREALTIME
    out=$(WELLORY_MEASURE_START=1 "$@" 2>/dev/null)
    awk -v a="$t0" -v out="$out" 'BEGIN {
      n = split(out, f, " "); if (n < 4 || f[3] != "shown_at_us") exit 1
      printf "%.3f\n", (f[4] / 1e6 - a) * 1000 }' || { echo "process.sh: $* said '$out'" >&2; exit 1; }
  done | median
}

# Peak resident memory in MB, the largest of five runs.
peak_mb() {
  for _ in 1 2 3 4 5; do
    WELLORY_MEASURE_START=1 /usr/bin/time -v "$@" 2>&1 >/dev/null |
      awk -F: '/Maximum resident set size/ { printf "%.2f\n", $2 / 1024 }'
  done | sort -g | tail -n1
}

# A save into a folder of 10,000 files against one into an empty folder: a
# save must not read its folder.
mkdir "$work/empty" "$work/crowded"
(cd "$work/crowded" && seq -f "level-%05g.118" 10000 | xargs touch)
save_empty=$(wall_ms "$tool" convert "$work/demo.118" "$work/empty/out.TLD")
save_crowded=$(wall_ms "$tool" convert "$work/demo.118" "$work/crowded/out.TLD")

# Open and save of ROM 118 in a zipped ROM set (the member a 4 KB chip among
# five other members of random bytes) against the same on the bare image
# (target: within 3x).
python3 - "$work" <<'PY'
import os, sys, zipfile
work = sys.argv[1]
rom = open(os.path.join(work, "demo.118"), "rb").read()
with zipfile.ZipFile(os.path.join(work, "tempest.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    for i, name in enumerate(["136002-133.d1", "136002-134.f1", "136002-136.lm1", "136002-137.p1",
                              "136002-138.np3"]):
        z.writestr(name, os.urandom(4096))
    z.writestr("136002-235.j1", os.urandom(2048) + rom)
PY
set_save=$(wall_ms "$tool" fix "$work/tempest.zip" --out "$work/empty/out.zip")
bare_save=$(wall_ms "$tool" fix "$work/demo.118" --out "$work/empty/out.118")

render=("$tool" render "$work/demo.118" --grid --out "$work/grid.png")
info=("$tool" info "$work/demo.118")

floor_wall=$(wall_ms /bin/true)
floor_mem=$(peak_mb /bin/true)
render_wall=$(wall_ms "${render[@]}")
render_mem=$(peak_mb "${render[@]}")
info_wall=$(wall_ms "${info[@]}")
info_mem=$(peak_mb "${info[@]}")
qt_floor=$(shown_ms "$floor_qt")
start_empty=$(shown_ms "$wellory")
start_file=$(shown_ms "$wellory" "$work/demo.118")
start_mem=$(peak_mb "$wellory" "$work/demo.118")
qt_floor_mem=$(peak_mb "$floor_qt")

row() {  # figure value baseline target-limit unit
  awk -v n="$1" -v v="$2" -v b="$3" -v t="$4" -v u="$5" 'BEGIN {
    printf "%-44s %9.2f %s %9.2f %s %7.2fx  < %g %s  %s\n", n, v, u, b, u, v / b, t, u,
      (v < t) ? "met" : "MISSED"
  }'
}
printf "%-44s %12s %12s %8s  %s\n" "process (median of $runs runs; memory: peak)" "value" "floor" "ratio" "target"
row "wellory-tool render --grid: wall time" "$render_wall" "$floor_wall" 20 ms
row "wellory-tool render --grid: peak memory" "$render_mem" "$floor_mem" 10 MB
row "wellory-tool info: wall time" "$info_wall" "$floor_wall" 20 ms
row "wellory-tool info: peak memory" "$info_mem" "$floor_mem" 10 MB
row "wellory-tool convert into 10,000 files: wall" "$save_crowded" "$save_empty" \
  "$(awk -v b="$save_empty" 'BEGIN { print b * 1.2 }')" ms
row "wellory-tool fix of a zipped set: wall" "$set_save" "$bare_save" \
  "$(awk -v b="$bare_save" 'BEGIN { print b * 3 }')" ms
row "wellory start to first frame (no file)" "$start_empty" "$qt_floor" 300 ms
row "wellory start to first frame (demo file)" "$start_file" "$qt_floor" 300 ms
awk -v v="$start_mem" -v b="$qt_floor_mem" 'BEGIN {
  printf "%-44s %9.2f MB %9.2f MB %7.2fx  (no target)\n", "wellory to first frame: peak memory", v, b, v / b }'
