#!/usr/bin/env bash
# scripts/compare-outputs.sh OLD_TOOL NEW_TOOL DIR: compares what two builds
# of wellory-tool write over a replay corpus (scripts/compare_outputs.py,
# run by a python3 that has Pillow).
set -euo pipefail
here="$(dirname "$0")"
python="$("$here/python-with.sh" PIL python3-pil)"
exec "$python" "$here/compare_outputs.py" "$@"
