#!/usr/bin/env bash
# Makes the release files in dist/: the Debian package, the Windows zips, the
# web page's zip and SHA256SUMS. From a clean clone it builds everything it
# packages; after scripts/test.sh it packages the builds the tests ran on
# (build-ci, build-win64, build-win32, build-web), building nothing again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release

scripts/build.sh ci
for build in win64 win32; do
  cmake --preset "$build" >/dev/null && cmake --build --preset "$build"
done
web=no
if [ -f scripts/build-web.sh ]; then
  bash scripts/build-web.sh
  web=yes
fi

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-ci/CMakeCache.txt)"
rm -rf dist && mkdir dist
# CPack installs each build (stripped) into its own staging folder and packs it.
for build in build-ci build-win64 build-win32; do
  rm -rf "$build/packages"
  cpack --config "$build/CPackConfig.cmake" -B "$build/packages"
  find "$build/packages" -maxdepth 1 \( -name '*.deb' -o -name '*.zip' \) -exec cp {} dist/ \;
done

# The web page: its files in one folder, ready for any static host.
if [ "$web" = yes ]; then
  name="wellory-$version-web"
  rm -rf build-web/release && mkdir -p "build-web/release/$name"
  cp -R build-web/site/. "build-web/release/$name/"
  (cd build-web/release && cmake -E tar cf "../../dist/$name.zip" --format=zip "$name")
fi

(cd dist && sha256sum -- *.deb *.zip >SHA256SUMS)
echo "release $version in dist/:"
ls -l dist
