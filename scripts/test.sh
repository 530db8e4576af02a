#!/usr/bin/env bash
# Installs what is missing, then checks everything: the sources' formatting; the release build
# with g++ and all its tests (the window tests headless, the end-to-end check on Xvfb); a build of
# the whole project with clang, warnings as errors; and the libraries and orvanta-render with
# their tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
orvanta_install "${ORVANTA_BUILD_PACKAGES[@]}" "${ORVANTA_TEST_PACKAGES[@]}"
orvanta_test_locales

jobs=$(nproc)
# ccache, where it is installed, makes builds after the first one quick; it never changes a result.
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Paths under the source folder are hashed relative to it, so build-package reuses these objects.
export CCACHE_BASEDIR="$PWD"

bash scripts/check_format.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_TESTS=ON -DORVANTA_BUILD_BENCH=ON \
      -DORVANTA_WERROR=ON "${launcher[@]}"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

# clang builds everything too (unoptimised: its warnings do not depend on optimisation); the
# release build above has already run the tests.
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
      -DORVANTA_BUILD_TESTS=ON -DORVANTA_BUILD_BENCH=ON -DORVANTA_WERROR=ON "${launcher[@]}"
cmake --build build-clang -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON -DORVANTA_BUILD_UI=OFF \
      -DORVANTA_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

# ---- The Debian package: built by scripts/package.sh, unpacked into a temporary root and checked
# as installed (files, lintian, validators, manual pages, the installed programs on Xvfb) ----
# package.sh prints the package's path last; its output is shown as it comes (through tee to a
# file, since reopening /dev/stderr would truncate a log that standard error is redirected to).
package_log=$(mktemp)
trap 'rm -f "$package_log"' EXIT
# The tests have run above, so the package is built without running them again (nocheck).
DEB_BUILD_OPTIONS=nocheck bash scripts/package.sh | tee "$package_log" >&2
package=$(tail -n 1 "$package_log")
bash tests/install/check_install.sh "$package" build-package/install-failed
