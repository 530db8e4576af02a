#!/usr/bin/env bash
# Builds the Debian package: a Release build for installing in build-package/ (the color set in
# the user's configuration folder, no tests or benchmarks), only what gets installed, then
# `cpack -G DEB`. Installs what is missing first. The package's path is the last line printed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
orvanta_install "${ORVANTA_BUILD_PACKAGES[@]}" "${ORVANTA_PACKAGE_PACKAGES[@]}"

# ccache shares compiled objects with the other build folders: paths under the source folder are
# hashed relative to it.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$PWD"
fi
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DORVANTA_USER_CONFIG=ON \
      -DORVANTA_BUILD_TESTS=OFF -DORVANTA_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build build-package -j "$(nproc)" --target orvanta orvanta-render orvanta_desktop_files

rm -f build-package/orvanta_*.deb
(cd build-package && cpack -G DEB >cpack.log) || { cat build-package/cpack.log >&2; exit 1; }
package=$(ls "$PWD"/build-package/orvanta_*.deb)
echo "$package"
