#!/bin/sh
# Runs the permission cases of a GoogleTest executable as an ordinary user, for whom file
# permissions hold: as the user nobody (65534) when the tests run as root, directly otherwise.
# Under root, the cases of ALSO (a filter, may be empty) run as nobody too. Exits 77 (skipped)
# with the reason when root cannot become nobody.
#   run_as_ordinary_user.sh TEST_EXECUTABLE CASES [ALSO]
test_executable=$1
cases=$2
also=${3:-}
user="--reuid=65534 --regid=65534 --clear-groups"

if [ "$(id -u)" -ne 0 ]; then
    exec "$test_executable" --gtest_filter="$cases"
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
exec setpriv $user env TMPDIR=/tmp "$test_executable" --gtest_filter="$cases${also:+:$also}"
