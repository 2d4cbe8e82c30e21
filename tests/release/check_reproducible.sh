#!/usr/bin/env bash
# Builds the release of the same commit again, from a clone in another
# folder and later, and compares it with DIST byte for byte: every file and
# SHA256SUMS. A difference is shown with diffoscope (Debian's
# diffoscope-minimal) where it is installed.
# Usage: tests/release/check_reproducible.sh DIST SCRATCH
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
dist="$(realpath "$1")"
scratch="$(realpath -m "$2")"
rm -rf "$scratch" && mkdir -p "$scratch"
clone="$scratch/elsewhere/wellory-again"
git clone -q --no-hardlinks "$source_dir" "$clone"
git -C "$clone" checkout -q --detach "$(git -C "$source_dir" rev-parse HEAD)"
started=$(date +%s)
if ! (cd "$clone" && RELEASE_CHECK=no bash scripts/release.sh) >"$scratch/release.log" 2>&1; then
  tail -40 "$scratch/release.log" >&2
  echo "check-reproducible: the second release build failed" >&2
  exit 1
fi
echo "check-reproducible: second build in $(($(date +%s) - started)) s"

failed=0
if [ "$(ls "$dist")" != "$(ls "$clone/dist")" ]; then
  echo "check-reproducible: the builds made different files: $(ls "$dist") / $(ls "$clone/dist")" >&2
  failed=1
fi
for file in "$dist"/*; do
  again="$clone/dist/$(basename "$file")"
  if ! cmp -s "$file" "$again"; then
    echo "check-reproducible: $(basename "$file") differs between two builds of one commit" >&2
    if command -v diffoscope >/dev/null; then
      diffoscope --no-progress --text - "$file" "$again" 2>/dev/null | head -60 >&2 || true
    else
      cmp "$file" "$again" >&2 || true
    fi
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "check-reproducible: $(ls "$dist" | wc -l) files, identical in both builds"
