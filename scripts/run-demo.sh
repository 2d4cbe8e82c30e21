#!/usr/bin/env bash
# Installs what is needed, builds Wellory, writes the built-in demo file and
# opens the editor on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
scripts/build.sh
mkdir -p out
build/tools/wellory-tool/wellory-tool demo out/demo.118
if [ -x build/src/platform/qt/wellory ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/src/platform/qt/wellory out/demo.118
fi
build/tools/wellory-tool/wellory-tool render out/demo.118 --grid --out out/demo-grid.png
if [ -x build/src/platform/qt/wellory ]; then
  echo "No display to open the editor on; the demo's level grid is in out/demo-grid.png."
  echo "With a display: build/src/platform/qt/wellory out/demo.118"
else
  echo "The editor window is not built (Qt 6 missing?); the demo's level grid is in out/demo-grid.png"
fi
