#!/usr/bin/env bash
# Prints the first python3 that can import Selenium: the one on PATH, else
# Debian's (where python3-selenium installs it).
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import selenium' 2>/dev/null; then
    command -v "$candidate"
    exit 0
  fi
done
echo "no python3 with selenium (scripts/setup.sh test installs it)" >&2
exit 1
