#!/usr/bin/env bash
# Makes every picture of docs/user-guide.md from the current build.
#
#   scripts/make-guide-images.sh [OUTDIR]
#
# OUTDIR defaults to docs/images. The tool is build/tools/wellory-tool/wellory-tool
# unless WELLORY_TOOL names another. In a scratch directory it writes the demo
# file, runs the workflow scripts of docs/guide in the order the guide tells
# them (each one loads the file the one before saved), and renders the files
# they save. The pictures of the screen in the middle of a workflow are the
# scripts' own frame dumps. Nothing else is written to OUTDIR. With
# WELLORY_GUIDE_KEEP=DIR the files the workflows end with, my-levels.118 and
# my-levels.TLD, are copied into DIR.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
tool="${WELLORY_TOOL:-$root/build/tools/wellory-tool/wellory-tool}"
out="${1:-$root/docs/images}"
guide="$root/docs/guide"

if [ ! -x "$tool" ]; then
  echo "make-guide-images: no wellory-tool at $tool (build first, or set WELLORY_TOOL)" >&2
  exit 1
fi
mkdir -p "$out"
out="$(cd "$out" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir images

run() {
  if ! "$tool" replay "$guide/$1.replay" --log "$1.log"; then
    echo "make-guide-images: $1.replay failed; its log:" >&2
    cat "$1.log" >&2
    exit 1
  fi
}
render() {
  local name="$1"
  shift
  "$tool" render "$@" --out "images/$name.png"
}

"$tool" demo demo.118

# The screens, from the demo file.
render startup-boxes demo.118 --attract 12
render startup-logo demo.118 --attract 90
render level-select demo.118 --grid --hover 6
render level-select-mark demo.118 --grid --hover 11 --mark 3
render shape-view demo.118 --level 1
render shape-view-open demo.118 --level 12
render shape-view-2d demo.118 --level 12 --2d

# The workflows, in order; each one loads my-levels.118 as the one before
# saved it and saves it again.
render new-shape-1-level8 demo.118 --level 8
run new-shape
render new-shape-4-saved my-levels.118 --level 8

run kaleidoscope
render kaleidoscope-2-saved my-levels.118 --level 2

run copy-shape
render copy-1-saved my-levels.118 --grid --hover 16

run perspective
render perspective-4-saved my-levels.118 --level 8

cp images/*.png "$out/"
# The files the workflows end with, for whoever wants to look at them.
if [ -n "${WELLORY_GUIDE_KEEP:-}" ]; then
  mkdir -p "$WELLORY_GUIDE_KEEP"
  cp my-levels.118 my-levels.TLD "$WELLORY_GUIDE_KEEP/"
fi
