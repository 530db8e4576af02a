#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the release build (all tests,
# the window tests headless) and the libraries' tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
orvanta_install "${ORVANTA_BUILD_PACKAGES[@]}" "${ORVANTA_TEST_PACKAGES[@]}"
orvanta_decimal_comma_locale

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_TESTS=ON -DORVANTA_BUILD_BENCH=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON -DORVANTA_BUILD_UI=OFF \
      -DORVANTA_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# ---- The Debian package: built by scripts/package.sh, unpacked into a temporary root and checked
# as installed (files, lintian, validators, manual pages, the installed programs on Xvfb) ----
package=$(bash scripts/package.sh | tee /dev/stderr | tail -n 1)
bash tests/install/check_install.sh "$package" build-package/install-failed
