#!/usr/bin/env bash
# The editor window's figures: one presentation of a frame (Google Benchmark
# on Qt's offscreen platform, medians of repeated runs) against the indexed
# image the window first showed and against one copy of the picture, and the
# editor's processor use in the shape view at one frame per refresh (under
# Xvfb, when it and xdotool are installed).
#
# Usage: bench/window.sh BUILD_DIR   (WELLORY_BENCH_REPETITIONS=N, default 9;
#        WELLORY_CPU_SECONDS=S, default 10)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

build="$1"
reps="${WELLORY_BENCH_REPETITIONS:-9}"
span="${WELLORY_CPU_SECONDS:-10}"

QT_QPA_PLATFORM=offscreen "$build/bench/qt/wellory_present_bench" \
  --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 \
  --benchmark_format=csv >"$build/present.csv" 2>/dev/null

# Median wall time per benchmark, in microseconds.
awk -F, '
  $1 ~ /_median"?$/ {
    name = $1; gsub(/"/, "", name); sub(/\/real_time_median$/, "", name)
    t = $3; unit = $5; gsub(/"/, "", unit)
    if (unit == "ns") t /= 1000; else if (unit == "ms") t *= 1000; else if (unit == "s") t *= 1e6
    us[name] = t
  }
  END {
    old = us["Indexed8Present"]; floor = us["PresentFloor"]
    printf "%-44s %10s %12s %8s %9s  %s\n", "presentation (median wall time)", "us", "indexed8 us", "speed-up", "/ floor", "target"
    n = split("PresentShapeView|PresentWholeFrame|PresentUnchanged", names, "|")
    split("the shape view, shape moved|every pixel changed|the same frame again", texts, "|")
    for (i = 1; i <= n; ++i) {
      v = us[names[i]]
      printf "%-44s %10.1f %12.1f %7.2fx %8.2fx  < 1000 us  %s\n", "present: " texts[i], v, old, old / v, v / floor,
        (v < 1000) ? "met" : "MISSED"
    }
    printf "%-44s %10.1f %12s %8s %9s  (the floor: one copy of the RGB32 picture)\n", "present floor", floor, "", "", ""
  }' "$build/present.csv"

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v compare >/dev/null; then
  echo "editor CPU in the shape view: skipped (Xvfb, xdotool or ImageMagick missing; scripts/setup.sh test)"
  exit 0
fi
wellory="$build/src/platform/qt/wellory"
tool="$build/tools/wellory-tool/wellory-tool"
python=$(scripts/python-with.sh PIL python3-pil)
still=$("$python" bench/qt_cpu.py "$wellory" "$tool" "$span")
moving=$("$python" bench/qt_cpu.py "$wellory" "$tool" "$span" moving)
printf "%-44s %10s %12s %8s %9s  %s\n" "editor CPU at one frame per refresh (Xvfb)" "% core" "X server %" "fps" "" "target"
for line in "still:$still" "moving:$moving"; do
  awk -v what="${line%%:*}" -v l="${line#*:}" 'BEGIN {
    split(l, f, " ")
    printf "%-44s %10.2f %12.2f %8.2f %9s  < 5 %%  %s\n", "shape view, " (what == "still" ? "shape still" : "shape moving (arrows held)"),
      f[3], f[5], f[9], "", (f[3] < 5) ? "met" : "MISSED"
  }'
done
