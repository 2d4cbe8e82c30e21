#!/usr/bin/env bash
# Installs the Debian package from dist/ on a fresh Debian 12 system, a
# minimal root made with debootstrap in build-fresh/ (never the running
# system), and runs both programs there. Needs root and Debian's mirror.
# Usage: scripts/fresh-install-check.sh [DEB]   (default: the .deb in dist/)
set -euo pipefail
# A DEB named on the command line is relative to where the caller stands.
if [ $# -gt 1 ]; then
  echo "usage: $0 [DEB]" >&2
  exit 2
fi
if [ $# -eq 1 ]; then
  deb="$(realpath -e -- "$1" 2>/dev/null)" || { echo "fresh-install-check: no file $1" >&2; exit 2; }
fi
cd "$(dirname "$0")/.."
if [ $# -eq 0 ]; then
  debs=(dist/wellory_*_amd64.deb)
  if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "fresh-install-check: want one dist/wellory_*_amd64.deb (run scripts/release.sh), found: ${debs[*]}" >&2
    exit 2
  fi
  deb="$(realpath -- "${debs[0]}")"
fi
case "$deb" in
  *.deb) ;;
  *) echo "fresh-install-check: $deb is not a .deb" >&2; exit 2 ;;
esac
mirror="${MIRROR:-http://deb.debian.org/debian}"
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap

# One pristine base, copied for every run, so each install starts fresh.
# debootstrap changes into its target, so the paths are absolute and exist.
fresh="$PWD/build-fresh"
base="$fresh/base" root="$fresh/root"
mkdir -p "$fresh"
if [ ! -e "$base/.complete" ]; then
  rm -rf "$base"
  debootstrap --variant=minbase bookworm "$base" "$mirror"
  touch "$base/.complete"
fi
rm -rf "$root" && cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
# In a mount namespace of its own: the /proc mounted for apt vanishes with it.
unshare --mount --fork sh -ec '
  mount -t proc proc "$1/proc"
  exec chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    DEBIAN_FRONTEND=noninteractive sh -exc "
      cd /tmp
      apt-get update -qq
      apt-get install -y -qq ./$2 >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; exit 1; }
      grep -E \"^(Setting up|Unpacking) wellory\" /tmp/apt.log
      wellory-tool demo /tmp/d.118 && wellory-tool check /tmp/d.118
      wellory --version
      wellory-tool --version
      wellory --help | head -3
      # The editor itself starts and shows its first frame (offscreen: no display here).
      QT_QPA_PLATFORM=offscreen WELLORY_MEASURE_START=1 timeout 20 wellory /tmp/d.118
      test -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so
      # Where the system has a MIME database, it knows the two types now.
      if [ -e /usr/share/mime/globs2 ]; then grep wellory /usr/share/mime/globs2; fi
    "
' fresh "$root" "$(basename "$deb")"
echo "fresh-install-check: installed and ran on a fresh Debian 12 root ($root)"
