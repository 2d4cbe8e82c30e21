#!/usr/bin/env bash
# What wellory-tool writes over a fixed replay corpus (the guide's scripts, the
# fixed scenarios and four generated from seed 5) and a few tool calls,
# against the hashes recorded in recorded.json: any change of a frame, file,
# log or message shows here.
#   check_recorded.sh TOOL SCRATCH            check
#   check_recorded.sh --record TOOL SCRATCH   record again, after a change
#                                             that means to change outputs
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../../.."
mode=--check
if [ "$1" = --record ]; then
  mode=--record
  shift
fi
tool="$1" scratch="$2"
rm -rf "$scratch" && mkdir -p "$scratch"
export HOME="$scratch" XDG_CONFIG_HOME="$scratch" COMPARE_QUICK=1
python="$("$root/scripts/python-with.sh" PIL python3-pil)"
"$python" "$root/scripts/make-replay-corpus.py" 5 4 "$scratch/corpus" >/dev/null
if ! "$python" "$root/scripts/compare_outputs.py" "$mode" "$here/recorded.json" "$tool" \
  "$scratch/corpus"; then
  echo "The tool's outputs differ from tests/tools/outputs/recorded.json. If the change is" >&2
  echo "meant, record them again:" >&2
  echo "  tests/tools/outputs/check_recorded.sh --record $tool $scratch" >&2
  exit 1
fi
