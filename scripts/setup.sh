#!/usr/bin/env bash
# Installs what building, running and testing Wellory needs (Debian 12).
# Usage: scripts/setup.sh [build|bench|release|web|test]   (bench adds what
# scripts/bench.sh needs, release what scripts/release.sh needs, web the web
# page's compiler, test what the test suite needs)
set -euo pipefail
what="${1:-build}"

packages=(build-essential cmake ninja-build pkg-config git
          libgtest-dev libgmock-dev libbenchmark-dev
          libcli11-dev nlohmann-json3-dev libpng-dev zlib1g-dev
          qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev time fonts-dejavu-core)
# The releases: the Windows editor's mingw-w64 cross compilers for both
# targets with zlib for them (ROM sets), dpkg-buildpackage and debhelper for
# the Debian package, and what checks the release: lintian, hardening-check
# (devscripts), diffoscope, the validators and the MIME database.
release_packages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
                  dpkg-dev debhelper devscripts lintian diffoscope-minimal desktop-file-utils
                  appstream shared-mime-info libglib2.0-bin man-db)
if [ "$what" = release ]; then
  packages+=("${release_packages[@]}")
fi
# The benchmarks of whole processes time them with hyperfine.
if [ "$what" = bench ]; then
  packages+=(hyperfine)
fi
if [ "$what" = web ] || [ "$what" = test ]; then
  packages+=(emscripten)
fi
if [ "$what" = test ]; then
  # The web page's tests drive headless Chromium through its WebDriver.
  packages+=(chromium chromium-driver python3-selenium)
  # and in Firefox ESR, driven over its own WebDriver BiDi socket.
  packages+=(firefox-esr python3-websockets)
  # npm installs the page tests' accessibility checker (any node with npm
  # will do; Debian's when there is none).
  command -v npm >/dev/null || packages+=(npm)
  # The window tests: a private X server and window manager, xdotool, and
  # Pillow to look at the screenshots.
  packages+=(xvfb openbox xdotool x11-utils x11-xserver-utils imagemagick python3-pil clang
             libclang-rt-14-dev clang-format)
  # The ROM set tests check archives with Info-ZIP's own zip and unzip.
  packages+=(zip unzip)
  # Wine (64- and 32-bit) with pinned fonts to run the Windows editor under Xvfb.
  packages+=("${release_packages[@]}" wine wine64 wine32:i386 fonts-liberation fonts-wine)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # Packages of another architecture (wine32:i386) need it enabled first.
  for p in "${missing[@]}"; do
    case "$p" in
      *:i386)
        dpkg --print-foreign-architectures | grep -qx i386 || "${sudo_cmd[@]}" dpkg --add-architecture i386
        ;;
    esac
  done
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
