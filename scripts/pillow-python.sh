#!/usr/bin/env bash
# Prints the first python3 that can import Pillow: the one on PATH, else
# Debian's (where python3-pil installs it).
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import PIL' 2>/dev/null; then
    command -v "$candidate"
    exit 0
  fi
done
echo "no python3 with Pillow (scripts/setup.sh test installs python3-pil)" >&2
exit 1
