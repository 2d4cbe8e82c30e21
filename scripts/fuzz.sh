#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into BUILD_DIR (default build-fuzz),
# makes their seed corpora with our own generator, and runs each target for
# SECONDS (default 20), all at once. A finding fails the run and names the
# input that caused it.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   TARGET: rom_reader tld_reader replay_script json_import ips_patch editor tool_verbs
#           (default: all)
#   FUZZ_FORK=N   runs each target in N processes (libFuzzer's -fork)
#   FUZZ_TIMEOUT=S  seconds one input may take (default 20; more on a machine
#                   so loaded that it stalls)
# The corpora grow in BUILD_DIR/corpus/TARGET and are kept between runs;
# crashing inputs are written to BUILD_DIR/artifacts/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build-fuzz}"
seconds="${1:-20}"
shift || true
targets=("$@")
[ "${#targets[@]}" -gt 0 ] ||
  targets=(rom_reader tld_reader replay_script json_import ips_patch editor tool_verbs)

# FUZZ_PREPARED=1: the build and its seeds are there already (the fuzz
# preset's CTest tests make the seeds once, then run each target by this).
if [ -z "${FUZZ_PREPARED:-}" ]; then
  cmake --preset fuzz -B "$build_dir" >/dev/null
  cmake --build "$build_dir" --parallel "$(nproc)"
  rm -rf "$build_dir/seeds"
  "$build_dir/fuzz/fuzz_make_seeds" "$build_dir/seeds"
fi

# Per target: the longest input (long enough for the editor's inputs to reach
# its step cap, and for the JSON form with room to spare) and a dictionary.
target_options() {
  case "$1" in
    editor) echo "-max_len=2048" ;;
    json_import | replay_script) echo "-max_len=32768 -dict=fuzz/dicts/$1.dict" ;;
    tool_verbs) echo "-max_len=32768" ;;
  esac
}

fork=()
[ -n "${FUZZ_FORK:-}" ] && fork=(-fork="$FUZZ_FORK")
pids=()
for t in "${targets[@]}"; do
  exe="$build_dir/fuzz/fuzz_$t"
  [ -x "$exe" ] || { echo "fuzz.sh: no target $t" >&2; exit 2; }
  mkdir -p "$build_dir/corpus/$t" "$build_dir/artifacts/$t"
  seeds="$build_dir/seeds/$t"
  [ -d "$seeds" ] || seeds=""
  # shellcheck disable=SC2046
  "$exe" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-20}" -rss_limit_mb=2048 -print_final_stats=1 \
    $(target_options "$t") \
    "${fork[@]}" -artifact_prefix="$build_dir/artifacts/$t/" \
    "$build_dir/corpus/$t" $seeds >"$build_dir/artifacts/$t/run.log" 2>&1 &
  pids+=("$!")
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$build_dir/artifacts/$t/run.log" |
           grep -Eo '[0-9]+$' | tail -n 1 || true)
    rate=$(grep -Eo 'stat::average_exec_per_sec: *[0-9]+' "$build_dir/artifacts/$t/run.log" |
           grep -Eo '[0-9]+$' | tail -n 1 || true)
    # With -fork the final stats are the workers'; the parent's last progress
    # line ("#N: ...") has the count of the whole run.
    if [ -n "${FUZZ_FORK:-}" ]; then
      runs=$(grep -Eo '^#[0-9]+:' "$build_dir/artifacts/$t/run.log" | tr -d '#:' | tail -n 1 || true)
      rate=""
      [ -n "$runs" ] && rate=$((runs / seconds))
    fi
    echo "fuzz $t: ${seconds} s, ${runs:-?} inputs (${rate:-?}/s), no finding"
  else
    failed=1
    echo "fuzz $t: FINDING (log: $build_dir/artifacts/$t/run.log)"
    grep -E 'ERROR|SUMMARY|check failed|invariant broken|Test unit written' \
      "$build_dir/artifacts/$t/run.log" | head -n 20 || true
    echo "  reproduce: $build_dir/fuzz/fuzz_$t $build_dir/artifacts/$t/crash-..."
  fi
done
exit "$failed"
