#!/usr/bin/env bash
# Makes the release files of the last commit in dist/ (or RELEASE_DIR): the
# source tarball, the Debian package built from it by dpkg-buildpackage, the
# Windows zips, the web page's zip and SHA256SUMS, then checks them
# (tests/release/check_release.py). Every file depends only on the commit:
# times are the commit's (SOURCE_DATE_EPOCH), build paths are mapped away,
# archive members are sorted with fixed owners and modes, so that another
# build of the same commit elsewhere gives the same bytes.
# After scripts/test.sh the Windows and web builds are reused as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release

out="$(realpath -m "${RELEASE_DIR:-dist}")"
version="$(sed -n 's/^project(wellory VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: the work tree has changes that are not committed; the release is of HEAD" >&2
fi
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
export QT_RCC_SOURCE_DATE_OVERRIDE="$SOURCE_DATE_EPOCH" TZ=UTC LC_ALL=C.UTF-8
umask 022
rm -rf "$out" && mkdir -p "$out"
work="$PWD/build-release"
rm -rf "$work" && mkdir -p "$work"

# The source release: the commit's files as git stores them, times the commit's.
source_name="wellory-$version"
git archive --format=tar --prefix="$source_name/" HEAD | gzip -n -9 >"$out/$source_name.tar.gz"

# The Debian package, from that tarball as a packager would build it. The
# tests ran on the same sources already (nocheck).
tar -xzf "$out/$source_name.tar.gz" -C "$work"
(cd "$work/$source_name" &&
  DEB_BUILD_OPTIONS="nocheck parallel=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
    dpkg-buildpackage -us -uc -b >"$work/dpkg-buildpackage.log" 2>&1) ||
  { tail -40 "$work/dpkg-buildpackage.log" >&2; exit 1; }
cp "$work/wellory_${version}_amd64.deb" "$out/"

# The Windows zips: the program (stripped) and its documents in one folder.
for build in win64 win32; do
  cmake --preset "$build" >/dev/null
  cmake --build --preset "$build" --target wellory wellory_windows_text
  name="wellory-$version-$build"
  cmake --install "build-$build" --strip --prefix "$work/$build/$name" >/dev/null
  python3 scripts/zip-folder.py "$out/$name.zip" "$work/$build" "$name"
done

# The web page: its files for any static host, with the documents beside them.
if [ -f scripts/build-web.sh ]; then
  bash scripts/build-web.sh
  name="wellory-$version-web"
  mkdir -p "$work/web/$name"
  cp -R build-web/site/. "$work/web/$name/"
  for doc in README.md LICENSE CHANGELOG.md; do cp "$doc" "$work/web/$name/"; done
  echo "$version" >"$work/web/$name/VERSION"
  cmake -DOUTPUT="$work/web/$name/THIRD-PARTY-NOTICES.txt" -DINPUTS=third-party/emscripten.txt \
    -P cmake/text_file.cmake
  python3 scripts/zip-folder.py "$out/$name.zip" "$work/web" "$name"
fi

(cd "$out" && sha256sum -- $(ls | LC_ALL=C sort) >SHA256SUMS)
echo "release $version in $out:"
ls -l "$out"
if [ "${RELEASE_CHECK:-yes}" = yes ]; then
  python3 tests/release/check_release.py "$out" build-release/check
fi
