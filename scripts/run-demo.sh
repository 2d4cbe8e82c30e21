#!/usr/bin/env bash
# Installs what is needed, builds Wellory, writes the built-in demo file and
# opens the editor on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
scripts/build.sh
mkdir -p out
build/tools/wellory-tool/wellory-tool demo out/demo.118
if [ -x build/src/platform/qt/wellory ]; then
  exec build/src/platform/qt/wellory out/demo.118
fi
build/tools/wellory-tool/wellory-tool render out/demo.118 --grid --out out/demo-grid.png
echo "The editor window is not built yet; the demo's level grid is in out/demo-grid.png"
