#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them; prints each figure with its
# baseline and the ratio, as medians of repeated runs in one process each.
#   scripts/bench.sh            (WELLORY_BENCH_REPETITIONS=N to change the 9 runs)
# With WELLORY_BENCH_OLD=DIR, a Release build of an older commit with the
# benchmarks and the tool, its line drawing and `render --grid` are also run
# in turn with this build's, for old/new ratios on the same machine load.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
build=build-bench
cmake --preset bench >/dev/null
cmake --build "$build" --target wellory_line_bench wellory_frame_bench >/dev/null

reps="${WELLORY_BENCH_REPETITIONS:-9}"
args=(--benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true
      --benchmark_report_aggregates_only=true --benchmark_min_time=0.2
      --benchmark_format=csv)
"$build/bench/wellory_line_bench" "${args[@]}" >"$build/line.csv" 2>/dev/null
"$build/bench/wellory_frame_bench" "${args[@]}" >"$build/frame.csv" 2>/dev/null

# Frame ratios depend on the cache: the floor is two passes over 338000
# bytes, cheap where they fit in L2. So the machine is named with them.
lscpu | awk -F: '
  /^Model name/ { gsub(/^ +/, "", $2); model = $2 }
  /^CPU family/ { gsub(/^ +/, "", $2); family = $2 }
  /^Model:/ { gsub(/^ +/, "", $2); number = $2 }
  /^L2 cache/ { gsub(/^ +/, "", $2); l2 = $2
    # "15 MiB (15 instances)": one instance per core
    if (split(l2, w, /[ (]+/) >= 3 && w[3] + 0 > 0) l2 = l2 ", " w[1] / w[3] " " w[2] " per core" }
  END { printf "machine: %s (family %s, model %s), L2 %s\n", model, family, number, l2 }'
# Median CPU time per benchmark name, in microseconds.
cat "$build/line.csv" "$build/frame.csv" | awk -F, '
  $1 ~ /_median"?$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    t = $4; unit = $5; gsub(/"/, "", unit)
    if (unit == "ns") t /= 1000; else if (unit == "ms") t *= 1000; else if (unit == "s") t *= 1e6
    us[name] = t
  }
  END {
    split("horizontal vertical diagonal gentle steep short(<10px) long partly-outside wholly-outside tube-view-mix", cls, " ")
    printf "%-32s %12s %12s %8s  %s\n", "figure (median CPU time)", "us", "baseline us", "ratio", "target"
    for (k = 0; k <= 9; ++k) {
      f = us["DrawLine/" k]; b = us["Baseline/" k]
      target = k == 9 ? ">= 2.3 (speed-up)" : (k == 5 ? "-" : (k == 8 ? "almost free" : ">= 1.3 (speed-up)"))
      printf "%-32s %12.2f %12.2f %7.2fx  %s\n", "DrawLine " cls[k + 1], f, b, b / f, target
    }
    floor = us["FrameFloor"]
    # Each frame against the stores of its own pixels (a bound) and against the floor.
    # The floor ratios of the two bounded frames carry no target: they follow
    # the L2 more than the drawing.
    split("ShapeViewFrame:ShapeViewStoresOnly:1.10:- LevelSelectFrame:LevelSelectStoresOnly:1.10:- AttractFrame:-:-:2 AttractFirstBoxFrame:-:-:2", frames, " ")
    for (i = 1; i <= 4; ++i) {
      split(frames[i], p, ":")
      if (p[2] != "-") {
        printf "%-32s %12.2f %12.2f %7.2fx  <= %s x its stores\n", p[1] " / stores", us[p[1]], us[p[2]], us[p[1]] / us[p[2]], p[3]
        printf "%-32s %12.2f %12.2f %7.2fx  (the pixel stores alone: a bound)\n", p[2] " / floor", us[p[2]], floor, us[p[2]] / floor
      }
      target = p[4] == "-" ? "(no target: depends on the L2)" : "<= " p[4] " x floor"
      printf "%-32s %12.2f %12.2f %7.2fx  %s\n", p[1] " / floor", us[p[1]], floor, us[p[1]] / floor, target
    }
  }'

# The editor window (one presentation, processor use) and whole processes
# (the tool's verbs, the editor's start-up).
cmake --build "$build" --target wellory_present_bench wellory_qt_floor wellory wellory-tool >/dev/null
echo
bash bench/window.sh "$build"
echo
bash bench/process.sh "$build"

if [ -n "${WELLORY_BENCH_OLD:-}" ]; then
  echo
  bash bench/line_compare.sh "$WELLORY_BENCH_OLD/bench/wellory_line_bench" "$build/bench/wellory_line_bench"
  echo
  bash bench/render_compare.sh "$WELLORY_BENCH_OLD/tools/wellory-tool/wellory-tool" \
    "$build/tools/wellory-tool/wellory-tool"
fi
