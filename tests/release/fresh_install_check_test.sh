#!/usr/bin/env bash
# scripts/fresh-install-check.sh's own handling of its argument and its
# folders, from a fresh clone, with debootstrap and the chroot replaced by
# stand-ins that record what they were given: no network, no root needed.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "fresh-install-check test: $*" >&2; failures=$((failures + 1)); }

# Stand-ins: debootstrap changes into its target's parent folder, as the real
# one does to make the target's path absolute, and then makes the target.
mkdir -p "$scratch/bin"
cat >"$scratch/bin/debootstrap" <<'STUB'
#!/bin/sh
echo "$@" >>"$STUB_LOG/debootstrap"
cd "$(dirname "$3")" || exit 2
mkdir -p "$3/tmp" "$3/etc"
STUB
cat >"$scratch/bin/unshare" <<'STUB'
#!/bin/sh
for last; do :; done
echo "$last" >>"$STUB_LOG/unshare"
STUB
chmod +x "$scratch/bin/debootstrap" "$scratch/bin/unshare"

new_clone() {
  rm -rf "$scratch/clone" "$scratch/log"
  mkdir -p "$scratch/clone/scripts" "$scratch/clone/dist" "$scratch/log"
  cp "$source_dir/scripts/fresh-install-check.sh" "$scratch/clone/scripts/"
}
check() { # check WHERE EXPECTED-EXIT ARGS...
  local where="$1" expected="$2" status=0
  shift 2
  (cd "$where" && PATH="$scratch/bin:$PATH" STUB_LOG="$scratch/log" HOME="$scratch" \
     bash "$scratch/clone/scripts/fresh-install-check.sh" "$@") >"$scratch/out" 2>&1 || status=$?
  [ "$status" = "$expected" ] || fail "$* from $where: exit $status, not $expected: $(cat "$scratch/out")"
}

# A fresh clone: no build-fresh/ yet, the one package in dist/.
new_clone
echo deb >"$scratch/clone/dist/wellory_0.0.1_amd64.deb"
check "$scratch" 0
grep -q " $scratch/clone/build-fresh/base " "$scratch/log/debootstrap" ||
  fail "debootstrap not given the absolute base folder: $(cat "$scratch/log/debootstrap")"
[ -f "$scratch/clone/build-fresh/root/tmp/wellory_0.0.1_amd64.deb" ] || fail "the package is not in the root"
grep -qx "wellory_0.0.1_amd64.deb" "$scratch/log/unshare" || fail "the root was not told the package's name"
# The second run starts from the base made by the first.
check "$scratch" 0
[ "$(wc -l <"$scratch/log/debootstrap")" = 1 ] || fail "the base was made again"

# A package named relative to the caller's folder, not the clone's.
mkdir -p "$scratch/elsewhere/pkg"
echo other >"$scratch/elsewhere/pkg/wellory_0.0.2_amd64.deb"
check "$scratch/elsewhere" 0 pkg/wellory_0.0.2_amd64.deb
[ -f "$scratch/clone/build-fresh/root/tmp/wellory_0.0.2_amd64.deb" ] || fail "the named package is not in the root"

# Refusals, each before anything is made.
new_clone
check "$scratch" 2
check "$scratch" 2 "$scratch/no-such.deb"
echo text >"$scratch/notes.txt"
check "$scratch" 2 "$scratch/notes.txt"
check "$scratch" 2 a.deb b.deb
echo one >"$scratch/clone/dist/wellory_0.0.1_amd64.deb"
echo two >"$scratch/clone/dist/wellory_0.0.2_amd64.deb"
check "$scratch" 2
[ ! -e "$scratch/log/debootstrap" ] || fail "a refused run made a base"

[ "$failures" = 0 ] && echo "fresh-install-check test: passed"
