#!/bin/sh
# Runs the permission cases of the CLI tests (RenderCliAsUser) as an ordinary user. Root may write
# anything, so as root they run under the user nobody (65534) through setpriv, with a temporary
# folder that user may write. Exits 77 (skipped) with the reason when that cannot be done.
#   as_user.sh TESTS-PROGRAM RENDER-PROGRAM
tests=$1
render=$2
filter='--gtest_filter=RenderCliAsUser.*'
if [ "$(id -u)" != 0 ]; then
    exec "$tests" "$filter"
fi
if ! command -v setpriv >/dev/null 2>&1; then
    echo "skipped: setpriv (util-linux) is missing, so the permission cases cannot run as another user"
    exit 77
fi
as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
if ! as_user test -x "$tests" -a -x "$render"; then
    echo "skipped: user 65534 may not run $tests and $render (a folder on the way is closed to others)"
    exit 77
fi
folder=$(mktemp -d) || exit 1
trap 'rm -rf "$folder"' EXIT
chmod 0777 "$folder" || exit 1
TMPDIR=$folder as_user "$tests" "$filter"
