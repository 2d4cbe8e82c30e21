#!/usr/bin/env bash
# Writes debian/changelog from CHANGELOG.md, and the Maintainer field of
# debian/control, from the maintainer named in cmake/version.cmake. Run it
# after adding a release to CHANGELOG.md; the release check fails while
# debian/ is behind.
#   scripts/update-debian-changelog.sh [OUTPUT-FOLDER]   (default: debian)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-debian}"
value() { sed -n "s/^set($1 \"\\(.*\\)\")$/\\1/p" cmake/version.cmake; }
holder="$(value WELLORY_COPYRIGHT_HOLDER)"
name="$(value WELLORY_MAINTAINER | sed "s/\${WELLORY_COPYRIGHT_HOLDER}/$holder/")"
address="$(value WELLORY_MAINTAINER_ADDRESS)"
maintainer="$name${address:+ <$address>}"
mkdir -p "$out"
cmake "-DSOURCE=CHANGELOG.md" "-DOUTPUT=$out/changelog" "-DMAINTAINER=$name" "-DADDRESS=$address" \
  -P cmake/debian_changelog.cmake
sed "s/^Maintainer: .*/Maintainer: $maintainer/" debian/control >"$out/control.new"
mv "$out/control.new" "$out/control"
