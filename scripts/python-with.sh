#!/usr/bin/env bash
# Prints the first python3 that can import MODULE: the one on PATH, else
# Debian's (where the package PACKAGE installs it).
#   scripts/python-with.sh MODULE PACKAGE
set -u
module="$1"
package="$2"
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c "import $module" 2>/dev/null; then
    command -v "$candidate"
    exit 0
  fi
done
echo "no python3 with $module (scripts/setup.sh test installs $package)" >&2
exit 1
