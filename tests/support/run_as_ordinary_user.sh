#!/bin/sh
# Runs the tests of a GoogleTest filter as the ordinary user nobody (65534): file permissions
# hold for it, not for root. Exits 77 (skipped) with the reason when that cannot be done.
#   run_as_ordinary_user.sh TEST_EXECUTABLE FILTER
test_executable=$1
filter=$2
user="--reuid=65534 --regid=65534 --clear-groups"

if [ "$(id -u)" -ne 0 ]; then
    echo "Skipped: the tests already run as an ordinary user, and these cases ran in their own entries."
    exit 77
fi
if ! command -v setpriv >/dev/null 2>&1; then
    echo "Skipped: setpriv (util-linux) is missing, so the cases cannot run as user 65534."
    exit 77
fi
# shellcheck disable=SC2086
if ! setpriv $user test -x "$test_executable"; then
    echo "Skipped: user 65534 cannot run $test_executable (a folder on its path is closed to others)."
    exit 77
fi
# shellcheck disable=SC2086
exec setpriv $user env TMPDIR=/tmp "$test_executable" --gtest_filter="$filter"
